/*
 * Sorts a command line into one of four actions and reduces the paths it names to a single folder.
 * Nothing here prints or opens anything: the outcome goes back in StartOptions for the caller to
 * act on, and FolderOfPaths can then resolve its paths.
 */
#include "StartOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstring>

#include "common/AppInfo.h"

namespace vorlanta::gui {

bool AsksForText(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    // After "--" all arguments are paths, so "-- -h" names a file called -h.
    if (std::strcmp(argv[i], "--") == 0) return false;
    for (const char* name : {"-h", "--help", "-V", "--version"}) {
      if (std::strcmp(argv[i], name) == 0) return true;
    }
  }
  return false;
}

StartOptions ParseStartOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QCoreApplication::translate("StartOptions",
                                  "批量处理文件夹中的图片。给出一个文件夹时打开它；给出图片时打开其所在的文件"
                                  "夹，并在文件列表中选中这些图片；不给出时照常启动。"));
  // --lang is taken out before parsing; it is listed here for the help.
  const QCommandLineOption lang(
      QStringLiteral("lang"),
      QCoreApplication::translate("StartOptions", "界面语言（默认：设置文件中的选择，否则按区域设置）。"),
      QStringLiteral("zh|en"));
  const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                QCoreApplication::translate("CommandLine", "显示本帮助。"));
  const QCommandLineOption version(QStringList{QStringLiteral("V"), QStringLiteral("version")},
                                   QCoreApplication::translate("CommandLine", "显示版本。"));
  parser.addOptions({lang, help, version});
  parser.addPositionalArgument(
      QStringLiteral("PATH"),
      QCoreApplication::translate("StartOptions", "一个文件夹，或同一文件夹中的若干图片。"),
      QStringLiteral("[FOLDER | PICTURE...]"));
  StartOptions start;
  // parse() returns false on an error, where process() would print and end the program itself. The
  // order of the branches ranks the outcomes: an unknown option beats -h, and "-V -h" gives Help.
  if (!parser.parse(arguments)) {
    start.action = StartOptions::UsageError;
    start.text = parser.errorText();
  } else if (parser.isSet(help)) {
    start.action = StartOptions::Help;
    start.text = parser.helpText();
  } else if (parser.isSet(version)) {
    start.action = StartOptions::Version;
    start.text = QStringLiteral("vorlanta ") + AppVersion() + QLatin1Char('\n');
  } else {
    start.paths = parser.positionalArguments();
  }
  return start;
}

QString FolderOfPaths(const QStringList& paths) {
  for (const QString& path : paths) {
    const QFileInfo info(path);
    // Tested before exists(), because absolutePath() of a folder is its parent: /a/b would give
    // /a. Missing paths are skipped, so the first existing one decides.
    if (info.isDir()) return info.absoluteFilePath();
    if (info.exists()) return info.absolutePath();
  }
  return QString();
}

}  // namespace vorlanta::gui
