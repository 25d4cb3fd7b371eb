/*
 * Describes recipe steps in words and edits one of them at a time. A step is a variant, and its
 * index is the key that ties everything together: the kind captions, the cases of NewStep and the
 * pages of StepEditor all follow the order of its alternatives. Show copies a step into shown_ and
 * the controls of its page; Step lays the controls' values over a copy of shown_. An edit passes
 * through Changed, which stores the new step in shown_ and then emits Edited. While loading_ is
 * set, Changed does nothing, so that filling the controls does not count as editing.
 */
#include "RecipeSteps.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "dialogs/FontColorDialog.h"

namespace vorlanta::gui {
namespace {

using recipes::RecipeStep;

// Indexed by the variant's index, so a new kind of step needs its caption at the same position as
// its alternative.
QStringList KindCaptions() {
  return {
      QCoreApplication::translate("RecipeSteps", "缩放"), QCoreApplication::translate("RecipeSteps", "剪裁"),
      QCoreApplication::translate("RecipeSteps", "水印"), QCoreApplication::translate("RecipeSteps", "锐化"),
      QCoreApplication::translate("RecipeSteps", "旋转"), QCoreApplication::translate("RecipeSteps", "翻转"),
      QCoreApplication::translate("RecipeSteps", "色彩")};
}
// In the order of recipes::ResizeMode.
QStringList ResizeModeCaptions() {
  // The combo box index is cast straight to the enum and back, so an item out of place would
  // select a different mode from the one it names.
  return {QCoreApplication::translate("RecipeSteps", "适合框内"),
          QCoreApplication::translate("RecipeSteps", "填满框（居中裁剪）"),
          QCoreApplication::translate("RecipeSteps", "框内加边"),
          QCoreApplication::translate("RecipeSteps", "拉伸到框"),
          QCoreApplication::translate("RecipeSteps", "百分比"),
          QCoreApplication::translate("RecipeSteps", "长边"),
          QCoreApplication::translate("RecipeSteps", "短边"),
          QCoreApplication::translate("RecipeSteps", "宽度"),
          QCoreApplication::translate("RecipeSteps", "高度")};
}
QStringList RotateCaptions() {
  // Item i stands for (i + 1) * 90 degrees: the first is 90, the last 270.
  return {QCoreApplication::translate("RecipeSteps", "顺时针旋转 90°"),
          QCoreApplication::translate("RecipeSteps", "旋转 180°"),
          QCoreApplication::translate("RecipeSteps", "顺时针旋转 270°")};
}
QStringList FlipCaptions() {
  return {QCoreApplication::translate("RecipeSteps", "左右翻转"),
          QCoreApplication::translate("RecipeSteps", "上下翻转")};
}
QStringList ColourCaptions() {
  return {QCoreApplication::translate("RecipeSteps", "转换为 sRGB"),
          QCoreApplication::translate("RecipeSteps", "保持原色彩")};
}
// The watermark tab's own words for the same things.
QStringList OriginCaptions() {
  // The first item is the bottom right corner and the second the top left one; Show and Step rely
  // on this.
  return {QCoreApplication::translate("WatermarkTab", "右底点"),
          QCoreApplication::translate("WatermarkTab", "左顶点")};
}

// Upper end of the pixel spin boxes; setValue clamps to a spin box's range instead of failing.
constexpr int kMaxPixels = 100000;
// Must equal the number of step kinds, since the blank page is added right after theirs. Another
// kind moves it up by one.
constexpr int kEmptyPage = 7;  // after the kinds' pages

bool BoxMode(recipes::ResizeMode mode) {
  using M = recipes::ResizeMode;
  // The modes that take both sides from the step's box. Percent also uses two numbers but keeps
  // them in fields of its own.
  return mode == M::Fit || mode == M::Cover || mode == M::Pad || mode == M::Stretch;
}
bool MayEnlarge(recipes::ResizeMode mode) {
  using M = recipes::ResizeMode;
  // Decides only whether the enlarge check box is enabled. Cover, Stretch and Percent leave it
  // greyed, yet its tick is kept and still read by Step.
  return mode == M::Fit || mode == M::Pad || mode == M::LongEdge || mode == M::ShortEdge ||
         mode == M::Width || mode == M::Height;
}

QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  // Setting the range also moves the initial 0 up to the minimum, so a box that starts at 1 never
  // holds 0.
  spin->setRange(minimum, maximum);
  spin->setAccelerated(true);
  return spin;
}

QDoubleSpinBox* DoubleSpin(QWidget* parent, const char* name, double minimum, double maximum, double step) {
  auto* spin = new QDoubleSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(minimum, maximum);
  // Two decimals are needed for the smallest sharpening amount, 0.01, to be shown.
  spin->setDecimals(2);
  spin->setSingleStep(step);
  return spin;
}

QLabel* Label(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // The buddy ties the caption to its field, which lets accessibility tools name the field.
  label->setBuddy(buddy);
  return label;
}

QGridLayout* PageGrid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(2);
  return grid;
}

