#include "SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>

#include "OptionsMenu.h"
#include "UnitMain.h"
#include "settings/IniFile.h"
#include "settings/Language.h"
#include "source/FileListModel.h"
#include "tabs/JobTab.h"

namespace vorlanta::gui {
namespace {

using settings::IniFile;

constexpr int kDesignWidth = 839;
constexpr int kDesignHeight = 669;

// The tabs by page index, in the order the file reads and writes their sections: percent, pixel,
// width or height, rename, then crop and watermark (read) or watermark and crop (written), and the
// conversion last.
constexpr int kLoadOrder[] = {0, 1, 2, 3, 5, 6, 4};
constexpr int kSaveOrder[] = {0, 1, 2, 3, 6, 5, 4};
// The tabs after these (the recipes) have sections of their own, after the window's.
constexpr int kSpecifiedTabs = 7;

// The program's own: the list's folder, opened again at the next start.
const QString kSourceSection = QStringLiteral("Source");
const QString kSourceFolder = QStringLiteral("LastFolder");

const QString kIniName = QStringLiteral("Vorlanta.ini");

}  // namespace

QString SettingsFilePath(const QString& executableFolder, const QString& configFolder) {
  const QFileInfo portable(QDir(executableFolder).filePath(kIniName));
  if (portable.isFile() && portable.isWritable()) return portable.filePath();
  QDir().mkpath(configFolder);
  return QDir(configFolder).filePath(kIniName);
}

QSize LimitWindowSize(QSize stored, QSize screen) {
  int w = stored.width();
  int h = stored.height();
  if (w < 10 || w > screen.width()) w = screen.width();
  if (h < 10 || h > screen.height() + 10) h = screen.height();
  return QSize(w, h);
}

void LoadWindowSize(const QString& iniPath, TfrmMain& window) {
  const IniFile ini(iniPath);
  const QSize stored(ini.ReadInteger("Form", "Width", kDesignWidth),
                     ini.ReadInteger("Form", "height", kDesignHeight));
  const QScreen* screen = window.screen();
  const QSize limited = LimitWindowSize(stored, screen ? screen->geometry().size() : stored);
  window.resize(limited);
}

void LoadTabs(const QString& iniPath, TfrmMain& window) {
  const IniFile ini(iniPath);
  window.PageControl1->SetActivePageIndex(ini.ReadInteger("Page", "ActivePage", 0));
  for (int page : kLoadOrder) window.tabs[page]->Load(ini);
  window.options->Load(ini);
  for (int page = kSpecifiedTabs; page < window.tabs.size(); ++page) window.tabs[page]->Load(ini);
}

QString LoadSourceFolder(const QString& iniPath) {
  return IniFile(iniPath).ReadString(kSourceSection, kSourceFolder, QString());
}

bool SaveSettings(const QString& iniPath, TfrmMain& window) {
  // Read again: what another program changed meanwhile is kept, as profile writes would.
  IniFile ini(iniPath);
  if (!window.isMaximized() && !window.isMinimized()) {
    ini.WriteInteger("Form", "width", window.width());
    ini.WriteInteger("Form", "Height", window.height());
  }
  ini.WriteInteger("Page", "ActivePage", window.PageControl1->ActivePageIndex());
  for (int page : kSaveOrder) window.tabs[page]->Save(ini);
  // The language is chosen before the window opens and only read there: written as found (an empty
  // value, the locale's language, when missing), so that the file shows the key.
  ini.WriteString(settings::kLanguageSection, settings::kLanguageKey,
                  ini.ReadString(settings::kLanguageSection, settings::kLanguageKey, QString()));
  ini.WriteString(kSourceSection, kSourceFolder, window.listModel->Folder());
  window.options->Save(ini);
  for (int page = kSpecifiedTabs; page < window.tabs.size(); ++page) window.tabs[page]->Save(ini);
  return ini.Save();
}

}  // namespace vorlanta::gui
