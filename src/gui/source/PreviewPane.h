// The preview at the right of the source area: the picture stretched over the pane
// ("缩略预览(&S)"), or at its actual size with scroll bars ("实际大小查看(&T)").
#pragma once

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <optional>

#include "jobs/Jobs.h"

namespace vorlanta::gui {

// A picture drawn over the control: stretched to its size with proportions not kept (the
// picture preview), or as large as fits with proportions kept and never enlarged (the result).
class PictureView : public QWidget {
  Q_OBJECT
 public:
  enum class Fit { Stretch, KeepProportions };
  PictureView(Fit fit, QWidget* parent);
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Fit fit_;
  QImage picture_;
};

// Pictures are read and scaled on a thread of the pane's own, so that a large picture never holds
// up the window: one decode at a time, and of the clicks made meanwhile only the last is shown.
class PreviewPane : public QFrame {
  Q_OBJECT
 public:
  explicit PreviewPane(QWidget* parent);
  ~PreviewPane() override;

  // Shows the file in the current mode once it is read. When the file cannot be shown, Unreadable
  // follows and the pane keeps what it showed.
  // number is the entry's place in the file list, which a renaming counts by.
  void Show(const QString& path, int number = 0);
  // A value of the active job changed: the result preview is made again shortly after.
  void ValuesChanged();
  // A file was renamed: the one shown is followed to its new path (a result preview, which
  // depends on the name, is made again).
  void FileRenamed(const QString& oldPath, const QString& newPath);
  // How pictures are treated (orientation, metadata, quality), in every mode; a change shows the
  // picture again.
  void SetPhotoPolicy(const imaging::PhotoPolicy& policy);
  bool Busy() const { return running_; }

  void RbImageClick();
  void RbWebClick();
  void RbResultClick();

  // The active tab's job as its controls stand; asked on the window's thread for each result preview.
  std::function<jobs::JobRun()> activeJob;
  // The list that the job would take, so that the preview refuses what the run refuses (an output
  // that would replace another of its pictures).
  std::function<jobs::SourceList()> jobList;

  PictureView* Image1;
  QWidget* PnlWeb;
  QLabel* actualNote;  // says when the actual-size view shows a large picture reduced
  QScrollArea* WebBrowser1;
  QLabel* actualSize;
  QWidget* Panel2;
  QRadioButton* RbWeb;
  QRadioButton* RbImage;
  QRadioButton* RbResult;
  QWidget* PnlResult;
  QLabel* resultInfo;        // the output's name and size, or why there is no picture
  PictureView* resultImage;  // the output as the job would write it, decoded

  struct Request {
    QString path;
    bool actualSize = false;
    jobs::JobRun result;    // the result preview of this job, when given
    jobs::SourceList list;  // what the job takes; empty: the file alone
    imaging::PhotoPolicy photo;
    int number = 0;
    QSize pane;  // device pixels of the stretched view
    quint64 id = 0;
  };
  struct Result {
    quint64 id = 0;
    bool actualSize = false;
    bool failed = false;  // the file list is to be read again
    bool result = false;
    QString text;  // result preview: what resultInfo says
    QImage picture;
    int percent = 100;  // of the actual size, in the actual-size view
  };
  // What a request shows; runs on the pane's thread.
  static Result Render(const Request& request);

 signals:
  void ModeChanged();  // the mode buttons ask for the selected entry to be shown again
  void Unreadable();   // the file could not be shown: the file list should be read again
  void Shown();        // the newest request has been answered

 private:
  void ShowMode(QWidget* view);  // the one view of the mode, the others hidden
  void Start(const Request& request);
  void Finished(const Result& result);

  QThreadPool pool_;
  quint64 newest_ = 0;
  bool running_ = false;
  std::optional<Request> waiting_;
  QString shownPath_;  // the last file asked for, and its number, for a refresh after an edit
  int shownNumber_ = 0;
  QTimer refresh_;
  imaging::PhotoPolicy photo_;
};

}  // namespace vorlanta::gui
