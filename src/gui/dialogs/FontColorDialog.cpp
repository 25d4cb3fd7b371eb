#include "FontColorDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <optional>

#include "jobs/UiColor.h"
#include "jobs/WatermarkJob.h"

namespace vorlanta::gui {
namespace {

QString kCaption() { return QCoreApplication::translate("FontColorDialog", "字体"); }
QString kColor() { return QCoreApplication::translate("FontColorDialog", "颜色："); }

// The system colours a stored value can name, by their number, as palette roles.
std::optional<QPalette::ColorRole> SystemRole(int number) {
  switch (number) {
    case 5:
      return QPalette::Base;  // window background
    case 8:
      return QPalette::WindowText;
    case 13:
      return QPalette::Highlight;
    case 14:
      return QPalette::HighlightedText;
    case 15:
      return QPalette::Button;  // button face
    case 18:
      return QPalette::ButtonText;
    default:
      return std::nullopt;
  }
}

}  // namespace

// The watermark's own font, falling back to the interface fonts for glyphs its face lacks.
QFont DisplayFont(const jobs::FontValues& font) {
  QFont display = jobs::WatermarkFont(font);
  display.setFamilies(QStringList{font.family} + QApplication::font().families());
  return display;
}

void ShowFont(QLineEdit& edit, const jobs::FontValues& font, const QWidget& sizeOf) {
  edit.setText(QStringLiteral("%1 [%2]").arg(font.family).arg(font.pointSize));
  QFont shown = DisplayFont(font);
  const qreal interfaceSize = QFontInfo(sizeOf.font()).pointSizeF();
  if (interfaceSize > 0 && shown.pointSizeF() > interfaceSize) shown.setPointSizeF(interfaceSize);
  edit.setFont(shown);
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Text, DisplayColor(font.color));
  edit.setPalette(palette);
}

QColor DisplayColor(jobs::UiColor color) {
  if (!jobs::IsSystemColor(color)) return QColor::fromRgb(jobs::UiColorToRgb(color));
  const std::optional<QPalette::ColorRole> role = SystemRole(int(quint32(color) & 0xFF));
  return role ? QGuiApplication::palette().color(*role) : QColor(Qt::black);
}

jobs::UiColor ResolvedColor(jobs::UiColor color) {
  return jobs::IsSystemColor(color) ? StoredColor(DisplayColor(color)) : color;
}

jobs::UiColor StoredColor(const QColor& color) { return jobs::RgbToUiColor(color.rgb()); }

FontColorDialog::FontColorDialog(QWidget* parent)
    : QDialog(parent), fonts_(new QFontDialog(this)), colorButton_(new QToolButton(this)) {
  setObjectName("FontDialog1");
  setWindowTitle(kCaption());
  fonts_->setWindowFlags(Qt::Widget);
  fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
  colorButton_->setFixedSize(48, 20);
  connect(colorButton_, &QToolButton::clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(color_, this);
    if (chosen.isValid()) SetColor(chosen);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fonts_);
  auto* colorRow = new QHBoxLayout;
  colorRow->addWidget(new QLabel(kColor(), this));
  colorRow->addWidget(colorButton_);
  colorRow->addStretch(1);
  colorRow->addWidget(buttons);
  layout->addLayout(colorRow);
}

void FontColorDialog::SetColor(const QColor& color) {
  color_ = color;
  colorButton_->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
}

bool FontColorDialog::Choose(jobs::FontValues& font) {
  fonts_->setCurrentFont(DisplayFont(font));
  SetColor(DisplayColor(font.color));
  const bool systemColor = (static_cast<quint32>(font.color) >> 24) == 0xFF;
  const QColor shown = color_;
  if (exec() != QDialog::Accepted) return false;
  const QFont chosen = fonts_->currentFont();
  font.family = chosen.family();
  font.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : font.pointSize;
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  font.underline = chosen.underline();
  font.strikeOut = chosen.strikeOut();
  // An untouched system colour stays the system colour, as it is stored.
  if (!systemColor || color_ != shown) font.color = StoredColor(color_);
  return true;
}

}  // namespace vorlanta::gui