// A mark's colour as the recipe holds it (0xAARRGGBB) and as the font dialog stores it.
jobs::UiColor ToUiColor(QRgb color) { return StoredColor(QColor::fromRgb(color)); }
// Alpha does not survive the way to the dialog and back: QColor::fromRgb ignores it, and the
// result is made opaque. How far a mark shows through is held in its separate opacity.
QRgb FromUiColor(jobs::UiColor color) { return DisplayColor(ResolvedColor(color)).rgb() | 0xFF000000u; }

// Uses the default locale's decimal sign and at most six significant digits, without trailing
// zeros: 0.5 stays 0.5.
QString Number(double value) { return QLocale().toString(value, 'g', 6); }

}  // namespace

int StepKindCount() { return int(std::variant_size_v<RecipeStep>); }

// value() gives an empty string for a kind outside the list instead of failing.
QString StepKindCaption(int kind) { return KindCaptions().value(kind); }

// The case numbers are the variant's indexes. The default branch serves the colour step and also
// catches a number that names no kind.
RecipeStep NewStep(int kind) {
  switch (kind) {
    case 0: {
      recipes::ResizeStep resize;
      // The box and the edge both get a size, so that switching between box and edge modes finds a
      // usable number in each.
      resize.box = QSize(2048, 2048);
      resize.edge = 2048;
      return resize;
    }
    case 1:
      return recipes::CropStep{};
    case 2: {
      recipes::WatermarkStep mark;
      mark.x = 20;
      mark.y = 20;
      return mark;
    }
    case 3:
      return recipes::SharpenStep{};
    case 4:
      return recipes::RotateStep{};
    case 5:
      return recipes::FlipStep{};
    default:
      return recipes::ColourStep{};
  }
}

// Builds the one-line text for a step, the kind and then its main values. A resize to fit 2048 by
// 2048 gives "缩放：适合框内 2048×2048". Only the numbers that the current resize mode uses are shown.
QString StepSummary(const RecipeStep& step) {
  const QString kind = StepKindCaption(int(step.index()));
  QString values;
  if (const auto* resize = std::get_if<recipes::ResizeStep>(&step)) {
    const QString mode = ResizeModeCaptions().value(int(resize->mode));
    if (BoxMode(resize->mode))
      values = QCoreApplication::translate("RecipeSteps", "%1 %2×%3")
                   .arg(mode)
                   .arg(resize->box.width())
                   .arg(resize->box.height());
    else if (resize->mode == recipes::ResizeMode::Percent)
      values = QCoreApplication::translate("RecipeSteps", "%1 %2%×%3%")
                   .arg(mode)
                   .arg(resize->widthPercent)
                   .arg(resize->heightPercent);
    else
      values = QCoreApplication::translate("RecipeSteps", "%1 %2 像素").arg(mode).arg(resize->edge);
  } else if (const auto* crop = std::get_if<recipes::CropStep>(&step)) {
    const steps::Margins& m = crop->margins;
    values = QCoreApplication::translate("RecipeSteps", "左 %1，上 %2，右 %3，下 %4")
                 .arg(m.left)
                 .arg(m.top)
                 .arg(m.right)
                 .arg(m.bottom);
  } else if (const auto* mark = std::get_if<recipes::WatermarkStep>(&step)) {
    // An empty picture path is what marks a text watermark; Show and Step keep to the same rule.
    // For a picture the folder is left out to keep the line short.
    values = mark->picture.isEmpty() ? mark->text : QFileInfo(mark->picture).fileName();
  } else if (const auto* sharpen = std::get_if<recipes::SharpenStep>(&step)) {
    values = Number(sharpen->amount);
  } else if (const auto* rotate = std::get_if<recipes::RotateStep>(&step)) {
    // 90 gives item 0 and 270 item 2. An angle below 90 gives a negative index, for which value()
    // returns an empty string.
    values = RotateCaptions().value(rotate->degrees / 90 - 1);
  } else if (const auto* flip = std::get_if<recipes::FlipStep>(&step)) {
    values = FlipCaptions().value(flip->horizontal ? 0 : 1);
  } else if (const auto* colour = std::get_if<recipes::ColourStep>(&step)) {
    values = ColourCaptions().value(colour->toSrgb ? 0 : 1);
  }
  // Both texts go in with a single arg call, which does not search what it inserts, so a watermark
  // text containing "%1" appears as typed.
  return QCoreApplication::translate("RecipeSteps", "%1：%2").arg(kind, values);
}

