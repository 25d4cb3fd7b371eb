// libFuzzer target for the load path: whatever the bytes, measuring, decoding and thumbnailing
// must end without a crash, a hang or an allocation beyond the pixel limit.
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "imaging/Imaging.h"

namespace imaging = vorlanta::imaging;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  // Damaged inputs are the point here: their warnings would only slow the run down.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto source =
      imaging::Source::FromMemory(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  const QSize stored = source.Size();
  if (!source.IsReadable()) return 0;
  if (stored.width() <= 0 || stored.height() <= 0) __builtin_trap();  // readable means a real size

  const imaging::Picture full = source.Decode();
  if (!full.IsNull() && full.Size() != stored) __builtin_trap();
  // A reduced decode must never come out below what was asked.
  const QSize atLeast(qMax(1, stored.width() / 5), qMax(1, stored.height() / 5));
  const imaging::Picture reduced = source.Decode(atLeast);
  if (!reduced.IsNull() &&
      (reduced.Pixels().width() < atLeast.width() || reduced.Pixels().height() < atLeast.height()))
    __builtin_trap();
  const QImage thumb = imaging::Thumbnail(source, QSize(37, 23));
  if (!thumb.isNull() && thumb.size() != QSize(37, 23)) __builtin_trap();
  return 0;
}
