// Keeps the gui library non-empty until the window's files land; remove then.
namespace vorlanta::gui {}