// The pages must be added in the order of the variant's alternatives because Show picks the page
// by the step's index. The connections to Changed come after the pages are built, so their initial
// values raise no edit. They also come after those made inside the pages, and Qt calls slots in
// the order of connection: on a change of resize mode, ResizeModeChanged first loads the new
// mode's numbers, and Changed then reads them. The other way round, a width of 800 pixels would be
// stored as 800 percent.
StepEditor::StepEditor(QWidget* parent) : QStackedWidget(parent) {
  setObjectName("StkRecipeStep");
  addWidget(ResizePage());
  addWidget(CropPage());
  addWidget(MarkPage());
  addWidget(SharpenPage());
  addWidget(ChoicePage(CmbRotate, "CmbRotate", QCoreApplication::translate("RecipeSteps", "角度："),
                       RotateCaptions()));
  addWidget(
      ChoicePage(CmbFlip, "CmbFlip", QCoreApplication::translate("RecipeSteps", "方向："), FlipCaptions()));
  addWidget(ChoicePage(CmbColour, "CmbColour", QCoreApplication::translate("RecipeSteps", "色彩："),
                       ColourCaptions()));
  // The blank page, which lands at index kEmptyPage.
  addWidget(new QWidget(this));
  ShowNone();
  // The whole and the decimal spin boxes have separate valueChanged signals, so each box found is
  // cast to its own type before connecting.
  for (auto* spin : findChildren<QAbstractSpinBox*>()) {
    if (auto* whole = qobject_cast<QSpinBox*>(spin))
      connect(whole, &QSpinBox::valueChanged, this, &StepEditor::Changed);
    if (auto* real = qobject_cast<QDoubleSpinBox*>(spin))
      connect(real, &QDoubleSpinBox::valueChanged, this, &StepEditor::Changed);
  }
  for (auto* combo : findChildren<QComboBox*>())
    connect(combo, &QComboBox::currentIndexChanged, this, &StepEditor::Changed);
  // Catches check boxes and radio buttons. A click on the other watermark kind toggles both of its
  // radio buttons, so one click can emit Edited twice.
  for (auto* box : findChildren<QAbstractButton*>())
    connect(box, &QAbstractButton::toggled, this, &StepEditor::Changed);
  // These two are named instead of searched for, because a search would also find the line edits
  // inside the spin boxes and the read-only font field.
  for (auto* edit : {EdtMarkText, EdtMarkPicture})
    connect(edit, &QLineEdit::textChanged, this, &StepEditor::Changed);
}

