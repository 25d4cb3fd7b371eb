#include "PreviewPane.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "imaging/Imaging.h"

namespace vorlanta::gui {
namespace {

const QString kActualSize = QStringLiteral("实际大小查看(&T)");
const QString kStretched = QStringLiteral("缩略预览(&S)");
// The stretched picture never needs more pixels than a large screen: a JPEG decodes reduced.
const QSize kStretchedAtLeast(2048, 2048);

}  // namespace

StretchImage::StretchImage(QWidget* parent) : QWidget(parent) { setObjectName("Image1"); }

void StretchImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void StretchImage::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), picture_);
}

PreviewPane::PreviewPane(QWidget* parent) : QFrame(parent) {
  setObjectName("Panel1");
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Image1 = new StretchImage(this);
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
  auto* web = new QVBoxLayout(PnlWeb);
  web->setContentsMargins(0, 0, 0, 0);
  web->addWidget(WebBrowser1);
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(24);
  RbWeb = new QRadioButton(kActualSize, Panel2);
  RbWeb->setObjectName("RbWeb");
  RbImage = new QRadioButton(kStretched, Panel2);
  RbImage->setObjectName("RbImage");
  auto* modes = new QHBoxLayout(Panel2);
  modes->setContentsMargins(6, 0, 6, 0);
  modes->addWidget(RbWeb);
  modes->addWidget(RbImage);
  modes->addStretch(1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(0);
  column->addWidget(Image1, 1);
  column->addWidget(PnlWeb, 1);
  column->addWidget(Panel2);
  PnlWeb->hide();
  connect(RbImage, &QRadioButton::clicked, this, &PreviewPane::RbImageClick);
  connect(RbWeb, &QRadioButton::clicked, this, &PreviewPane::RbWebClick);
}

void PreviewPane::RbImageClick() {
  PnlWeb->hide();
  Image1->show();
  emit ModeChanged();
}

void PreviewPane::RbWebClick() {
  Image1->hide();
  PnlWeb->show();
  emit ModeChanged();
}

bool PreviewPane::Show(const QString& path) { return RbWeb->isChecked() ? ShowActualSize(path) : ShowStretched(path); }

bool PreviewPane::ShowStretched(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  const imaging::Source source = imaging::Source::FromFile(path);
  if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("bmp")) {
    // The JPEG and BMP reader: a file that is no such picture is an error, and the pane keeps
    // its former picture.
    if (source.Kind() != imaging::Format::Jpeg && source.Kind() != imaging::Format::Bmp) return false;
    const imaging::Picture picture = source.Decode(kStretchedAtLeast);
    if (picture.IsNull()) return false;
    Image1->SetPicture(picture.Pixels());
    return true;
  }
  // Any other type: a blank bitmap of the pane's size with the picture drawn stretched into it;
  // a picture that cannot be read leaves the bitmap blank.
  QImage bitmap(Image1->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  const imaging::Picture picture = source.Decode(bitmap.size());
  if (!picture.IsNull()) {
    QPainter painter(&bitmap);
    painter.drawImage(bitmap.rect(), picture.Pixels());
  }
  Image1->SetPicture(bitmap);
  return true;
}

bool PreviewPane::ShowActualSize(const QString& path) {
  const imaging::Picture picture = imaging::Load(path);
  actualSize->setPixmap(QPixmap::fromImage(picture.Pixels()));
  actualSize->adjustSize();
  return true;
}

}  // namespace vorlanta::gui
