#include "FolderTree.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "ShellActions.h"

namespace vorlanta::gui {
namespace {

QString kOpen() { return QCoreApplication::translate("FolderTree", "打开(&O)"); }
QString kCopyPath() { return QCoreApplication::translate("FolderTree", "复制路径(&P)"); }
QString kProperties() { return QCoreApplication::translate("FolderTree", "属性(&R)"); }

// The tree shows folders only, but its model takes in every file of a folder it reads: files get
// a plain answer, so that a folder of many thousand pictures costs no type lookup per file.
class FolderIcons : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    return info.isDir() ? QFileIconProvider::icon(info) : QIcon();
  }
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QFileIconProvider::type(info) : QString();
  }
};

// Shared by every tree and kept to the end: the model's own thread asks it too.
FolderIcons& TreeIcons() {
  static FolderIcons* icons = new FolderIcons;
  return *icons;
}

}  // namespace

FolderTree::FolderTree(const QString& objectName, QWidget* parent)
    : QTreeView(parent), model_(new QFileSystemModel(this)) {
  setObjectName(objectName);
  model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  model_->setRootPath(QDir::rootPath());
  model_->setIconProvider(&TreeIcons());
  // Connected before the view takes the model, so these run before the selection model moves
  // the current row off the rows that go.
  connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex& parent, int first, int last) {
            for (QModelIndex i = currentIndex(); i.isValid() && losing_.isEmpty(); i = i.parent()) {
              if (i.parent() == parent && i.row() >= first && i.row() <= last)
                losing_ = model_->filePath(currentIndex());
            }
          });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
    if (losing_.isEmpty()) return;
    const QString lost = std::exchange(losing_, QString());
    leftCurrent_ = currentIndex();
    // Cleared once the views have taken in the removal.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (leftCurrent_.isValid() && currentIndex() == leftCurrent_) selectionModel()->clearCurrentIndex();
          leftCurrent_ = QPersistentModelIndex();
        },
        Qt::QueuedConnection);
    emit FolderLost(lost);
  });
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setIndentation(19);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    emit SelectionMoved();
    if (!losing_.isEmpty()) return;  // moved by a removal, not by the person
    const QString path = model_->filePath(current);
    if (!path.isEmpty() && QFileInfo(path).isDir()) emit FolderSelected(path);
  });
  // The tree reads its branches in the background and sorts them later: the selected folder is
  // brought into view again after each such change, until the person moves in the tree.
  scrollTimer_ = new QTimer(this);
  scrollTimer_->setSingleShot(true);
  scrollTimer_->setInterval(0);
  connect(scrollTimer_, &QTimer::timeout, this, &FolderTree::BringIntoView);
  connect(model_, &QFileSystemModel::layoutChanged, scrollTimer_, qOverload<>(&QTimer::start));
  connect(model_, &QFileSystemModel::rowsInserted, scrollTimer_, qOverload<>(&QTimer::start));
  connect(model_, &QFileSystemModel::directoryLoaded, scrollTimer_, qOverload<>(&QTimer::start));
  SelectFolder(DesktopFolder());
}

QString FolderTree::SelectedFolder() const {
  if (!losing_.isEmpty() || (leftCurrent_.isValid() && currentIndex() == leftCurrent_)) return QString();
  const QString path = model_->filePath(currentIndex());
  return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

void FolderTree::SelectFolder(const QString& path) {
  const QModelIndex index = model_->index(path);
  if (!index.isValid()) return;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
  expand(index);
  setCurrentIndex(index);
  scrollPending_ = QDir::cleanPath(path);
  scrollTimer_->start();
}

void FolderTree::BringIntoView() {
  if (scrollPending_.isEmpty()) return;
  const QModelIndex pending = model_->index(scrollPending_);
  for (QModelIndex up = pending.parent(); up.isValid(); up = up.parent()) expand(up);
  scrollTo(pending, QAbstractItemView::PositionAtCenter);
}

void FolderTree::showEvent(QShowEvent* event) {
  QTreeView::showEvent(event);
  scrollTimer_->start();
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
  scrollPending_.clear();
  QTreeView::mousePressEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
  scrollPending_.clear();
  QTreeView::keyPressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
  scrollPending_.clear();
  QTreeView::wheelEvent(event);
}

// A right click selects the folder under the mouse first, then offers its actions.
void FolderTree::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid()) return;
  setCurrentIndex(index);
  const QString path = model_->filePath(index);
  QMenu menu(this);
  menu.addAction(kOpen(), this, [path] { OpenWithDesktop(path); });
  menu.addAction(kCopyPath(), this, [path] { CopyPathToClipboard(path); });
  menu.addSeparator();
  menu.addAction(kProperties(), this, [this, path] { ShowProperties(window(), path); });
  menu.exec(event->globalPos());
}

}  // namespace vorlanta::gui
