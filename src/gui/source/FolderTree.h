// A tree of the file system's folders (no files, no hidden folders) that follows changes on
// disk. It opens with the desktop folder selected.
#pragma once

#include <QFileSystemModel>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>

namespace vorlanta::gui {

class FolderTree : public QTreeView {
  Q_OBJECT
 public:
  FolderTree(const QString& objectName, QWidget* parent);

  // The selected folder's full path, or empty when the selection is no existing directory.
  QString SelectedFolder() const;
  void SelectFolder(const QString& path);

 signals:
  void FolderSelected(const QString& path);  // the selection moved to an existing directory
  void SelectionMoved();                     // any change of the selection
  // The selected folder, or one above it, went away on disk (deleted, renamed or moved by another
  // program): nothing is selected now, rather than the neighbour that the removal left current.
  void FolderLost(const QString& path);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QFileSystemModel* model_;
  void BringIntoView();
  // The selected folder while the rows that hold it are being removed, and the row that the
  // removal made current in its place.
  QString losing_;
  QPersistentModelIndex leftCurrent_;
  // The folder to keep in view while the tree is still being read, until the person moves.
  QString scrollPending_;
  QTimer* scrollTimer_;
};

}  // namespace vorlanta::gui
