// TfrmMain, the main window: the source area above, the job tabs below, the menus. It
// assembles the parts and wires them; each tab is its own class.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMainWindow>
#include <QSplitter>

#include "JobRunner.h"
#include "PageControl.h"
#include "tabs/JobHost.h"

namespace vorlanta::gui {

class FolderTree;
class FileListModel;
class FileListView;
class PreviewPane;
class PercentTab;
class PixelTab;
class WOrHTab;
class RenameTab;
class ConvertTab;
class CropTab;
class WatermarkTab;
class RecipeTab;
class TfrmRewrite;
class TfrmPath;
class TfrmAbout;
class OptionsMenu;

class TfrmMain : public QMainWindow, public JobHost {
  Q_OBJECT
 public:
  // iniPath names the settings file; it is read here and written when the window closes.
  explicit TfrmMain(const QString& iniPath, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The settings file location of this user (SettingsFilePath).
  static QString DefaultIniPath();
  // Shows the window centred on the screen.
  void ShowCentred();

  // JobHost
  QString SelectedTreeFolder() override;
  QString BrowseFolder() override;
  void StartJob(JobTab* tab, JobFunction job, JobDone done) override;
  void StopJob() override;
  bool JobRunning() const override;
  jobs::RunOptions JobOptions() const override;

  QString SourceCaption() const;
  void RefreshList();  // reads the list's folder again with the filter as it stands
  void RefreshFileList() override { RefreshList(); }
  void Preview();  // shows the first selected entry of the list
  // The folder given, or the folder of the pictures given with the first of them selected and
  // shown, as a folder dropped on the window (the command line's FOLDER | PICTURE...).
  void OpenPaths(const QStringList& paths);

  void ClbTypeClick();
  void ChkSubFolderClick();
  void ShellTreeView1Click();
  void ShellTreeView1FolderLost(const QString& path);
  void ShellListView1Click();
  void mnuExitClick();
  void mnuAboutClick();
  void N2Click();

  QMenu* mnuFile;
  QAction* mnuExit;
  OptionsMenu* options;  // "选项(&O)", between the file and the help menu
  QMenu* mnuHelp;
  QAction* N2;
  QAction* N1;
  QAction* mnuAbout;
  QGroupBox* GroupBox1;
  QWidget* pnlSelSource;
  FolderTree* ShellTreeView1;
  QListWidget* ClbType;
  QSplitter* Splitter1;
  QWidget* Panel3;
  FileListModel* listModel;
  FileListView* ShellListView1;
  QFrame* Panel4;
  QCheckBox* ChkSubFolder;
  PreviewPane* Panel1;
  QSplitter* Splitter2;
  PageControl* PageControl1;
  PercentTab* TabSheet1;
  PixelTab* TabSheet5;
  WOrHTab* TabSheet6;
  RenameTab* TabSheet3;
  ConvertTab* TabSheet2;
  CropTab* TabSheet4;
  WatermarkTab* TabSheet7;
  RecipeTab* TabSheet8;   // after the specified seven
  QVector<JobTab*> tabs;  // in page order
  TfrmRewrite* frmRewrite;
  TfrmPath* frmPath;
  TfrmAbout* frmAbout;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildSourceArea();
  void BuildTabs();
  jobs::TypeFilter Types() const;
  void JobRunningChanged(bool running);

  QString iniPath_;
  JobRunner* runner_;
  bool closeAfterJob_ = false;
  bool saveRefused_ = false;  // the last close request could not write the settings file
  bool shown_ = false;
  bool tickRead_ = false;  // this click's tick change has read the list already
};

}  // namespace vorlanta::gui
