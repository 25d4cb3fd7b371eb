#include "FolderTree.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>

#include "ShellActions.h"

namespace vorlanta::gui {
namespace {

const QString kOpen = QStringLiteral("打开(&O)");
const QString kCopyPath = QStringLiteral("复制路径(&P)");
const QString kProperties = QStringLiteral("属性(&R)");

}  // namespace

FolderTree::FolderTree(const QString& objectName, QWidget* parent)
    : QTreeView(parent), model_(new QFileSystemModel(this)) {
  setObjectName(objectName);
  model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  model_->setRootPath(QDir::rootPath());
  setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setIndentation(19);
  setRootIsDecorated(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    emit SelectionMoved();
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
  menu.addAction(kOpen, this, [path] { OpenWithDesktop(path); });
  menu.addAction(kCopyPath, this, [path] { CopyPathToClipboard(path); });
  menu.addSeparator();
  menu.addAction(kProperties, this, [this, path] { ShowProperties(window(), path); });
  menu.exec(event->globalPos());
}

}  // namespace vorlanta::gui
