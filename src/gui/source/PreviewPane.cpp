#include "PreviewPane.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QRunnable>
#include <QVBoxLayout>
#include <cmath>

#include "formats/PictureTypes.h"
#include "imaging/Source.h"
#include "imaging/Thumbnail.h"
#include "jobs/FailureText.h"
#include "picture/Picture.h"

namespace vorlanta::gui {
namespace {

QString kActualSize() { return QCoreApplication::translate("PreviewPane", "实际大小查看(&T)"); }
QString kStretched() { return QCoreApplication::translate("PreviewPane", "缩略预览(&S)"); }
QString kResult() { return QCoreApplication::translate("PreviewPane", "结果预览(&V)"); }
QString kMadeSize() { return QCoreApplication::translate("PreviewPane", "%1：%2 × %3 像素，%4 字节"); }
QString kNewName() { return QCoreApplication::translate("PreviewPane", "新文件名：%1"); }
QString kNoOutput() { return QCoreApplication::translate("PreviewPane", "此图片不会生成输出文件"); }
// Written bytes that are no picture to show: an unreadable source copied as it is.
QString kWrittenBytes() { return QCoreApplication::translate("PreviewPane", "%1：%2 字节"); }
// The job's line for the file when it fails, with the reason: also when it writes a copy.
QString kJobReports() { return QCoreApplication::translate("PreviewPane", "任务将报告：%1（%2）"); }
QString kJobAsks() {
  return QCoreApplication::translate("PreviewPane", "输出文件已存在：任务将先询问是否覆盖");
}
// A value edited is previewed once the typing pauses.
constexpr int kRefreshDelayMs = 300;
// The actual-size view holds at most this many pixels (twice: the picture and the screen's copy):
// a larger picture is shown reduced, with a note, and a JPEG is decoded reduced to begin with.
constexpr qint64 kActualSizeMaxPixels = 25'000'000;
QString kReducedNote() {
  return QCoreApplication::translate("PreviewPane", "图片大于 2500 万像素，按实际大小的 %1% 显示");
}

// The types that the stretched mode reads with the direct picture reader (JPEG and BMP).
bool ForPreviewReader(const imaging::PictureType* type) { return type && type->previewReader; }

bool IsPreviewReaderName(const QString& path) { return ForPreviewReader(imaging::TypeOfName(path)); }

// The picture no larger than bound on either side (a stretched view shows no more).
QImage AtMost(const imaging::Picture& picture, QSize bound) {
  const QSize size = picture.Pixels().size().boundedTo(bound.expandedTo(QSize(1, 1)));
  if (size == picture.Pixels().size()) return picture.Pixels();
  return imaging::Thumbnail(picture, size);
}

// The screen is taken for sRGB: a picture's profile is applied for showing it.
// Pictures are read as the jobs read them: as stored when the orientation is not applied.
imaging::Source ForScreen(imaging::Source source) {
  source.DecodeFor(nullptr);
  return source;
}
imaging::Source ForScreen(const PreviewPane::Request& request) {
  return ForScreen(imaging::Source::FromFile(request.path, imaging::RunContext(request.photo)));
}

PreviewPane::Result Stretched(const PreviewPane::Request& request, PreviewPane::Result result) {
  const imaging::Source source = ForScreen(request);
  if (IsPreviewReaderName(request.path)) {
    // The JPEG and BMP reader: a file that is no such picture is an error, and the pane keeps
    // its former picture. A JPEG decodes at the DCT scale the pane needs.
    if (!ForPreviewReader(imaging::TypeOf(source.Kind()))) {
      result.failed = true;
      return result;
    }
    const imaging::Picture picture = source.DecodeForViewing(request.pane);
    result.failed = picture.IsNull();
    if (!result.failed) result.picture = AtMost(picture, request.pane);
    return result;
  }
  // Any other type: a blank bitmap of the pane's size with the picture drawn stretched into it;
  // a picture that cannot be read leaves the bitmap blank.
  QImage bitmap(request.pane.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  const imaging::Picture picture = source.DecodeForViewing(bitmap.size());
  const QImage drawn = picture.IsNull() ? QImage() : imaging::Thumbnail(picture, bitmap.size());
  if (!drawn.isNull()) {
    QPainter painter(&bitmap);
    painter.drawImage(0, 0, drawn);
  }
  result.picture = bitmap;
  return result;
}

PreviewPane::Result ActualSize(const PreviewPane::Request& request, PreviewPane::Result result) {
  const imaging::Source source = ForScreen(request);
  const QSize stored = source.Size();
  const qint64 pixels = qint64(stored.width()) * stored.height();
  if (!source.IsReadable()) return result;  // an empty view, as a browser shows what it cannot read
  if (pixels <= kActualSizeMaxPixels) {
    result.picture = source.DecodeForViewing(QSize()).Pixels();
    return result;
  }
  const double scale = std::sqrt(double(kActualSizeMaxPixels) / double(pixels));
  const QSize shown(std::max(1, int(stored.width() * scale)), std::max(1, int(stored.height() * scale)));
  const imaging::Picture picture = source.DecodeForViewing(shown);
  if (picture.IsNull()) return result;
  result.picture = imaging::Thumbnail(picture, shown);
  result.percent = std::max(1, int(std::floor(scale * 100)));
  return result;
}

// Takes the message of a refused value; the preview's checks ask nothing and show no lines.
class RefusalUi : public jobs::JobUi {
 public:
  QString message;
  void ShowMessage(const QString& text, jobs::MessageIcon, const jobs::FieldRef&) override {
    if (message.isEmpty()) message = text;
  }
  bool AskYesNo(const QString&) override { return false; }
  bool AskOverwrite(const QString&, bool&) override { return true; }
  void BeginResults(bool) override {}
  void AddResultLine(const QString&) override {}
  void JobFinished(const QString&, bool) override {}
};

// The job's own plan for the one picture, its output saved into memory and decoded again: what
// the job writes (a copy too), the name a renaming gives, and the line of a failure.
PreviewPane::Result Made(const PreviewPane::Request& request, PreviewPane::Result result) {
  result.result = true;
  jobs::SourceList list = request.list;
  if (list.items.isEmpty()) {
    list.currentFolder = QFileInfo(request.path).absolutePath();
    list.items.push_back({request.path, false});
  }
  jobs::Preview preview;
  preview.source = request.path;
  preview.number = request.number;
  jobs::RunOptions options;
  options.preview = &preview;
  options.photo = request.photo;
  RefusalUi ui;
  if (request.result(list, ui, options) != jobs::JobOutcome::Finished) {
    result.text = ui.message;
    return result;
  }
  const QString name = QFileInfo(preview.output).fileName();
  const QString bytes = QLocale().toString(qint64(preview.bytes.size()));
  if (!preview.bytes.isEmpty()) {
    result.picture = ForScreen(imaging::Source::FromMemory(preview.bytes, imaging::RunContext(request.photo)))
                         .Decode()
                         .Pixels();
    const QSize size = result.picture.size();
    result.text = result.picture.isNull() ? kWrittenBytes().arg(name, bytes)
                                          : kMadeSize().arg(name, QString::number(size.width()),
                                                            QString::number(size.height()), bytes);
  } else if (preview.inPlace && !name.isEmpty()) {
    result.text = kNewName().arg(name);
  } else {
    result.text = kNoOutput();
  }
  if (preview.asks) result.text += QLatin1Char('\n') + kJobAsks();
  if (!preview.outcome)
    result.text += QLatin1Char('\n') + kJobReports().arg(preview.result, jobs::FailureText(preview.outcome));
  return result;
}

// The mode buttons in one row of 24 pixels where they fit; in a narrower pane one above the other,
// so that no caption is cut and the window's minimum width stays.
class ModeBar : public QWidget {
 public:
  explicit ModeBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout_->setContentsMargins(6, 0, 6, 0);
    setFixedHeight(kRowHeight);
  }
  void Add(QWidget* button) {
    layout_->addWidget(button);
    buttons_.push_back(button);
  }
  void Finish() { layout_->addStretch(1); }
  // The pane is never narrower than its widest button.
  int WidestButton() const {
    int widest = 0;
    for (const QWidget* button : buttons_) widest = std::max(widest, button->sizeHint().width());
    const QMargins margins = layout_->contentsMargins();
    return widest + margins.left() + margins.right();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    const QMargins margins = layout_->contentsMargins();
    int row = margins.left() + margins.right() + layout_->spacing() * int(buttons_.size() - 1);
    int column = 0;
    for (const QWidget* button : buttons_) {
      row += button->sizeHint().width();
      column += button->sizeHint().height();
    }
    const bool oneRow = width() >= row;
    layout_->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    setFixedHeight(oneRow ? kRowHeight : std::max(kRowHeight, column + 4));
  }

 private:
  static constexpr int kRowHeight = 24;
  QBoxLayout* layout_;
  std::vector<QWidget*> buttons_;
};

}  // namespace

PictureView::PictureView(Fit fit, QWidget* parent) : QWidget(parent), fit_(fit) {}

void PictureView::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void PictureView::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (fit_ == Fit::Stretch) {
    painter.drawImage(rect(), picture_);
    return;
  }
  const bool fits = picture_.width() <= width() && picture_.height() <= height();
  const QSize drawn =
      fits ? picture_.size() : picture_.size().scaled(size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
  painter.drawImage(QRect(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
                    picture_);
}

PreviewPane::PreviewPane(QWidget* parent) : QFrame(parent) {
  setObjectName("Panel1");
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Image1 = new PictureView(PictureView::Fit::Stretch, this);
  Image1->setObjectName("Image1");
  PnlWeb = new QWidget(this);
  PnlWeb->setObjectName("PnlWeb");
  WebBrowser1 = new QScrollArea(PnlWeb);
  WebBrowser1->setObjectName("WebBrowser1");
  WebBrowser1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  WebBrowser1->setBackgroundRole(QPalette::Base);
  actualSize = new QLabel;
  actualSize->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  WebBrowser1->setWidget(actualSize);
  WebBrowser1->setWidgetResizable(false);
  actualNote = new QLabel(PnlWeb);
  actualNote->setObjectName("actualNote");
  actualNote->setContentsMargins(4, 2, 4, 2);
  actualNote->hide();
  auto* web = new QVBoxLayout(PnlWeb);
  web->setContentsMargins(0, 0, 0, 0);
  web->setSpacing(0);
  web->addWidget(actualNote);
  web->addWidget(WebBrowser1);
  auto* modes = new ModeBar(this);
  Panel2 = modes;
  Panel2->setObjectName("Panel2");
  RbWeb = new QRadioButton(kActualSize(), Panel2);
  RbWeb->setObjectName("RbWeb");
  RbImage = new QRadioButton(kStretched(), Panel2);
  RbImage->setObjectName("RbImage");
  RbResult = new QRadioButton(kResult(), Panel2);
  RbResult->setObjectName("RbResult");
  PnlResult = new QWidget(this);
  PnlResult->setObjectName("PnlResult");
  resultInfo = new QLabel(PnlResult);
  resultInfo->setObjectName("resultInfo");
  resultInfo->setWordWrap(true);
  resultInfo->setContentsMargins(4, 2, 4, 2);
  resultInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resultImage = new PictureView(PictureView::Fit::KeepProportions, PnlResult);
  resultImage->setObjectName("resultImage");
  auto* result = new QVBoxLayout(PnlResult);
  result->setContentsMargins(0, 0, 0, 0);
  result->setSpacing(0);
  result->addWidget(resultInfo);
  result->addWidget(resultImage, 1);
  for (QRadioButton* button : {RbWeb, RbImage, RbResult}) modes->Add(button);
  modes->Finish();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(0);
  column->addWidget(Image1, 1);
  column->addWidget(PnlWeb, 1);
  column->addWidget(PnlResult, 1);
  column->addWidget(Panel2);
  setMinimumWidth(modes->WidestButton() + 2 * (frameWidth() + 2));
  PnlWeb->hide();
  PnlResult->hide();
  connect(RbResult, &QRadioButton::clicked, this, &PreviewPane::RbResultClick);
  refresh_.setSingleShot(true);
  refresh_.setInterval(kRefreshDelayMs);
  connect(&refresh_, &QTimer::timeout, this, [this] {
    if (!shownPath_.isEmpty()) Show(shownPath_, shownNumber_);
  });
  connect(RbImage, &QRadioButton::clicked, this, &PreviewPane::RbImageClick);
  connect(RbWeb, &QRadioButton::clicked, this, &PreviewPane::RbWebClick);
  pool_.setMaxThreadCount(1);
}

PreviewPane::~PreviewPane() {
  waiting_.reset();
  pool_.waitForDone();
}

void PreviewPane::RbImageClick() { ShowMode(Image1); }

void PreviewPane::RbWebClick() { ShowMode(PnlWeb); }

void PreviewPane::RbResultClick() { ShowMode(PnlResult); }

void PreviewPane::ShowMode(QWidget* view) {
  // The others first, so that two views never share the pane.
  for (QWidget* other : {static_cast<QWidget*>(Image1), PnlWeb, PnlResult})
    if (other != view) other->hide();
  view->show();
  emit ModeChanged();
}

void PreviewPane::ValuesChanged() {
  if (RbResult->isChecked() && !shownPath_.isEmpty()) refresh_.start();
}

void PreviewPane::FileRenamed(const QString& oldPath, const QString& newPath) {
  if (shownPath_.isEmpty() || QDir::cleanPath(oldPath) != QDir::cleanPath(shownPath_)) return;
  shownPath_ = newPath;
  if (RbResult->isChecked()) Show(shownPath_, shownNumber_);
}

void PreviewPane::SetPhotoPolicy(const imaging::PhotoPolicy& policy) {
  if (policy == photo_) return;
  photo_ = policy;
  if (!shownPath_.isEmpty()) Show(shownPath_, shownNumber_);
}

void PreviewPane::Show(const QString& path, int number) {
  shownPath_ = path;
  shownNumber_ = number;
  refresh_.stop();
  Request request;
  request.path = path;
  request.number = number;
  request.photo = photo_;
  if (RbResult->isChecked()) {
    if (!activeJob) return;
    request.result = activeJob();
    if (jobList) request.list = jobList();
  }
  request.actualSize = RbWeb->isChecked();
  request.pane = request.actualSize ? QSize() : Image1->size();
  if (request.pane.isValid() && IsPreviewReaderName(path))
    request.pane = (QSizeF(request.pane) * Image1->devicePixelRatioF()).toSize();
  request.id = ++newest_;
  if (running_) {
    waiting_ = request;  // replaces any click that has not started yet
    return;
  }
  Start(request);
}

PreviewPane::Result PreviewPane::Render(const Request& request) {
  Result result;
  result.id = request.id;
  result.actualSize = request.actualSize;
  if (request.result) return Made(request, result);
  return request.actualSize ? ActualSize(request, result) : Stretched(request, result);
}

void PreviewPane::Start(const Request& request) {
  running_ = true;
  pool_.start(QRunnable::create([this, request] {
    Result result = Render(request);
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)] { Finished(result); }, Qt::QueuedConnection);
  }));
}

void PreviewPane::Finished(const Result& result) {
  running_ = false;
  if (waiting_) {
    const Request next = *waiting_;
    waiting_.reset();
    Start(next);
  }
  if (result.id != newest_) return;  // a later click is on its way
  if (result.result) {
    resultImage->SetPicture(result.picture);
    resultInfo->setText(result.text);
  } else if (result.failed) {
    emit Unreadable();
  } else if (result.actualSize) {
    actualSize->setPixmap(QPixmap::fromImage(result.picture));
    actualSize->adjustSize();
    actualNote->setText(kReducedNote().arg(result.percent));
    actualNote->setVisible(result.percent < 100);
  } else {
    Image1->SetPicture(result.picture);
  }
  emit Shown();
}

}  // namespace vorlanta::gui