QWidget* StepEditor::ResizePage() {
  auto* page = new QWidget(this);
  CmbResizeMode = new QComboBox(page);
  CmbResizeMode->setObjectName("CmbResizeMode");
  CmbResizeMode->addItems(ResizeModeCaptions());
  SpnResizeWidth = Spin(page, "SpnResizeWidth", 1, kMaxPixels);
  SpnResizeHeight = Spin(page, "SpnResizeHeight", 1, kMaxPixels);
  // Both labels start empty; ResizeModeChanged gives them the words that suit the mode.
  resizeFirstLabel_ = Label(QString(), SpnResizeWidth, page);
  resizeSecondLabel_ = Label(QString(), SpnResizeHeight, page);
  ChkResizeEnlarge = new QCheckBox(QCoreApplication::translate("RecipeSteps", "允许放大"), page);
  ChkResizeEnlarge->setObjectName("ChkResizeEnlarge");
  FrmResizeColor = new ClickFrame(page);
  FrmResizeColor->setObjectName("FrmResizeColor");
  FrmResizeColor->setFrameShape(QFrame::Box);
  FrmResizeColor->setAutoFillBackground(true);
  FrmResizeColor->setCursor(Qt::PointingHandCursor);
  FrmResizeColor->setToolTip(QCoreApplication::translate("RecipeSteps", "选择背景色"));
  FrmResizeColor->setAccessibleName(QCoreApplication::translate("RecipeSteps", "选择背景色"));
  FrmResizeColor->setFixedSize(36, 16);
  padLabel_ = new QLabel(QCoreApplication::translate("RecipeSteps", "背景色："), page);
  ChkResizeFast = new QCheckBox(QCoreApplication::translate("JobTab", "快速创建"), page);
  ChkResizeFast->setObjectName("ChkResizeFast");

  QGridLayout* grid = PageGrid(page);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "方式："), CmbResizeMode, page), 0, 0);
  grid->addWidget(CmbResizeMode, 0, 1, 1, 3);
  grid->addWidget(resizeFirstLabel_, 1, 0);
  grid->addWidget(SpnResizeWidth, 1, 1);
  grid->addWidget(resizeSecondLabel_, 1, 2);
  grid->addWidget(SpnResizeHeight, 1, 3);
  grid->addWidget(ChkResizeEnlarge, 2, 0, 1, 2);
  auto* pad = new QHBoxLayout;
  pad->addWidget(padLabel_);
  pad->addWidget(FrmResizeColor);
  pad->addStretch(1);
  grid->addLayout(pad, 2, 2, 1, 2);
  grid->addWidget(ChkResizeFast, 3, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(4, 1);

  // Connected after the items were added, so filling the combo box does not run the handler. Show
  // calls it before the page first appears.
  connect(CmbResizeMode, &QComboBox::currentIndexChanged, this, &StepEditor::ResizeModeChanged);
  connect(FrmResizeColor, &ClickFrame::Clicked, this, [this] {
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(padColor_), window(),
                                                 QCoreApplication::translate("RecipeSteps", "选择背景色"));
    // A cancelled dialog returns an invalid colour, and the step stays as it is.
    if (!chosen.isValid()) return;
    SetPadColor(chosen.rgb());
    // The swatch has no signal for a new colour, so the edit is reported by hand.
    Changed();
  });
  SetPadColor(padColor_);
  return page;
}

// Each margin is limited on its own; their sums are not compared with any picture size, which the
// editor does not know.
QWidget* StepEditor::CropPage() {
  auto* page = new QWidget(this);
  SpnCropLeft = Spin(page, "SpnCropLeft", 0, kMaxPixels);
  SpnCropTop = Spin(page, "SpnCropTop", 0, kMaxPixels);
  SpnCropRight = Spin(page, "SpnCropRight", 0, kMaxPixels);
  SpnCropBottom = Spin(page, "SpnCropBottom", 0, kMaxPixels);
  QGridLayout* grid = PageGrid(page);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "左边距："), SpnCropLeft, page), 0, 0);
  grid->addWidget(SpnCropLeft, 0, 1);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "上边距："), SpnCropTop, page), 0, 2);
  grid->addWidget(SpnCropTop, 0, 3);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "右边距："), SpnCropRight, page), 1, 0);
  grid->addWidget(SpnCropRight, 1, 1);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "下边距："), SpnCropBottom, page), 1, 2);
  grid->addWidget(SpnCropBottom, 1, 3);
  grid->addWidget(new QLabel(QCoreApplication::translate("CropTab", "单位：像素"), page), 2, 0, 1, 4,
                  Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(3, 1);
  return page;
}

