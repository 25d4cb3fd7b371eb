// The preview at the right of the source area: the picture stretched over the pane
// ("缩略预览(&S)"), or at its actual size with scroll bars ("实际大小查看(&T)").
#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>

namespace vorlanta::gui {

// A picture drawn stretched to the control's size, proportions not kept.
class StretchImage : public QWidget {
  Q_OBJECT
 public:
  explicit StretchImage(QWidget* parent);
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

class PreviewPane : public QFrame {
  Q_OBJECT
 public:
  explicit PreviewPane(QWidget* parent);

  // Shows the file in the current mode; false when the file could not be shown and the file list
  // should be read again (the pane then keeps what it showed).
  bool Show(const QString& path);

  void RbImageClick();
  void RbWebClick();

  StretchImage* Image1;
  QWidget* PnlWeb;
  QScrollArea* WebBrowser1;
  QLabel* actualSize;
  QWidget* Panel2;
  QRadioButton* RbWeb;
  QRadioButton* RbImage;

 signals:
  void ModeChanged();  // the mode buttons ask for the selected entry to be shown again

 private:
  bool ShowStretched(const QString& path);
  bool ShowActualSize(const QString& path);
};

}  // namespace vorlanta::gui
