#include "UnitMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

#include "OptionsMenu.h"
#include "SettingsStore.h"
#include "StartOptions.h"
#include "common/AppInfo.h"
#include "common/Messages.h"
#include "common/Pictures.h"
#include "dialogs/UnitAbout.h"
#include "dialogs/UnitPath.h"
#include "dialogs/UnitRewrite.h"
#include "source/FileListView.h"
#include "source/FolderTree.h"
#include "source/PreviewPane.h"
#include "tabs/ConvertTab.h"
#include "tabs/CropTab.h"
#include "tabs/PercentTab.h"
#include "tabs/PixelTab.h"
#include "tabs/RecipeTab.h"
#include "tabs/RenameTab.h"
#include "tabs/WOrHTab.h"
#include "tabs/WatermarkTab.h"

namespace vorlanta::gui {
namespace {

QString kFileMenu() { return QCoreApplication::translate("UnitMain", "文件(&F)"); }
QString kExit() { return QCoreApplication::translate("UnitMain", "退出(&X)"); }
QString kHelpMenu() { return QCoreApplication::translate("UnitMain", "帮助(&H)"); }
QString kUpdates() { return QCoreApplication::translate("UnitMain", "升级信息"); }
QString kAbout() { return QCoreApplication::translate("UnitMain", "关于..."); }
QString kSourceCaption() { return QCoreApplication::translate("UnitMain", " 源文件指定：%1 "); }
QString kSourceGone() {
  return QCoreApplication::translate("UnitMain", " 源文件指定：%1（文件夹已不存在） ");
}
QString kSubFolders() { return QCoreApplication::translate("UnitMain", "包含子目录中图片"); }
QString kRenameFailed() {
  return QCoreApplication::translate("UnitMain", "不能重命名为“%1”：名称无效或已存在。");
}
constexpr int kPagesHeight = 239;

constexpr int kSnapShut = 30;

// The two panes of a splitter: one left under kSnapShut pixels closes, the other takes its room.
void SnapShut(QSplitter& splitter) {
  QList<int> sizes = splitter.sizes();
  if (sizes.size() != 2) return;
  for (int i = 0; i < 2; ++i) {
    if (sizes[i] > 0 && sizes[i] < kSnapShut) {
      sizes[1 - i] += sizes[i];
      sizes[i] = 0;
      splitter.setSizes(sizes);
      return;
    }
  }
}

}  // namespace

TfrmMain::TfrmMain(const QString& iniPath, QWidget* parent) : QMainWindow(parent), iniPath_(iniPath) {
  setObjectName("frmMain");
  setWindowTitle(AppTitle());
  setWindowIcon(AppIcon());
  setAcceptDrops(true);
  BuildMenus();
  BuildSourceArea();
  BuildTabs();
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(3, 3, 3, 3);
  Splitter2 = new QSplitter(Qt::Vertical, central);
  Splitter2->setObjectName("Splitter2");
  Splitter2->setHandleWidth(3);
  Splitter2->setOpaqueResize(false);  // the panes move when the button is released
  Splitter2->addWidget(GroupBox1);
  Splitter2->addWidget(PageControl1);
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  layout->addWidget(Splitter2);
  // A pane dragged below 30 pixels snaps shut. QSplitter itself collapses a pane only when it is
  // dragged well past the pane's minimum, so the minimum is one pixel and the snap is done on release.
  // Only the splitter's own direction is limited: across it the panes keep their layouts' minimum, so
  // a narrow window cannot push the tab boxes over each other.
  GroupBox1->setMinimumHeight(1);
  PageControl1->setMinimumHeight(1);
  pnlSelSource->setMinimumWidth(1);
  for (QSplitter* splitter : {Splitter1, Splitter2})
    connect(splitter, &QSplitter::splitterMoved, splitter, [splitter] { SnapShut(*splitter); });
  setCentralWidget(central);

  frmRewrite = new TfrmRewrite(this);
  frmPath = new TfrmPath(this);
  frmAbout = new TfrmAbout(this);
  runner_ = new JobRunner(this, frmRewrite);
  connect(runner_, &JobRunner::RunningChanged, this, &TfrmMain::JobRunningChanged);

  // The creation steps: size, all types ticked and the list read, picture preview, the tabs'
  // values, the source caption.
  LoadWindowSize(iniPath_, *this);
  {
    // All the ticks, then one reading of the folder rather than one per tick.
    const QSignalBlocker quiet(ClbType);
    for (int i = 0; i < ClbType->count(); ++i) ClbType->item(i)->setCheckState(Qt::Checked);
  }
  // The folder of the last closing when it is still there, else the desktop.
  const QString last = LoadSourceFolder(iniPath_);
  const bool lastThere = !last.isEmpty() && QFileInfo(last).isDir();
  if (lastThere) {
    const QSignalBlocker once(ShellTreeView1);  // the list is read below, once
    ShellTreeView1->SelectFolder(last);
  }
  const QString start = lastThere ? last : ShellTreeView1->SelectedFolder();
  listModel->Read(start.isEmpty() ? QDir::homePath() : start, Types(), ChkSubFolder->isChecked());
  Panel1->RbImage->setChecked(true);
  Panel1->RbImageClick();
  LoadTabs(iniPath_, *this);
  GroupBox1->setTitle(SourceCaption());
}

void TfrmMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The tabs start at their designed height, with one row of tabs; the source area takes the rest.
  centralWidget()->layout()->activate();
  TabStrip* strip = PageControl1->Strip();
  const int moreRows = strip->height() - strip->heightForWidth(QWIDGETSIZE_MAX);
  const int total = Splitter2->height() - Splitter2->handleWidth();
  const int pages = std::min(total, kPagesHeight + std::max(0, moreRows));
  Splitter2->setSizes({total - pages, pages});
  strip->installEventFilter(this);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  // A tab strip that wraps into another row takes that row from the source area, not from the
  // pages: the lowest row of a tab's boxes stays in view in a narrow window.
  if (watched == PageControl1->Strip() && event->type() == QEvent::Resize) {
    const auto* resize = static_cast<QResizeEvent*>(event);
    const int grown = resize->size().height() - resize->oldSize().height();
    QList<int> sizes = Splitter2->sizes();
    if (resize->oldSize().isValid() && grown != 0 && sizes.size() == 2 && sizes[0] > 0 && sizes[1] > 0) {
      const int moved = std::clamp(grown, 1 - sizes[1], sizes[0] - 1);
      sizes[0] -= moved;
      sizes[1] += moved;
      Splitter2->setSizes(sizes);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

TfrmMain::~TfrmMain() {
  runner_->Stop();
  runner_->WaitForEnd();
}

void TfrmMain::BuildMenus() {
  mnuFile = menuBar()->addMenu(kFileMenu());
  mnuFile->setObjectName("mnuFile");
  mnuExit = mnuFile->addAction(kExit(), this, &TfrmMain::mnuExitClick);
  mnuExit->setObjectName("mnuExit");
  options = new OptionsMenu(this);
  menuBar()->addMenu(options->Menu());
  mnuHelp = menuBar()->addMenu(kHelpMenu());
  mnuHelp->setObjectName("mnuHelp");
  N2 = mnuHelp->addAction(kUpdates(), this, &TfrmMain::N2Click);
  N2->setEnabled(!WebPageAddress().isEmpty());
  N2->setObjectName("N2");
  N1 = mnuHelp->addSeparator();
  N1->setObjectName("N1");
  mnuAbout = mnuHelp->addAction(kAbout(), this, &TfrmMain::mnuAboutClick);
  mnuAbout->setObjectName("mnuAbout");
  menuBar()->setObjectName("MainMenu1");
}

void TfrmMain::BuildSourceArea() {
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  pnlSelSource = new QWidget;
  pnlSelSource->setObjectName("pnlSelSource");
  ShellTreeView1 = new FolderTree("ShellTreeView1", pnlSelSource);
  ClbType = new QListWidget(pnlSelSource);
  ClbType->setObjectName("ClbType");
  for (const QString& caption : jobs::TypeFilter::Captions()) {
    auto* item = new QListWidgetItem(caption, ClbType);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
  }
  // All the types in view without scrolling, at the interface font's row height. No horizontal bar
  // either: in a narrow tree pane it would cover the last type.
  ClbType->setFixedHeight(ClbType->count() * ClbType->sizeHintForRow(0) + 2 * ClbType->frameWidth());
  ClbType->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ClbType->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* source = new QVBoxLayout(pnlSelSource);
  source->setContentsMargins(5, 5, 5, 5);
  source->setSpacing(2);
  source->addWidget(ShellTreeView1, 1);
  source->addWidget(ClbType);

  Panel3 = new QWidget;
  Panel3->setObjectName("Panel3");
  Panel3->setFixedWidth(251);
  listModel = new FileListModel(this);
  ShellListView1 = new FileListView(listModel, Panel3);
  Panel4 = new QFrame(Panel3);
  Panel4->setObjectName("Panel4");
  Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel4->setFixedHeight(25);
  ChkSubFolder = new QCheckBox(kSubFolders(), Panel4);
  ChkSubFolder->setObjectName("ChkSubFolder");
  auto* sub = new QHBoxLayout(Panel4);
  sub->setContentsMargins(4, 0, 4, 0);
  sub->addWidget(ChkSubFolder);
  auto* list = new QVBoxLayout(Panel3);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(0);
  list->addWidget(ShellListView1, 1);
  list->addWidget(Panel4);

  Panel1 = new PreviewPane(nullptr);
  // Splitter1 sits between the tree and the list; the list keeps its width, the preview takes the rest.
  auto* rest = new QWidget;
  auto* restLayout = new QHBoxLayout(rest);
  restLayout->setContentsMargins(0, 0, 0, 0);
  restLayout->setSpacing(3);
  restLayout->addWidget(Panel3);
  restLayout->addWidget(Panel1, 1);
  Splitter1 = new QSplitter(Qt::Horizontal);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setHandleWidth(3);
  Splitter1->setOpaqueResize(false);
  Splitter1->addWidget(pnlSelSource);
  Splitter1->addWidget(rest);
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({233, 600});
  auto* area = new QHBoxLayout(GroupBox1);
  area->setContentsMargins(2, 2, 2, 2);
  area->addWidget(Splitter1);

  // A click on a tick changes it and then reports the click: one reading of the folder for both.
  connect(ClbType, &QListWidget::itemChanged, this, [this] {
    tickRead_ = true;
    QTimer::singleShot(0, this, [this] { tickRead_ = false; });
    ClbTypeClick();
  });
  connect(ClbType, &QListWidget::itemClicked, this, [this] {
    if (!std::exchange(tickRead_, false)) ClbTypeClick();
  });
  connect(ChkSubFolder, &QCheckBox::clicked, this, &TfrmMain::ChkSubFolderClick);
  // The list follows the tree, and the caption with it, however the selection moved (a click, the
  // keyboard, a right click). A folder opened from the list is the list's folder already: the
  // caption keeps the former path then.
  connect(ShellTreeView1, &FolderTree::FolderSelected, this, [this](const QString& path) {
    if (QDir::cleanPath(path) == listModel->Folder()) return;
    listModel->ReadFolder(path);
    GroupBox1->setTitle(SourceCaption());
  });
  connect(ShellTreeView1, &FolderTree::FolderLost, this, &TfrmMain::ShellTreeView1FolderLost);
  connect(ShellTreeView1, &QTreeView::clicked, this, &TfrmMain::ShellTreeView1Click);
  connect(ShellListView1, &FileListView::FolderOpened, ShellTreeView1, &FolderTree::SelectFolder);
  connect(ShellListView1, &FileListView::Clicked, this, &TfrmMain::ShellListView1Click);
  connect(listModel, &FileListModel::RenameFailed, this,
          [this](const QString& name) { ShowInformation(this, kRenameFailed().arg(name)); });
  connect(listModel, &FileListModel::Renamed, Panel1, &PreviewPane::FileRenamed);
  connect(Panel1, &PreviewPane::ModeChanged, this, &TfrmMain::Preview);
  connect(Panel1, &PreviewPane::Unreadable, this, &TfrmMain::RefreshList);
}

void TfrmMain::BuildTabs() {
  PageControl1 = new PageControl(this);
  TabSheet1 = new PercentTab;
  TabSheet5 = new PixelTab;
  TabSheet6 = new WOrHTab;
  TabSheet3 = new RenameTab;
  TabSheet2 = new ConvertTab;
  TabSheet4 = new CropTab;
  TabSheet7 = new WatermarkTab;
  TabSheet8 = new RecipeTab;
  const QStringList captions{QCoreApplication::translate("UnitMain", "按百分比生成缩略图"),
                             QCoreApplication::translate("UnitMain", "按宽和高像素生成缩略图"),
                             QCoreApplication::translate("UnitMain", "按宽或高像素生成缩略图"),
                             QCoreApplication::translate("UnitMain", "批量重命名"),
                             QCoreApplication::translate("UnitMain", "批量类型转换"),
                             QCoreApplication::translate("UnitMain", "批量剪裁"),
                             QCoreApplication::translate("UnitMain", "批量设置水印标签"),
                             QCoreApplication::translate("UnitMain", "组合处理(&E)")};
  tabs = {TabSheet1, TabSheet5, TabSheet6, TabSheet3, TabSheet2, TabSheet4, TabSheet7, TabSheet8};
  for (int i = 0; i < tabs.size(); ++i) {
    PageControl1->AddPage(tabs[i], captions[i]);
    tabs[i]->SetHost(this);
  }
  PageControl1->SetActivePageIndex(0);
  // The result preview follows the page shown and the values of its tab.
  Panel1->activeJob = [this]() -> jobs::JobRun {
    JobTab* tab = tabs.value(PageControl1->ActivePageIndex());
    return tab ? tab->ResultJob() : jobs::JobRun();
  };
  Panel1->jobList = [this] { return listModel->ToSourceList(); };
  for (JobTab* tab : tabs) connect(tab, &JobTab::ValuesEdited, Panel1, &PreviewPane::ValuesChanged);
  connect(PageControl1->Strip(), &TabStrip::CurrentChanged, Panel1, &PreviewPane::ValuesChanged);
  // The preview shows pictures as the jobs would treat them.
  Panel1->SetPhotoPolicy(options->Policy());
  connect(options, &OptionsMenu::PolicyChanged, this, [this] { Panel1->SetPhotoPolicy(options->Policy()); });
}

QString TfrmMain::DefaultIniPath() {
  // The folder that AppConfigLocation gives for the program's name, whatever the executable is
  // called and whether or not the application's name is set yet.
  const QDir config(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
  return SettingsFilePath(QCoreApplication::applicationDirPath(), config.filePath(AppTitle()));
}

void TfrmMain::ShowCentred() {
  // The layout sets the window's minimum size when it first runs, which would grow a smaller
  // stored size only after the window was placed: centre the size that will be used.
  ensurePolished();
  layout()->activate();
  resize(size().expandedTo(minimumSize()));
  if (QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
}

jobs::TypeFilter TfrmMain::Types() const {
  jobs::TypeFilter types;
  for (int i = 0; i < ClbType->count() && i < int(types.ticked.size()); ++i)
    types.ticked[i] = ClbType->item(i)->checkState() == Qt::Checked;
  return types;
}

QString TfrmMain::SourceCaption() const {
  const QString folder = QDir::toNativeSeparators(listModel->Folder());
  return QFileInfo(listModel->Folder()).isDir() ? kSourceCaption().arg(folder) : kSourceGone().arg(folder);
}

void TfrmMain::RefreshList() { listModel->Read(listModel->Folder(), Types(), ChkSubFolder->isChecked()); }

void TfrmMain::ClbTypeClick() { RefreshList(); }

void TfrmMain::ChkSubFolderClick() { RefreshList(); }

void TfrmMain::ShellTreeView1Click() { GroupBox1->setTitle(SourceCaption()); }

void TfrmMain::ShellTreeView1FolderLost(const QString& path) {
  // The tree selects nothing now. The list keeps its folder, read again: gone, it holds nothing,
  // and no job can run on the neighbour that the tree would have moved to.
  const QString lost = QDir::cleanPath(path);
  const QString listed = listModel->Folder();
  if (listed != lost && !listed.startsWith(lost + QLatin1Char('/'))) return;
  RefreshList();
  GroupBox1->setTitle(SourceCaption());
}

void TfrmMain::ShellListView1Click() { Preview(); }

void TfrmMain::Preview() {
  const int first = ShellListView1->FirstSelected();
  if (first < 0) return;
  const FileEntry entry = listModel->Entries().value(first);
  if (entry.isFolder) return;
  Panel1->Show(entry.path, first);
}

void TfrmMain::mnuExitClick() { close(); }

void TfrmMain::mnuAboutClick() { frmAbout->exec(); }

void TfrmMain::N2Click() { OpenWebPage(); }

QString TfrmMain::SelectedTreeFolder() { return ShellTreeView1->SelectedFolder(); }

QString TfrmMain::BrowseFolder() {
  frmPath->exec();
  return frmPath->ChosenPath;
}

void TfrmMain::StartJob(JobTab* tab, JobFunction job, JobDone done) {
  runner_->Start(tab, listModel->ToSourceList(), std::move(job), std::move(done));
}

void TfrmMain::StopJob() {
  runner_->Stop();
  if (JobTab* tab = runner_->RunningTab()) tab->JobStopping(false);
}

bool TfrmMain::JobRunning() const { return runner_->Running(); }

jobs::RunOptions TfrmMain::JobOptions() const {
  jobs::RunOptions run;
  run.photo = options->Policy();
  options->FillRunChoices(run);
  return run;
}

void TfrmMain::JobRunningChanged(bool running) {
  // While a job runs the list it took stays as it is: the source area and the other start
  // buttons are locked. Not during its checks: a refused job leaves the window as it was.
  GroupBox1->setEnabled(!running);
  for (JobTab* tab : tabs) tab->JobStateChanged(running, tab == runner_->RunningTab());
  // A stop or a close asked for while the checks ran shows as soon as the job runs.
  if (running && (closeAfterJob_ || runner_->StopRequested()))
    if (JobTab* tab = runner_->RunningTab()) tab->JobStopping(closeAfterJob_);
  if (!running && closeAfterJob_) {
    hide();
    QCoreApplication::quit();
  }
}

void TfrmMain::OpenPaths(const QStringList& paths) {
  const QString folder = FolderOfPaths(paths);
  if (folder.isEmpty()) return;
  ShellTreeView1->SelectFolder(folder);
  GroupBox1->setTitle(SourceCaption());
  const auto selectPicture = [this, paths, folder] {
    for (const QString& path : paths) {
      const QFileInfo info(path);
      if (info.isFile() && info.absolutePath() == folder &&
          ShellListView1->SelectPath(info.absoluteFilePath())) {
        Preview();
        return;
      }
    }
  };
  // A large folder is listed on a thread of its own: select once it is all there.
  if (!listModel->Listing()) {
    selectPicture();
    return;
  }
  auto once = std::make_shared<QMetaObject::Connection>();
  *once = connect(listModel, &FileListModel::Listed, this, [once, selectPicture] {
    QObject::disconnect(*once);
    selectPicture();
  });
}

// A folder dropped on the window is chosen as in the tree; dropped pictures choose their folder.
static QString DroppedFolder(const QMimeData* data) {
  if (!data || !data->hasUrls()) return QString();
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return FolderOfPaths(paths);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (GroupBox1->isEnabled() && !DroppedFolder(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
  const QString folder = DroppedFolder(event->mimeData());
  if (folder.isEmpty() || !GroupBox1->isEnabled()) return;
  event->acceptProposedAction();
  ShellTreeView1->SelectFolder(folder);
  GroupBox1->setTitle(SourceCaption());
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  const bool saved = SaveSettings(iniPath_, *this);
  if (!saved && !saveRefused_) {
    // This error text is English under every language.
    ShowError(this, QCoreApplication::translate("UnitMain", "Unable to write to %1.")
                        .arg(QDir::toNativeSeparators(iniPath_)));
    saveRefused_ = true;
    event->ignore();
    return;
  }
  // The person was told once: a second close request closes the window, saved or not, so a file
  // that can never be written cannot keep the window open for ever.
  saveRefused_ = false;
  if (runner_->Running()) {
    // The settings are written, and the program ends when the job has run to its end (its final
    // message included): a close does not cut the job short. The job's tab comes to the front
    // and says that the window will close.
    closeAfterJob_ = true;
    if (JobTab* tab = runner_->RunningTab()) {
      PageControl1->SetActivePageIndex(tabs.indexOf(tab));
      tab->JobStopping(true);
    }
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace vorlanta::gui