QWidget* StepEditor::MarkPage() {
  auto* page = new QWidget(this);
  CmbMarkOrigin = new QComboBox(page);
  CmbMarkOrigin->setObjectName("CmbMarkOrigin");
  CmbMarkOrigin->addItems(OriginCaptions());
  SpnMarkX = Spin(page, "SpnMarkX", 0, kMaxPixels);
  SpnMarkY = Spin(page, "SpnMarkY", 0, kMaxPixels);
  // Starts at 1, so a mark cannot be made fully transparent here.
  SpnMarkOpacity = Spin(page, "SpnMarkOpacity", 1, 100);
  SpnMarkMinWidth = Spin(page, "SpnMarkMinWidth", 0, kMaxPixels);
  SpnMarkMinWidth->setToolTip(QCoreApplication::translate("RecipeSteps", "宽度小于此值的图片不加水印"));
  RbMarkText = new QRadioButton(QCoreApplication::translate("RecipeSteps", "文字"), page);
  RbMarkText->setObjectName("RbMarkText");
  RbMarkPicture = new QRadioButton(QCoreApplication::translate("RecipeSteps", "图片"), page);
  RbMarkPicture->setObjectName("RbMarkPicture");
  EdtMarkText = new QLineEdit(page);
  EdtMarkText->setObjectName("EdtMarkText");
  EdtMarkPicture = new QLineEdit(page);
  EdtMarkPicture->setObjectName("EdtMarkPicture");
  BtnMarkPicture = SmallButton("BtnMarkPicture", page);
  EdtMarkFont = new QLineEdit(page);
  EdtMarkFont->setObjectName("EdtMarkFont");
  EdtMarkFont->setReadOnly(true);
  BtnMarkFont = SmallButton("BtnMarkFont", page);

  for (QSpinBox* spin : {SpnMarkX, SpnMarkY, SpnMarkMinWidth}) spin->setFixedWidth(56);
  SpnMarkOpacity->setFixedWidth(48);
  QGridLayout* grid = PageGrid(page);
  auto* anchor = new QHBoxLayout;
  anchor->addWidget(CmbMarkOrigin, 1);
  anchor->addWidget(Label(QCoreApplication::translate("RecipeSteps", "X："), SpnMarkX, page));
  anchor->addWidget(SpnMarkX);
  anchor->addWidget(Label(QCoreApplication::translate("RecipeSteps", "Y："), SpnMarkY, page));
  anchor->addWidget(SpnMarkY);
  grid->addLayout(anchor, 0, 0, 1, 3);
  auto* modes = new QHBoxLayout;
  modes->addWidget(
      Label(QCoreApplication::translate("WatermarkTab", "不透明度%   ").trimmed(), SpnMarkOpacity, page));
  modes->addWidget(SpnMarkOpacity);
  modes->addWidget(RbMarkText);
  modes->addWidget(RbMarkPicture);
  modes->addStretch(1);
  grid->addLayout(modes, 1, 0, 1, 3);
  auto* content = new QHBoxLayout;  // the text and the picture share this place
  content->setSpacing(0);
  content->addWidget(EdtMarkText, 1);
  content->addWidget(EdtMarkPicture, 1);
  content->addWidget(BtnMarkPicture);
  grid->addLayout(content, 2, 0, 1, 3);
  auto* last = new QHBoxLayout;
  last->setSpacing(0);
  last->addWidget(EdtMarkFont, 1);  // the text's font: hidden for a picture
  last->addWidget(BtnMarkFont);
  last->addSpacing(4);
  // Takes up the free width once the font edit is hidden, which keeps the minimum width at the
  // right end of the row. While the edit is visible, its stretch of 1 claims that width.
  last->addStretch(0);
  last->addWidget(Label(QCoreApplication::translate("RecipeSteps", "最小宽度："), SpnMarkMinWidth, page));
  last->addWidget(SpnMarkMinWidth);
  grid->addLayout(last, 3, 0, 1, 3);
  grid->setRowStretch(4, 1);

  // Listening to one button is enough: the two share a parent and exclude each other, so any
  // switch toggles this one too.
  connect(RbMarkText, &QRadioButton::toggled, this, &StepEditor::MarkModeChanged);
  connect(BtnMarkPicture, &QToolButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(window(), QString(), EdtMarkPicture->text());
    // setText emits textChanged, which reaches Changed, so no call is needed here. Cancelling
    // gives an empty path and keeps the old one.
    if (!path.isEmpty()) EdtMarkPicture->setText(path);
  });
  connect(BtnMarkFont, &QToolButton::clicked, this, [this] {
    // Made at the first press and then kept, with the editor as its parent.
    if (!fontDialog_) fontDialog_ = new FontColorDialog(this);
    // The dialog works on a copy, so cancelling leaves markFont_ untouched.
    jobs::FontValues chosen = markFont_;
    if (!fontDialog_->Choose(chosen)) return;
    SetMarkFont(chosen);
    // The font edit is not among those connected to Changed, so the edit is reported by hand.
    Changed();
  });
  // Comes after the connection above on purpose: the toggle runs MarkModeChanged, which hides the
  // picture's controls.
  RbMarkText->setChecked(true);
  return page;
}

