/*
 * Shows the model's rows as a flat list and turns mouse and keys into actions on the entry of a
 * row. Double click, Enter and the menu meet in Open, which reads a folder into the model and
 * announces it with FolderOpened, or passes a file to the desktop. FitColumns shares out the width
 * at each resize until a column is sized by hand; fitting_ marks its own changes so that they
 * don't count as such.
 */
#include "FileListView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

#include "ShellActions.h"

namespace vorlanta::gui {
namespace {

// The letter after & is the key that picks the entry while the menu is open.
QString kOpen() { return QCoreApplication::translate("FileListView", "打开(&O)"); }
QString kRename() { return QCoreApplication::translate("FileListView", "重命名(&M)"); }
QString kCopyPath() { return QCoreApplication::translate("FileListView", "复制路径(&P)"); }
QString kProperties() { return QCoreApplication::translate("FileListView", "属性(&R)"); }

}  // namespace

FileListView::FileListView(FileListModel* model, QWidget* parent) : QTreeView(parent), model_(model) {
  setObjectName("ShellListView1");
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the view measure one row for all, which keeps a folder of many thousand entries quick to
  // lay out.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Double click is left out of the triggers because it opens the entry.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  header()->setStretchLastSection(false);
  // The header has sections only once the model is set. This resize also comes before the
  // connection below, so it is not taken for one made by hand.
  header()->resizeSection(3, 110);
  FitColumns();
  // The header sends this for resizes by code as well; fitting_ tells them apart.
  connect(header(), &QHeaderView::sectionResized, this, [this] {
    if (!fitting_) sizedByHand_ = true;
  });
  // The selection keeps its colour when the list loses the focus.
  QPalette keep = palette();
  keep.setColor(QPalette::Inactive, QPalette::Highlight, keep.color(QPalette::Active, QPalette::Highlight));
  keep.setColor(QPalette::Inactive, QPalette::HighlightedText,
                keep.color(QPalette::Active, QPalette::HighlightedText));
  setPalette(keep);
  connect(this, &QTreeView::doubleClicked, this, &FileListView::Open);
}

int FileListView::FirstSelected() const {
  // selectedRows promises no order, hence the search for the smallest row: 7 and 3 give 3.
  const QModelIndexList rows = selectionModel()->selectedRows();
  int first = -1;
  for (const QModelIndex& row : rows) {
    if (first < 0 || row.row() < first) first = row.row();
  }
  return first;
}

bool FileListView::SelectPath(const QString& path) {
  // Both sides are cleaned, so "a//b/../c" matches "a/c"; upper and lower case still count as
  // different.
  const QString wanted = QDir::cleanPath(path);
  const QVector<FileEntry>& entries = model_->Entries();
  for (int row = 0; row < entries.size(); ++row) {
    if (QDir::cleanPath(entries[row].path) != wanted) continue;
    const QModelIndex index = model_->index(row, 0);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
  }
  return false;
}

void FileListView::OpenFolder(const QString& path) {
  model_->ReadFolder(path);
  // Sends the folder as the model holds it, not the path asked for. A large folder is announced
  // before its entries are listed.
  emit FolderOpened(model_->Folder());
}

void FileListView::Open(const QModelIndex& index) {
  if (!index.isValid()) return;
  // A copy, because opening a folder replaces the very entries it comes from.
  const FileEntry entry = model_->Entries().value(index.row());
  if (entry.isFolder)
    OpenFolder(entry.path);
  else
    OpenWithDesktop(entry.path);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
  const bool alt = event->modifiers() & Qt::AltModifier;
  // While a name is being edited, Enter and Backspace must not open an entry or leave the folder.
  const bool editing = state() == QAbstractItemView::EditingState;
  if (!editing && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    const QModelIndex current = currentIndex();
    if (alt) {
      if (current.isValid()) ShowProperties(window(), model_->Entries().value(current.row()).path);
    } else {
      Open(current);
    }
    return;
  }
  if (!editing && event->key() == Qt::Key_Backspace) {
    QDir parent(model_->Folder());
    // At the root cdUp fails and the list stays where it is.
    if (parent.cdUp()) OpenFolder(parent.absolutePath());
    return;
  }
  if (event->key() == Qt::Key_F5) {
    model_->Refresh();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
  // The base class goes first, so that it is done with the click when Clicked goes out.
  QTreeView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) emit Clicked();
}

void FileListView::FitColumns() {
  fitting_ = true;
  const QFontMetrics cell(font());
  const QFontMetrics head(header()->font());
  // The style's text margins of a cell and a header section, and a little air.
  const int cellMargin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
  const int headMargin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 6;
  // Starts from the heading's width and grows to the widest text, each measured in its own font.
  const auto widest = [&](int column, const QStringList& texts) {
    int width =
        head.horizontalAdvance(model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
        headMargin;
    for (const QString& text : texts) width = std::max(width, cell.horizontalAdvance(text) + cellMargin);
    return width;
  };
  // Measured on sample texts rather than on the entries, so the widths stay the same from folder
  // to folder.
  const int size = widest(1, {FileListModel::LargeSizeText()});
  const int type = widest(2, FileListModel::TypeTexts());
  header()->resizeSection(1, size);
  header()->resizeSection(2, type);
  // The vertical scroll bar counts as there: a longer list must not push the type out of view.
  const int visible =
      width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // With 400 visible, 80 for size and 100 for type, the name gets 220; with 200 visible only 20
  // would be left, so it gets 80. The date is not counted and lies beyond the right edge.
  header()->resizeSection(0, std::max(80, visible - size - type));
  fitting_ = false;
}

void FileListView::resizeEvent(QResizeEvent* event) {
  QTreeView::resizeEvent(event);
  // One column sized by hand ends the fitting for as long as the view lives.
  if (!sizedByHand_) FitColumns();
}

void FileListView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid()) return;
  setCurrentIndex(index);
  // A copy, as the open menu runs an event loop in which a reading thread's results can replace
  // the model's entries.
  const FileEntry entry = model_->Entries().value(index.row());
  QMenu menu(this);
  menu.addAction(kOpen(), this, [this, index] { Open(index); });
  // Only column 0 is editable, so a right click on the size or date still has to edit the name.
  menu.addAction(kRename(), this, [this, index] { edit(index.siblingAtColumn(0)); });
  menu.addAction(kCopyPath(), this, [entry] { CopyPathToClipboard(entry.path); });
  menu.addSeparator();
  menu.addAction(kProperties(), this, [this, entry] { ShowProperties(window(), entry.path); });
  // Returns once the menu has closed, so the menu on the stack outlives the action chosen.
  menu.exec(event->globalPos());
}

}  // namespace vorlanta::gui
