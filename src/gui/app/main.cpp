// Vorlanta: the window.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "AppSetup.h"
#include "StartOptions.h"
#include "UnitMain.h"
#include "settings/IniFile.h"
#include "settings/Language.h"

namespace {

// --lang chooses for this run only; the settings file's choice, else the locale's, otherwise. A
// bad choice is told in the locale's language. Takes --lang out of arguments.
std::optional<vorlanta::settings::Language> ChooseLanguage(QStringList& arguments, const QString& iniPath) {
  std::optional<vorlanta::settings::Language> chosen;
  if (!vorlanta::settings::TakeLanguageOption(arguments, chosen)) return std::nullopt;
  return chosen ? *chosen : vorlanta::settings::ChosenLanguage(vorlanta::settings::IniFile(iniPath));
}

int LanguageError(QCoreApplication& app) {
  vorlanta::settings::InstallTranslations(app, vorlanta::settings::LocaleLanguage(QLocale::system()));
  std::fprintf(stderr, "vorlanta: %s\n", qPrintable(vorlanta::settings::LanguageOptionError()));
  return 2;
}

// Help, the version or a usage error; nothing when the window is to open.
std::optional<int> PrintedOnly(const vorlanta::gui::StartOptions& start) {
  switch (start.action) {
    case vorlanta::gui::StartOptions::Window:
      return std::nullopt;
    case vorlanta::gui::StartOptions::UsageError:
      std::fprintf(stderr, "vorlanta: %s\n", qPrintable(start.text));
      return 2;
    case vorlanta::gui::StartOptions::Help:
    case vorlanta::gui::StartOptions::Version:
      std::fputs(qPrintable(start.text), stdout);
      return 0;
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no window, and so no display: a core application answers them.
  if (vorlanta::gui::AsksForText(argc, argv)) {
    QCoreApplication core(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const auto language = ChooseLanguage(arguments, vorlanta::gui::TfrmMain::DefaultIniPath());
    if (!language) return LanguageError(core);
    vorlanta::settings::InstallTranslations(core, *language);
    return PrintedOnly(vorlanta::gui::ParseStartOptions(arguments)).value_or(2);
  }
  vorlanta::gui::Application app(argc, argv);
  const QString iniPath = vorlanta::gui::TfrmMain::DefaultIniPath();
  QStringList arguments = QCoreApplication::arguments();
  const auto language = ChooseLanguage(arguments, iniPath);
  if (!language) return LanguageError(app);
  vorlanta::gui::SetUpApplication(app, *language);
  const vorlanta::gui::StartOptions start = vorlanta::gui::ParseStartOptions(arguments);
  if (const std::optional<int> code = PrintedOnly(start)) return *code;
  vorlanta::gui::TfrmMain window(iniPath);
  window.OpenPaths(start.paths);
  window.ShowCentred();
  return app.exec();
}