QWidget* StepEditor::SharpenPage() {
  auto* page = new QWidget(this);
  SpnSharpenAmount = DoubleSpin(page, "SpnSharpenAmount", 0.01, 10, 0.1);
  SpnSharpenRadius = DoubleSpin(page, "SpnSharpenRadius", 0.1, 100, 0.1);
  SpnSharpenRadius->setSuffix(QCoreApplication::translate("RecipeSteps", " 像素"));
  SpnSharpenThreshold = Spin(page, "SpnSharpenThreshold", 0, 255);
  QGridLayout* grid = PageGrid(page);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "数量："), SpnSharpenAmount, page), 0, 0);
  grid->addWidget(SpnSharpenAmount, 0, 1);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "半径："), SpnSharpenRadius, page), 1, 0);
  grid->addWidget(SpnSharpenRadius, 1, 1);
  grid->addWidget(Label(QCoreApplication::translate("RecipeSteps", "阈值："), SpnSharpenThreshold, page), 2,
                  0);
  grid->addWidget(SpnSharpenThreshold, 2, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(3, 1);
  return page;
}

// The page for a kind with a single choice. combo is a reference to the member pointer and is set
// here, so the member is valid as soon as the page is made.
QWidget* StepEditor::ChoicePage(QComboBox*& combo, const char* name, const QString& caption,
                                const QStringList& items) {
  auto* page = new QWidget(this);
  combo = new QComboBox(page);
  combo->setObjectName(name);
  combo->addItems(items);
  QGridLayout* grid = PageGrid(page);
  grid->addWidget(Label(caption, combo, page), 0, 0);
  grid->addWidget(combo, 0, 1);
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(1, 1);
  return page;
}

// Only the page changes: shown_ is kept, and Step goes on returning the step shown last.
void StepEditor::ShowNone() { setCurrentIndex(kEmptyPage); }

// Fills the page of the step's kind and then brings it to the front, so the user does not see the
// previous step's values on it.
void StepEditor::Show(const RecipeStep& step) {
  // The setters below emit change signals. Without this flag the first one would make Changed read
  // a half-filled page and store the mixture in shown_.
  loading_ = true;
  // Has to come before the controls are filled, as ResizeModeChanged takes its numbers from
  // shown_.
  shown_ = step;
  if (const auto* resize = std::get_if<recipes::ResizeStep>(&step)) {
    CmbResizeMode->setCurrentIndex(int(resize->mode));
    // Called directly because the combo box stays silent when the index is already right, while
    // the numbers may still belong to another step.
    ResizeModeChanged();
    ChkResizeEnlarge->setChecked(resize->enlarge);
    SetPadColor(resize->color);
    ChkResizeFast->setChecked(resize->fast);
  } else if (const auto* crop = std::get_if<recipes::CropStep>(&step)) {
    SpnCropLeft->setValue(crop->margins.left);
    SpnCropTop->setValue(crop->margins.top);
    SpnCropRight->setValue(crop->margins.right);
    SpnCropBottom->setValue(crop->margins.bottom);
  } else if (const auto* mark = std::get_if<recipes::WatermarkStep>(&step)) {
    CmbMarkOrigin->setCurrentIndex(mark->origin == recipes::Corner::TopLeft ? 1 : 0);
    // The spin box holds whole pixels, so 12.5 is shown as 13; Step knows how to keep the
    // fraction.
    SpnMarkX->setValue(int(std::lround(mark->x)));
    SpnMarkY->setValue(int(std::lround(mark->y)));
    SpnMarkOpacity->setValue(mark->opacity);
    SpnMarkMinWidth->setValue(mark->minWidth);
    (mark->picture.isEmpty() ? RbMarkText : RbMarkPicture)->setChecked(true);
    // The radio button signals only a real change, so the visible controls are settled here in
    // either case.
    MarkModeChanged();
    EdtMarkText->setText(mark->text);
    EdtMarkPicture->setText(mark->picture);
    jobs::FontValues font;
    font.family = mark->family;
    font.pointSize = mark->size;
    font.color = ToUiColor(mark->color);
    font.bold = mark->bold;
    font.italic = mark->italic;
    font.underline = mark->underline;
    font.strikeOut = mark->strikeOut;
    SetMarkFont(font);
  } else if (const auto* sharpen = std::get_if<recipes::SharpenStep>(&step)) {
    SpnSharpenAmount->setValue(sharpen->amount);
    SpnSharpenRadius->setValue(sharpen->radius);
    SpnSharpenThreshold->setValue(sharpen->threshold);
  } else if (const auto* rotate = std::get_if<recipes::RotateStep>(&step)) {
    // Angles outside the list fall on its nearest end: 0 gives -1 and becomes item 0, 360 gives 3
    // and becomes item 2.
    CmbRotate->setCurrentIndex(qBound(0, rotate->degrees / 90 - 1, 2));
  } else if (const auto* flip = std::get_if<recipes::FlipStep>(&step)) {
    CmbFlip->setCurrentIndex(flip->horizontal ? 0 : 1);
  } else if (const auto* colour = std::get_if<recipes::ColourStep>(&step)) {
    CmbColour->setCurrentIndex(colour->toSrgb ? 0 : 1);
  }
  setCurrentIndex(int(step.index()));
  loading_ = false;
}

