// The file list in details view: one selection that stays visible without the focus, renaming
// in place (F2 or a slow second click), a context menu, double click or Enter to open, Backspace
// for the parent folder, F5 to read the folder again and Alt+Enter for properties.
#pragma once

#include <QTreeView>

#include "FileListModel.h"

namespace vorlanta::gui {

class FileListView : public QTreeView {
  Q_OBJECT
 public:
  FileListView(FileListModel* model, QWidget* parent);

  FileListModel* Model() const { return model_; }
  // Index of the first selected entry in list order, or -1.
  int FirstSelected() const;
  // Selects the entry of that file (the list selects one at a time) and shows it; false when the
  // list holds none.
  bool SelectPath(const QString& path);

 signals:
  void FolderOpened(const QString& path);  // the list moved to another folder by itself
  void Clicked();                          // any mouse click in the list, on an entry or not

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Open(const QModelIndex& index);
  void OpenFolder(const QString& path);
  // Size and type as wide as their texts, the name the rest of the visible width: the narrow list
  // shows all three. Done until the person sizes a column.
  void FitColumns();
  FileListModel* model_;
  bool fitting_ = false;
  bool sizedByHand_ = false;
};

}  // namespace vorlanta::gui
