// The window's command line: vorlanta [--lang zh|en] [FOLDER | PICTURE...], and -h, -V, which
// print and end without a window (and so without a display), as a file manager's "Open with" and
// a packager's check expect.
#pragma once

#include <QString>
#include <QStringList>

namespace vorlanta::gui {

struct StartOptions {
  enum Action { Window, Help, Version, UsageError } action = Window;
  QStringList paths;  // the folder or pictures to open (the window's start without)
  QString text;       // the help, the version line, or the usage error
};

// Whether the arguments ask for --help or --version (before a "--"): then no window is made, and
// the caller needs only a QCoreApplication.
bool AsksForText(int argc, char** argv);

// Parses the arguments (the program's name first, --lang taken out already). The texts are in
// the language of the translators installed.
StartOptions ParseStartOptions(const QStringList& arguments);

// The folder the paths choose: a folder itself, or the folder of the first picture; empty when
// none of them exists.
QString FolderOfPaths(const QStringList& paths);

}  // namespace vorlanta::gui