// Starts from a copy of shown_ instead of a new step, so whatever the controls do not cover keeps
// its value. The kind also comes from shown_, not from the visible page.
RecipeStep StepEditor::Step() const {
  RecipeStep step = shown_;
  if (auto* resize = std::get_if<recipes::ResizeStep>(&step)) {
    resize->mode = recipes::ResizeMode(CmbResizeMode->currentIndex());
    // Only the fields of the current mode are written. With a box of 800 by 600, changing to 50
    // percent leaves the box in the step, and changing back shows 800 and 600 again.
    if (BoxMode(resize->mode)) {
      resize->box = QSize(SpnResizeWidth->value(), SpnResizeHeight->value());
    } else if (resize->mode == recipes::ResizeMode::Percent) {
      resize->widthPercent = SpnResizeWidth->value();
      resize->heightPercent = SpnResizeHeight->value();
    } else {
      resize->edge = SpnResizeWidth->value();
    }
    resize->enlarge = ChkResizeEnlarge->isChecked();
    resize->color = padColor_;
    resize->fast = ChkResizeFast->isChecked();
  } else if (auto* crop = std::get_if<recipes::CropStep>(&step)) {
    crop->margins.left = SpnCropLeft->value();
    crop->margins.top = SpnCropTop->value();
    crop->margins.right = SpnCropRight->value();
    crop->margins.bottom = SpnCropBottom->value();
  } else if (auto* mark = std::get_if<recipes::WatermarkStep>(&step)) {
    mark->origin =
        CmbMarkOrigin->currentIndex() == 1 ? recipes::Corner::TopLeft : recipes::Corner::BottomRight;
    // A fraction the spin box cannot show stays as the file gave it until the value is changed.
    if (SpnMarkX->value() != int(std::lround(mark->x))) mark->x = SpnMarkX->value();
    // A stored 12.5 is shown as 13, which equals its rounded value, so 12.5 stays. Once the user
    // picks 14, 14 is stored.
    if (SpnMarkY->value() != int(std::lround(mark->y))) mark->y = SpnMarkY->value();
    mark->opacity = SpnMarkOpacity->value();
    mark->minWidth = SpnMarkMinWidth->value();
    const bool text = RbMarkText->isChecked();
    // The content not in use is emptied, since the picture path alone tells the two kinds of mark
    // apart. Its text remains in the hidden edit until the next Show.
    mark->text = text ? EdtMarkText->text() : QString();
    mark->picture = text ? QString() : EdtMarkPicture->text();
    mark->family = markFont_.family;
    mark->size = markFont_.pointSize;
    mark->color = FromUiColor(markFont_.color);
    mark->bold = markFont_.bold;
    mark->italic = markFont_.italic;
    mark->underline = markFont_.underline;
    mark->strikeOut = markFont_.strikeOut;
  } else if (auto* sharpen = std::get_if<recipes::SharpenStep>(&step)) {
    sharpen->amount = SpnSharpenAmount->value();
    sharpen->radius = SpnSharpenRadius->value();
    sharpen->threshold = SpnSharpenThreshold->value();
  } else if (auto* rotate = std::get_if<recipes::RotateStep>(&step)) {
    // The reverse of the index in Show: item 1 becomes 180.
    rotate->degrees = (CmbRotate->currentIndex() + 1) * 90;
  } else if (auto* flip = std::get_if<recipes::FlipStep>(&step)) {
    flip->horizontal = CmbFlip->currentIndex() == 0;
  } else if (auto* colour = std::get_if<recipes::ColourStep>(&step)) {
    colour->toSrgb = CmbColour->currentIndex() == 0;
  }
  return step;
}

