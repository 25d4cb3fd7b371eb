/*
 * Drives the source side of the main window: folder tree, file list, type ticks, path menus,
 * preview, drag and drop, and paths given at the start. Most tests use a fixture that shows a
 * window on a temporary folder with two empty picture files and a sub-folder; a few work on the
 * list model alone. A choice in the tree sets the list's folder, a click in the list starts the
 * preview, and results are read back from the widgets. Large folders and previews finish later
 * than the call that starts them, so those tests wait for a condition before they look.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "GuiTestSupport.h"
#include "app/UnitMain.h"
#include "dialogs/UnitPath.h"
#include "imaging/Save.h"
#include "picture/Picture.h"
#include "source/FileListView.h"
#include "source/FolderTree.h"
#include "source/PreviewPane.h"
#include "support/Files.h"
#include "support/OrientedPictures.h"
#include "support/PhotoTypes.h"
#include "tabs/PercentTab.h"
#include "tabs/RenameTab.h"

namespace vorlanta::gui {
namespace {

using test::ModalAnswerer;

// Makes an empty file, or empties one that exists. That is enough for the list tests, because a
// file is admitted by its name and not by what is in it.
void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Keeps the model's order, so comparing with a list of names checks the sorting as well as the
// admission.
QStringList Names(const FileListModel& model) {
  QStringList names;
  for (const FileEntry& entry : model.Entries()) names << entry.name;
  return names;
}

// Starts from nothing ticked, so Only({}) admits no file at all. The numbers are positions in the
// type list: 0 is JPEG, 1 PNG and 4 TIFF.
jobs::TypeFilter Only(std::initializer_list<int> ticked) {
  jobs::TypeFilter types;
  types.ticked.fill(false);
  for (int i : ticked) types.ticked[i] = true;
  return types;
}

TEST(FileList, AdmissionFoldersFirstAndNoHiddenEntries) {
  QTemporaryDir dir;
  // "scanjpeg" has no dot but ends in a JPEG ending, and it is admitted; "a.jfif" and "a.jpg.bak"
  // are in no expected list.
  for (const char* name : {"a.jpe", "scanjpeg", "a.jfif", "a.jpg.bak", "a.TIFF", "b.png", ".hidden.jpg"})
    Touch(dir.filePath(name));
  // A folder named like an archive and a hidden folder stay out even when sub-folders are listed.
  for (const char* folder : {"photos.zip", "sub", ".cache"}) QDir(dir.path()).mkdir(folder);
  FileListModel model;
  // Folders lead, then files sorted without regard to case: "a.jpe" comes before "a.TIFF", while
  // plain character order would put the capital T first.
  const struct {
    jobs::TypeFilter types;
    bool subfolders;
    QStringList expected;
  } cases[] = {
      {Only({0}), false, {"a.jpe", "scanjpeg"}},
      {Only({4}), false, {"a.TIFF"}},
      {Only({0, 1, 4}), true, {"sub", "a.jpe", "a.TIFF", "b.png", "scanjpeg"}},
      {Only({}), false, {}},
      {Only({}), true, {"sub"}},
  };
  for (const auto& c : cases) {
    model.Read(dir.path(), c.types, c.subfolders);
    EXPECT_EQ(Names(model), c.expected) << c.expected.join(",").toStdString();
  }
  const jobs::SourceList list = model.ToSourceList();
  EXPECT_EQ(list.currentFolder, QDir::cleanPath(dir.path()));
  // The model still holds the last case, with no type ticked and sub-folders on, so the job's list
  // has the folder "sub" alone.
  ASSERT_EQ(list.items.size(), 1);
  EXPECT_TRUE(list.items[0].isFolder);
}

TEST(FileList, RenameInPlaceStaysInItsFolder) {
  QTemporaryDir dir;
  Touch(dir.filePath("a.jpg"));
  Touch(dir.filePath("b.jpg"));
  FileListModel model;
  model.Read(dir.path(), jobs::TypeFilter(), false);
  int failures = 0;
  QObject::connect(&model, &FileListModel::RenameFailed, [&] { ++failures; });
  EXPECT_FALSE(model.setData(model.index(0, 0), "b.jpg", Qt::EditRole));  // exists
  // A name with a path in it would move the file to the parent folder. It is refused and reported
  // like the name already taken, which makes two failures.
  EXPECT_FALSE(model.setData(model.index(0, 0), "../x.jpg", Qt::EditRole));
  EXPECT_EQ(failures, 2);
  EXPECT_TRUE(model.setData(model.index(0, 0), "c.jpg", Qt::EditRole));
  // The new name sorts after "b.jpg", so the list has to be put in order again. The result of the
  // wait is not needed: on a timeout the comparison below fails and prints the names.
  test::WaitUntil([&] { return Names(model) == QStringList({"b.jpg", "c.jpg"}); }, 2000);
  EXPECT_EQ(Names(model), QStringList({"b.jpg", "c.jpg"}));
}

// Each test gets its own window, ini file and picture folder, with the folder already chosen in
// the tree and listed.
class SourceArea : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_unique<TfrmMain>(ini_.filePath("Vorlanta.ini"));
    window_->show();
    Touch(pictures_.filePath("a.jpg"));
    Touch(pictures_.filePath("b.png"));
    QDir(pictures_.path()).mkdir("sub");
    window_->ShellTreeView1->SelectFolder(pictures_.path());
    // Waits until the list has taken over the tree's folder, so that no test starts on the folder
    // the window opened with.
    ASSERT_TRUE(
        test::WaitUntil([&] { return window_->listModel->Folder() == QDir::cleanPath(pictures_.path()); }));
  }
  TfrmMain& W() { return *window_; }
  // The folders are declared before the window and so are destroyed after it: the window can still
  // write its settings and watch its folder until it is gone.
  QTemporaryDir ini_, pictures_;
  std::unique_ptr<TfrmMain> window_;
};

TEST_F(SourceArea, TypeTicksAndSubFolderBoxRefreshTheList) {
  EXPECT_EQ(Names(*W().listModel), QStringList({"a.jpg", "b.png"}));
  // Item 0 is JPEG. The list is compared straight away, so the refresh has to happen within the
  // change of the tick.
  W().ClbType->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(Names(*W().listModel), QStringList({"b.png"}));
  W().ChkSubFolder->click();
  EXPECT_EQ(Names(*W().listModel), QStringList({"sub", "b.png"}));
  EXPECT_TRUE(W().listModel->ToSourceList().includeSubfolders);
}

TEST_F(SourceArea, CaptionFollowsTheTreeButNotAFolderOpenedInTheList) {
  const QString before = W().GroupBox1->title();
  // Calls the tree's click handler directly, as a click on the already selected folder would, to
  // have the caption name it.
  W().ShellTreeView1Click();
  EXPECT_EQ(W().GroupBox1->title(),
            QStringLiteral(" 源文件指定：%1 ").arg(QDir::cleanPath(pictures_.path())));
  // Turns sub-folders on so that "sub" becomes row 0, the row opened with Return below.
  W().ChkSubFolder->click();
  QTest::keyClick(W().ShellListView1, Qt::Key_Home);
  W().ShellListView1->setCurrentIndex(W().listModel->index(0, 0));
  QTest::keyClick(W().ShellListView1, Qt::Key_Return);  // opens "sub"; the tree follows, the caption stays
  EXPECT_EQ(W().listModel->Folder(), QDir::cleanPath(pictures_.filePath("sub")));
  EXPECT_EQ(W().ShellTreeView1->SelectedFolder(), QDir::cleanPath(pictures_.filePath("sub")));
  EXPECT_NE(W().GroupBox1->title(), QStringLiteral(" 源文件指定：%1 ").arg(pictures_.filePath("sub")));
  // Backspace leads from the opened folder back to its parent.
  QTest::keyClick(W().ShellListView1, Qt::Key_Backspace);
  EXPECT_EQ(W().listModel->Folder(), QDir::cleanPath(pictures_.path()));
  (void)before;

  // The keyboard moves the tree's selection, the list and the caption together.
  W().ShellTreeView1->SelectFolder(pictures_.filePath("sub"));
  W().ShellTreeView1->setFocus();
  QTest::keyClick(W().ShellTreeView1, Qt::Key_Up);  // "sub" is the first sub-folder: up to its parent
  EXPECT_EQ(W().ShellTreeView1->SelectedFolder(), QDir::cleanPath(pictures_.path()));
  EXPECT_EQ(W().listModel->Folder(), QDir::cleanPath(pictures_.path()));
  EXPECT_EQ(W().GroupBox1->title(),
            QStringLiteral(" 源文件指定：%1 ").arg(QDir::cleanPath(pictures_.path())));
}

// Another program renames the listed folder away: the tree would move to its neighbour, but the
// list must not follow, and a job started then runs on nothing.
TEST_F(SourceArea, ListedFolderRenamedAwayEmptiesTheListAndNoJobRunsOnItsNeighbour) {
  QDir root(pictures_.path());
  // "a" and "b" are neighbours in the tree, so "b" is where the selection would go by itself once
  // "a" disappears.
  for (const char* folder : {"a", "b"}) ASSERT_TRUE(root.mkdir(folder));
  Touch(pictures_.filePath("a/a.jpg"));
  Touch(pictures_.filePath("b/b.jpg"));
  W().ShellTreeView1->SelectFolder(pictures_.filePath("a"));
  W().ShellTreeView1Click();
  ASSERT_EQ(Names(*W().listModel), QStringList({"a.jpg"}));
  // The tree has read "a" and "b" from their parent and watches it.
  ASSERT_TRUE(test::WaitUntil([&] {
    auto* model = static_cast<QFileSystemModel*>(W().ShellTreeView1->model());
    return model->index(pictures_.filePath("b")).isValid();
  }));

  ASSERT_TRUE(root.rename("a", "renamed"));
  const QString gone =
      QStringLiteral(" 源文件指定：%1（文件夹已不存在） ").arg(QDir::cleanPath(pictures_.filePath("a")));
  // The change is noticed through the file system, some time after the rename. The caption is
  // waited for because it is the visible sign that the list has reacted.
  ASSERT_TRUE(test::WaitUntil([&] { return W().GroupBox1->title() == gone; }))
      << W().GroupBox1->title().toStdString();
  EXPECT_TRUE(W().listModel->Entries().isEmpty());
  // The list keeps the path of the vanished folder though it has no entries, so it does not
  // silently stand for another place.
  EXPECT_EQ(W().listModel->Folder(), QDir::cleanPath(pictures_.filePath("a")));
  // The condition is never true, so this is a fixed pause of 100 ms, giving a late move of the
  // selection the chance to show up.
  test::WaitUntil([] { return false; }, 100);  // the tree settles
  EXPECT_TRUE(W().ShellTreeView1->SelectedFolder().isEmpty());
  EXPECT_TRUE(W().listModel->Entries().isEmpty());

  test::Child<QLineEdit>(W().TabSheet3, "EdtNewName")->setText("x");
  // Must exist before the click: the message box is modal, and without an answer the test would
  // hang in it.
  ModalAnswerer answerer(ModalAnswerer::Accept);
  test::Child<QPushButton>(W().TabSheet3, "BtnRename")->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !W().JobRunning(); }));
  ASSERT_EQ(answerer.boxes.size(), 1u);
  EXPECT_EQ(answerer.boxes[0].text, QStringLiteral("没有需要重命名的文件！"));
  // The file in the neighbouring folder still has its name, which shows that the job did not slip
  // over to "b".
  EXPECT_TRUE(QFileInfo::exists(pictures_.filePath("b/b.jpg")));
  EXPECT_EQ(QDir(pictures_.filePath("b")).entryList(QDir::Files), QStringList({"b.jpg"}));

  // Choosing a folder again reads it as usual.
  W().ShellTreeView1->SelectFolder(pictures_.filePath("b"));
  EXPECT_EQ(Names(*W().listModel), QStringList({"b.jpg"}));
  EXPECT_EQ(W().GroupBox1->title(),
            QStringLiteral(" 源文件指定：%1 ").arg(QDir::cleanPath(pictures_.filePath("b"))));
}

// A click on a tick changes it and reports the click as well: the folder is read once for both.
TEST_F(SourceArea, AClickOnATickReadsTheFolderOnce) {
  int reads = 0;
  QObject::connect(W().listModel, &FileListModel::Listed, [&] { ++reads; });
  QListWidget& types = *W().ClbType;
  const QRect row = types.visualItemRect(types.item(1));
  // Where the tick sits depends on the style, so the style is asked for its rectangle. Without
  // HasCheckIndicator it would lay out the row as one without a tick. The row's rectangle is in
  // viewport coordinates, and so are the clicks.
  QStyleOptionViewItem option;
  option.initFrom(&types);
  option.rect = row;
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  const QRect tick = types.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &types);
  QTest::mouseClick(types.viewport(), Qt::LeftButton, Qt::NoModifier, tick.center());
  // Proves that the click hit the tick; otherwise a single reading would say nothing about the two
  // signals.
  ASSERT_EQ(types.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(Names(*W().listModel), QStringList({"a.jpg"}));
  // Aims at the text, to the right of the row's middle, so the state must stay as it is while the
  // folder is read once more.
  QTest::mouseClick(types.viewport(), Qt::LeftButton, Qt::NoModifier, row.center() + QPoint(30, 0));
  EXPECT_EQ(types.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(reads, 2);  // a click beside the tick reads the folder too
}

// A large folder is read on a thread of its own: the window's thread returns at once, and a job
// takes the whole list all the same.
TEST(FileList, LargeFolderIsReadAsideAndAJobTakesAllOfIt) {
  QTemporaryDir dir;
  constexpr int kFiles = 3000;
  for (int i = 0; i < kFiles; ++i) Touch(dir.filePath(QStringLiteral("p%1.jpg").arg(i)));
  QDir(dir.path()).mkdir("sub");
  FileListModel model;
  model.Read(dir.path(), jobs::TypeFilter(), true);
  // Still reading when Read returns, while Folder() already gives the new path.
  EXPECT_TRUE(model.Listing());
  EXPECT_EQ(model.Folder(), QDir::cleanPath(dir.path()));
  const jobs::SourceList& list = model.ToSourceList();
  // Asking for the job's list in the middle of the reading must give the full result, 3000 files
  // and the sub-folder, and not the part read so far.
  ASSERT_EQ(list.items.size(), kFiles + 1);
  EXPECT_TRUE(list.items[0].isFolder);
  EXPECT_EQ(QFileInfo(list.items[1].path).fileName(), "p0.jpg");
  EXPECT_EQ(QFileInfo(list.items[2].path).fileName(), "p1.jpg");
  EXPECT_EQ(model.Entries().size(), kFiles + 1);
  // Dates and sizes may arrive after the names, so the last entry's date is awaited before its
  // size is checked.
  ASSERT_TRUE(test::WaitUntil([&] { return model.Entries().last().modified.isValid(); }));
  EXPECT_EQ(model.Entries().last().size, 0);
  // With the folder in row 0, the last of the 3000 files is in row kFiles. Column 1 shows the
  // size.
  EXPECT_EQ(model.data(model.index(kFiles, 1), Qt::DisplayRole).toString(), QStringLiteral("0 KB"));

  // Another folder read meanwhile wins; the first reading is given up.
  QTemporaryDir small;
  Touch(small.filePath("only.png"));
  model.Read(dir.path(), jobs::TypeFilter(), false);
  model.Read(small.path(), jobs::TypeFilter(), false);
  // A small folder is read within the call, so nothing is pending although the large one was still
  // being read.
  EXPECT_FALSE(model.Listing());
  EXPECT_EQ(Names(model), QStringList({"only.png"}));
  // A pause of 200 ms, in which the abandoned reading could still deliver its 3000 names over the
  // new list.
  test::WaitUntil([] { return false; }, 200);
  EXPECT_EQ(Names(model), QStringList({"only.png"}));
}

TEST_F(SourceArea, PathMenuItems) {
  PercentTab& tab = *W().TabSheet1;
  test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->setText("old");
  tab.findChild<QAction*>("mnuCurrentDir")->trigger();
  EXPECT_EQ(test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->text(), QDir::cleanPath(pictures_.path()));

  // "选择目录(&B)": cancel leaves the edit alone; OK puts the chooser's folder in.
  QTemporaryDir chosen;
  test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->setText("kept");
  {
    // trigger() does not return until the chooser closes, so the answer is prepared first. The
    // cast picks out the chooser among the modal windows, and the block ends this answerer before
    // the next one is set up.
    ModalAnswerer answerer([](QWidget* modal) {
      if (auto* path = qobject_cast<TfrmPath*>(modal)) path->BtnCancel->click();
    });
    tab.findChild<QAction*>("mnuBrowse")->trigger();
  }
  EXPECT_EQ(test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->text(), "kept");
  {
    ModalAnswerer answerer([&](QWidget* modal) {
      if (auto* path = qobject_cast<TfrmPath*>(modal)) {
        // The chooser starts with no path of its own, even though the edit holds "kept".
        EXPECT_TRUE(path->ChosenPath.isEmpty());
        path->ShellTreeView1->SelectFolder(chosen.path());
        EXPECT_TRUE(path->BtnOK->isEnabled());
        path->BtnOK->click();
      }
    });
    tab.findChild<QAction*>("mnuBrowse")->trigger();
  }
  EXPECT_EQ(test::Child<LabeledEdit>(&tab, "lbEdtSavePath")->text(), QDir::cleanPath(chosen.path()));
}

TEST_F(SourceArea, PathButtonOpensItsMenuWhereAnyButtonIsPressed) {
  PercentTab& tab = *W().TabSheet1;
  auto* button = tab.findChild<QWidget*>("SpeedButton1");
  auto* menu = tab.findChild<QMenu*>("PopupMenu1");
  ASSERT_TRUE(button && menu);
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("当前路径(&C)"));
  EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("选择目录(&B)"));
  for (Qt::MouseButton mouse : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    // A press alone must open the menu, with its corner at the pressed point.
    QTest::mousePress(button, mouse, Qt::NoModifier, QPoint(3, 4));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(3, 4)));
    // Hidden again in each round, so that its being visible next time is due to the next button.
    menu->hide();
    QTest::mouseRelease(button, mouse, Qt::NoModifier, QPoint(3, 4));
  }
}

TEST_F(SourceArea, PreviewModesAndFailures) {
  QImage red(8, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(pictures_.filePath("a.jpg"), "JPEG"));
  ASSERT_TRUE(red.save(pictures_.filePath("b.png"), "PNG"));
  Touch(pictures_.filePath("c.jpg"));  // no picture inside
  // The list was read before c.jpg was made, so it has to be read again for the row to be found.
  W().RefreshList();
  PreviewPane& pane = *W().Panel1;
  // Selects a row by name, clicks it and waits for the preview. The row is looked up each time
  // because the list may have been read again meanwhile. The minute is an upper limit for slow
  // machines, not a delay.
  auto select = [&](const QString& name) {
    const int row = Names(*W().listModel).indexOf(name);
    W().ShellListView1->setCurrentIndex(W().listModel->index(row, 0));
    W().ShellListView1Click();
    ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  };
  select("a.jpg");
  // A JPEG is kept at its decoded size of 8 x 4 and stretched on display, unlike the PNG below.
  EXPECT_EQ(pane.Image1->Picture().size(), QSize(8, 4));
  select("c.jpg");  // not a JPEG: the former picture stays and the list is read again
  EXPECT_EQ(pane.Image1->Picture().size(), QSize(8, 4));
  // Reading the list again has cleared the selection, which is how the failure shows.
  EXPECT_EQ(W().ShellListView1->FirstSelected(), -1);
  select("b.png");  // other types: drawn into a bitmap of the pane's size
  EXPECT_EQ(pane.Image1->Picture().size(), pane.Image1->size());
  EXPECT_EQ(QColor(pane.Image1->Picture().pixel(0, 0)), QColor(Qt::red));
  pane.RbWeb->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  EXPECT_TRUE(pane.Image1->isHidden());
  // The other view shows one picture pixel per screen pixel, so the PNG has its own 8 x 4 here.
  // Nothing was reduced, hence no note.
  EXPECT_EQ(pane.actualSize->pixmap().size(), QSize(8, 4));
  EXPECT_TRUE(pane.actualNote->isHidden());
  pane.RbImage->click();
  EXPECT_TRUE(pane.PnlWeb->isHidden());
}

// A phone's portrait photo: landscape pixels with orientation 6. Both views show it upright, or
// as stored when the pictures are shown with the stored orientation.
TEST_F(SourceArea, PreviewShowsATurnedPhotoAsSeen) {
  // The size is the one a viewer sees. With orientation 6 the file itself holds the pixels lying
  // on their side, as 52 x 36.
  const QImage seen = testing::SeenRamp({36, 52});
  ASSERT_TRUE(testing::WriteBytes(pictures_.filePath("phone.jpg"), testing::OrientedJpeg(seen, 6)));
  W().RefreshList();
  PreviewPane& pane = *W().Panel1;
  const auto show = [&] {
    W().ShellListView1->setCurrentIndex(W().listModel->index(Names(*W().listModel).indexOf("phone.jpg"), 0));
    W().ShellListView1Click();
    ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  };
  show();
  const QImage stretched = pane.Image1->Picture();
  ASSERT_EQ(stretched.size(), QSize(36, 52));  // the pane is larger: the picture as decoded
  // Red grows to the right and green downwards, so these three corners tell the right turn from a
  // mirrored or opposite one. The limits leave room for JPEG losses.
  EXPECT_LT(qRed(stretched.pixel(0, 0)), 40);  // the dark corner at the top left
  EXPECT_GT(qRed(stretched.pixel(35, 0)), 200);
  EXPECT_GT(qGreen(stretched.pixel(0, 51)), 200);
  pane.RbWeb->click();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  EXPECT_EQ(pane.actualSize->pixmap().size(), QSize(36, 52));
  imaging::PhotoPolicy stored;
  stored.applyOrientation = false;
  pane.SetPhotoPolicy(stored);  // shows the picture again
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  // Without the turn the stored size of 52 x 36 shows, and the change of policy alone has to bring
  // this about, without another click.
  EXPECT_EQ(pane.actualSize->pixmap().size(), QSize(52, 36));
}

TEST_F(SourceArea, LaterTypesAreTickedListedConvertibleAndPreviewed) {
  QImage red(16, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(
      testing::WriteBytes(pictures_.filePath("c.heic"), testing::MakeHeif(red, heif_compression_HEVC)));
  ASSERT_TRUE(testing::WriteBytes(pictures_.filePath("d.webp"), imaging::Encode(red, "image/webp")));
  ASSERT_TRUE(testing::WriteBytes(pictures_.filePath("e.avif"), imaging::Encode(red, "image/avif")));
  // An ending that is only the beginning of "avif" must not let the file into the list.
  Touch(pictures_.filePath("f.avi"));
  W().RefreshList();
  const QStringList captions{"JPEG (*.JPG;*.JPEG)", "PNG (*.PNG)",   "BMP (*.BMP)",   "GIF (*.GIF)",
                             "TIFF (*.TIF;*.TIFF)", "WEBP (*.WEBP)", "AVIF (*.AVIF)", "HEIC (*.HEIC;*.HEIF)"};
  ASSERT_EQ(W().ClbType->count(), captions.size());
  // Captions are compared by position because the filter knows the types by their index; the later
  // types have to start ticked like the rest.
  for (int i = 0; i < captions.size(); ++i) {
    EXPECT_EQ(W().ClbType->item(i)->text(), captions[i]);
    EXPECT_EQ(W().ClbType->item(i)->checkState(), Qt::Checked) << i;
  }
  EXPECT_EQ(Names(*W().listModel), QStringList({"a.jpg", "b.png", "c.heic", "d.webp", "e.avif"}));
  auto* targets = W().findChild<QComboBox*>("CmbD");
  // Seven formats to convert to, against eight that can be read.
  ASSERT_EQ(targets->count(), 7);
  EXPECT_EQ(targets->itemText(5), QStringLiteral("WebP格式文件(*.webp)"));
  EXPECT_EQ(targets->itemText(6), QStringLiteral("AVIF格式文件(*.avif)"));

  // Qt reads none of HEIC and AVIF: the preview goes through the program's own readers.
  PreviewPane& pane = *W().Panel1;
  for (const char* name : {"c.heic", "d.webp", "e.avif"}) {
    SCOPED_TRACE(name);
    // The round ends in the actual-size view, so each one first returns to the stretched view.
    pane.RbImage->click();
    W().ShellListView1->setCurrentIndex(W().listModel->index(Names(*W().listModel).indexOf(name), 0));
    W().ShellListView1Click();
    ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
    const QImage stretched = pane.Image1->Picture();
    ASSERT_EQ(stretched.size(), pane.Image1->size());
    // The colour is taken from the middle and with some tolerance, since a lossy format does not
    // give back an exact 255 and 0.
    EXPECT_GT(QColor(stretched.pixel(stretched.width() / 2, stretched.height() / 2)).red(), 230);
    EXPECT_LT(QColor(stretched.pixel(stretched.width() / 2, stretched.height() / 2)).blue(), 30);
    pane.RbWeb->click();
    ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
    EXPECT_EQ(pane.actualSize->pixmap().size(), QSize(16, 8));
  }
  pane.RbImage->click();
}

TEST_F(SourceArea, PreviewOfAJpegCutShortShowsWhatIsThere) {
  // As picture viewers do: the rows that arrived, the rest grey; the selection stays. A job still
  // refuses the file (the imaging tests show that).
  QImage stripes(256, 256, QImage::Format_RGB32);  // detail, so that the scan outweighs the header
  // Columns repeat every four pixels: x = 0 and 1 are blue, 2 and 3 yellow. The two colours are
  // opposite in red and in blue, which makes grey easy to tell from either.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) stripes.setPixel(x, y, x % 4 < 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
  const QString path = pictures_.filePath("cut.jpg");
  ASSERT_TRUE(stripes.save(path, "JPEG", 90));
  QFile file(path);
  // Half of the bytes still hold the header and the upper rows; what is lost is the end of the
  // scan.
  ASSERT_TRUE(file.resize(file.size() / 2));
  W().RefreshList();
  const int row = Names(*W().listModel).indexOf("cut.jpg");
  W().ShellListView1->setCurrentIndex(W().listModel->index(row, 0));
  W().ShellListView1Click();
  PreviewPane& pane = *W().Panel1;
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  const QImage shown = pane.Image1->Picture();
  // The size comes from the header, so the picture is 256 rows high although not all of them
  // arrived.
  ASSERT_EQ(shown.size(), QSize(256, 256));
  // Column 0 is blue, so near the top blue is high and red low. In row 250 the two must be close
  // to each other, where an intact row would have them about 255 apart.
  EXPECT_GT(qBlue(shown.pixel(0, 2)), 200);  // arrived
  EXPECT_LT(qRed(shown.pixel(0, 2)), 60);
  EXPECT_LT(std::abs(qBlue(shown.pixel(0, 250)) - qRed(shown.pixel(0, 250))), 40);  // grey
  // Unlike the empty c.jpg of the test above, a partly readable file is no failure and does not
  // clear the selection.
  EXPECT_EQ(W().ShellListView1->FirstSelected(), row);
}

TEST_F(SourceArea, PreviewShowsTheLastOfQuickClicks) {
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) {
    QImage picture(1200, 900, QImage::Format_RGB32);
    // The last picture alone is green, so a result of an earlier click arriving late would show as
    // magenta.
    picture.fill(name[1] == '3' ? Qt::green : Qt::magenta);
    ASSERT_TRUE(picture.save(pictures_.filePath(name), "PNG"));
  }
  W().RefreshList();
  PreviewPane& pane = *W().Panel1;
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) {  // no waiting between the clicks
    W().ShellListView1->setCurrentIndex(W().listModel->index(Names(*W().listModel).indexOf(name), 0));
    W().ShellListView1Click();
  }
  // Busy must stay true until the last click has been served, or this wait would end on an earlier
  // picture.
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  EXPECT_EQ(QColor(pane.Image1->Picture().pixel(3, 3)), QColor(Qt::green));
}

TEST_F(SourceArea, ActualSizeViewOfAHugePictureIsBoundedAndSaysSo) {
  QImage huge(7000, 4000, QImage::Format_RGB32);  // 28 Mpx
  huge.fill(qRgb(200, 120, 40));
  ASSERT_TRUE(huge.save(pictures_.filePath("huge.jpg"), "JPEG", 50));
  W().RefreshList();
  PreviewPane& pane = *W().Panel1;
  // Switched on before the click, so the huge picture is decoded for this view from the start.
  pane.RbWeb->click();
  W().ShellListView1->setCurrentIndex(W().listModel->index(Names(*W().listModel).indexOf("huge.jpg"), 0));
  W().ShellListView1Click();
  ASSERT_TRUE(test::WaitUntil([&] { return !pane.Busy(); }, 60000));
  const QSize shown = pane.actualSize->pixmap().size();
  // 28 million pixels have to fit into 25 million. With the proportions kept, each side shrinks by
  // the root of 25/28, about 0.945, to roughly 6614 x 3779. The 94% in the note is thus a share of
  // the side length and not of the area.
  EXPECT_LE(qint64(shown.width()) * shown.height(), 25'000'000);
  // Whole pixels cannot keep 1.75 exactly, so the ratio may be off by a hundredth.
  EXPECT_NEAR(double(shown.width()) / shown.height(), 7000.0 / 4000.0, 0.01);
  EXPECT_FALSE(pane.actualNote->isHidden());
  EXPECT_EQ(pane.actualNote->text(), QStringLiteral("图片大于 2500 万像素，按实际大小的 94% 显示"));
}

// A folder dropped on the window becomes the list's folder, as chosen in the tree; dropped
// pictures choose their folder.
TEST_F(SourceArea, DroppingAFolderOrPicturesChoosesTheFolder) {
  const QString sub = QDir::cleanPath(pictures_.filePath("sub"));
  Touch(pictures_.filePath("sub/c.gif"));
  // Sends the two events of a drop straight to the window. Both refer to the same data, which
  // lives on the stack until they have been handled. The first has to be accepted, since Qt
  // delivers a drop only where the drag was let in.
  auto drop = [&](const QString& path) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted()) << path.toStdString();
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &dropped);
  };
  drop(sub);
  EXPECT_EQ(W().listModel->Folder(), sub);
  EXPECT_EQ(W().ShellTreeView1->SelectedFolder(), sub);
  EXPECT_EQ(Names(*W().listModel), QStringList({"c.gif"}));
  EXPECT_EQ(W().GroupBox1->title(), QStringLiteral(" 源文件指定：%1 ").arg(sub));
  drop(pictures_.filePath("b.png"));
  EXPECT_EQ(W().listModel->Folder(), QDir::cleanPath(pictures_.path()));
  EXPECT_EQ(W().ShellTreeView1->SelectedFolder(), QDir::cleanPath(pictures_.path()));
}

// vorlanta FOLDER opens that folder; vorlanta PICTURE... opens the folder of the first picture
// there is, with it selected and shown, also in a folder large enough to be listed on a thread.
TEST_F(SourceArea, OpeningAFolderOrAPictureFromTheCommandLine) {
  QTemporaryDir opened;
  const QString small = QDir::cleanPath(opened.filePath("small"));
  const QString large = QDir::cleanPath(opened.filePath("large"));
  ASSERT_TRUE(QDir().mkpath(small) && QDir().mkpath(large));
  QImage red(8, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(small + "/b.png") && red.save(small + "/c.png") && red.save(large + "/zz.png"));
  // Padded numbers give f0000.png to f2099.png, so zz.png sorts behind all of them and is selected
  // only once the whole list is there. The others are empty files; zz.png is the one real picture.
  for (int i = 0; i < 2100; ++i) Touch(large + QStringLiteral("/f%1.png").arg(i, 4, 10, QLatin1Char('0')));
  // Gives an empty name when no row is selected, so that this case can be compared like the
  // others.
  auto selected = [&] {
    const int row = W().ShellListView1->FirstSelected();
    return row < 0 ? QString() : W().listModel->Entries().value(row).name;
  };

  W().OpenPaths({small});
  EXPECT_EQ(W().listModel->Folder(), small);
  EXPECT_EQ(W().ShellTreeView1->SelectedFolder(), small);
  EXPECT_EQ(W().GroupBox1->title(), QStringLiteral(" 源文件指定：%1 ").arg(small));
  EXPECT_EQ(selected(), QString());

  W().OpenPaths({small + "/c.png", small + "/b.png"});
  EXPECT_EQ(W().listModel->Folder(), small);
  // The order of the arguments decides, not that of the list, in which b.png comes first.
  EXPECT_EQ(selected(), "c.png");
  ASSERT_TRUE(test::WaitUntil([&] { return !W().Panel1->Busy(); }, 60000));
  EXPECT_EQ(QColor(W().Panel1->Image1->Picture().pixel(0, 0)), QColor(Qt::red));  // shown

  // The path that does not exist is passed over and the next one chosen; the picture from the
  // other folder is left aside.
  W().OpenPaths({opened.filePath("gone.png"), large + "/zz.png", small + "/b.png"});
  EXPECT_EQ(W().listModel->Folder(), large);
  // The names arrive from the reading thread after OpenPaths has returned, so the selection is
  // waited for here, while the small folder above could be checked at once.
  EXPECT_TRUE(test::WaitUntil([&] { return selected() == "zz.png"; }));

  W().OpenPaths({opened.filePath("gone.png")});  // nothing there: the list stays
  EXPECT_EQ(W().listModel->Folder(), large);
}

}  // namespace
}  // namespace vorlanta::gui