// The two spin boxes hold the box's sides, the percentages, or (the first alone) a side's length.
void StepEditor::ResizeModeChanged() {
  const auto mode = recipes::ResizeMode(CmbResizeMode->currentIndex());
  const auto* resize = std::get_if<recipes::ResizeStep>(&shown_);
  // The old value is remembered because Show calls this with loading_ already set. Ending with a
  // plain false would let the rest of Show's loading count as edits.
  const bool wasLoading = std::exchange(loading_, true);
  const bool percent = mode == recipes::ResizeMode::Percent;
  const bool box = BoxMode(mode);
  const QString unit = percent ? QStringLiteral("%") : QString();
  SpnResizeWidth->setSuffix(unit);
  SpnResizeHeight->setSuffix(unit);
  // Reads the numbers last stored for the new mode. When the step shown is of another kind, the
  // spin boxes keep what they hold.
  if (resize) {
    if (box) {
      SpnResizeWidth->setValue(resize->box.width());
      SpnResizeHeight->setValue(resize->box.height());
    } else if (percent) {
      SpnResizeWidth->setValue(resize->widthPercent);
      SpnResizeHeight->setValue(resize->heightPercent);
    } else {
      // Only the first spin box is used for an edge length; the second is hidden below.
      SpnResizeWidth->setValue(resize->edge);
    }
  }
  resizeFirstLabel_->setText(box || percent ? QCoreApplication::translate("RecipeSteps", "宽：")
                                            : QCoreApplication::translate("RecipeSteps", "长度："));
  resizeSecondLabel_->setText(QCoreApplication::translate("RecipeSteps", "高："));
  resizeSecondLabel_->setVisible(box || percent);
  SpnResizeHeight->setVisible(box || percent);
  ChkResizeEnlarge->setEnabled(MayEnlarge(mode));
  const bool pad = mode == recipes::ResizeMode::Pad;
  padLabel_->setVisible(pad);
  FrmResizeColor->setVisible(pad);
  loading_ = wasLoading;
}

// Hides the controls of the kind not chosen without clearing them, so switching back and forth
// does not lose what was typed.
void StepEditor::MarkModeChanged() {
  const bool text = RbMarkText->isChecked();
  EdtMarkText->setVisible(text);
  EdtMarkFont->setVisible(text);
  BtnMarkFont->setVisible(text);
  EdtMarkPicture->setVisible(!text);
  BtnMarkPicture->setVisible(!text);
}

void StepEditor::SetPadColor(QRgb color) {
  // The background is kept opaque whatever alpha the step's colour had.
  padColor_ = color | 0xFF000000u;
  FrmResizeColor->SetColor(padColor_);
}

void StepEditor::SetMarkFont(const jobs::FontValues& font) {
  // markFont_ is what Step reads; the edit merely displays it. Callers outside loading have to
  // report the change themselves.
  markFont_ = font;
  ShowFont(*EdtMarkFont, font, *EdtMarkText);
}

void StepEditor::Changed() {
  if (loading_) return;
  // The values just edited become the step's, so that a mode's other values come back as they were.
  shown_ = Step();
  // Emitted after shown_ is updated, so a receiver that asks for Step gets the edited values.
  emit Edited();
}

}  // namespace vorlanta::gui
