/*
 * Builds the controls of the watermark tab, turns what they hold into the values of a watermark
 * job and keeps them in the settings file. The constructor fills the controls from default job
 * values, lays them out and connects the signals last. Values() reads the controls back and
 * BtnWaterMarkClick hands the result to StartJob. The font is the exception: font_ holds it and an
 * edit merely describes it, so changes go through SetWatermarkFont. Code that sets the origin or
 * the mode must afterwards call CmbOriginChange or RbImgWatermarkClick, because the connected
 * signals answer to the user alone.
 */
#include "WatermarkTab.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>

#include "TabLayout.h"
#include "common/Pictures.h"
#include "dialogs/FontColorDialog.h"

namespace vorlanta::gui {
namespace {

// The captions are functions, not constants, so that translate() runs when the tab is built and a
// translator may already be installed. A constant at namespace scope would be filled before main()
// starts.
QString kCaption() { return QCoreApplication::translate("WatermarkTab", "-水印标签设置规则-"); }
// The order is a contract: index 1 is the top left corner in Values(), the constructor uses the
// origin's enum number as the index, and Save writes the index to the settings file. Reordering
// the entries would change the meaning of stored settings.
QStringList kOrigins() {
  return {QCoreApplication::translate("WatermarkTab", "右底点"),
          QCoreApplication::translate("WatermarkTab", "左顶点")};
}
QString kLegendHint() { return QCoreApplication::translate("WatermarkTab", "图例"); }
QString kX() { return QCoreApplication::translate("WatermarkTab", "标签X值："); }
QString kY() { return QCoreApplication::translate("WatermarkTab", "Y值："); }
QString kPixels() { return QCoreApplication::translate("WatermarkTab", "像素"); }
QString kOpacity() { return QCoreApplication::translate("WatermarkTab", "不透明度%   "); }
QString kTextMode() { return QCoreApplication::translate("WatermarkTab", "文字水印"); }
QString kPictureMode() { return QCoreApplication::translate("WatermarkTab", "图片水印"); }
QString kText() { return QCoreApplication::translate("WatermarkTab", "水印标签："); }
QString kFont() { return QCoreApplication::translate("WatermarkTab", "标签字体："); }
QString kPicture() { return QCoreApplication::translate("WatermarkTab", "水印图片："); }
QString kSavePath() { return QCoreApplication::translate("WatermarkTab", "新图存放路径：   "); }
QString kMinWidthBefore() { return QCoreApplication::translate("WatermarkTab", "图片宽度小于："); }
QString kMinWidthAfter() { return QCoreApplication::translate("WatermarkTab", "像素时不处理跳过"); }
QString kStart() { return QCoreApplication::translate("WatermarkTab", "创建水印标签(&C)"); }
const QString kPictureFilter =
    QStringLiteral("*.bmp;*.jpg;*.jpeg;*.png*.tif;*.gif (*.bmp *.jpg *.jpeg *.png *.tif *.gif)");

}  // namespace

// The base class is complete before the member affix is built, so RulesBox() can already be called
// in the initializer list.
WatermarkTab::WatermarkTab(QWidget* parent)
    : JobTab({"TabSheet7", "GroupBox20", "GroupBox21", "GroupBox22", "MmWaterMark"}, kCaption(), 409, 129,
             parent),
      affix("CmbXFixWatermark", "EdtWatermarkPrefix", jobs::WatermarkValues().output.affix, RulesBox()) {
  // Load falls back on the same default-constructed values, so a new tab and one loaded from a
  // file without entries start alike.
  const jobs::WatermarkValues design;
  QGroupBox* box = RulesBox();
  CmbOrigin = new QComboBox(box);
  CmbOrigin->setObjectName("CmbOrigin");
  CmbOrigin->addItems(kOrigins());
  CmbOrigin->setCurrentIndex(static_cast<int>(design.origin));
  ImgPoint = new QLabel(box);
  ImgPoint->setObjectName("ImgPoint");
  ImgPoint->setToolTip(kLegendHint());
  ImgPoint->setFixedSize(53, 47);
  EdtWatermarkX = new LabeledEdit("EdtWatermarkX", kX(), box);
  EdtWatermarkY = new LabeledEdit("EdtWatermarkY", kY(), box);
  EdtWatermarkX->setText(design.x);
  EdtWatermarkY->setText(design.y);
  pixelLabel = new QLabel(kPixels(), box);
  EdtWatermarkOpacity = new LabeledEdit("EdtWatermarkOpacity", kOpacity(), box);
  EdtWatermarkOpacity->setMaxLength(3);
  EdtWatermarkOpacity->setText(design.opacity);
  RbText = new QRadioButton(kTextMode(), box);
  RbText->setObjectName("RbText");
  RbImgWatermark = new QRadioButton(kPictureMode(), box);
  RbImgWatermark->setObjectName("RbImgWatermark");
  EdtWatermark = new LabeledEdit("EdtWatermark", kText(), box);
  EdtWatermark->setText(design.text);
  EdtWatermarkFont = new LabeledEdit("EdtWatermarkFont", kFont(), box);
  // Read-only, because the text is only a description of font_; anything typed here would not
  // reach Values().
  EdtWatermarkFont->setReadOnly(true);
  BtnWatermarkFont = SmallButton("BtnWatermarkFont", box);
  // The button's own font is copied and changed, so family and size stay and only the weight
  // differs.
  QFont bold = BtnWatermarkFont->font();
  bold.setBold(true);
  BtnWatermarkFont->setFont(bold);
  EdtWatermarkPic = new LabeledEdit("EdtWatermarkPic", kPicture(), box);
  EdtWatermarkPic->setReadOnly(true);
  // The edit takes no typing, but its key presses still arrive in eventFilter, which opens the
  // file dialog for them.
  EdtWatermarkPic->installEventFilter(this);
  BtnWatermarkPicPath = SmallButton("BtnWatermarkPicPath", box);
  output = new OutputRow({"EdtWatermarkSave", "BtnWatermarkPath", "MnuWatermark", "MenuItem7", "MenuItem8"},
                         kSavePath(), box);
  // The output row and the affix row own the logic of their controls; these pointers are shortcuts
  // to the same widgets, so that Load, Save and FieldControl can reach them directly.
  EdtWatermarkSave = output->Edit();
  CmbXFixWatermark = affix.Combo();
  EdtWatermarkPrefix = affix.Edit();
  EdtMinWidth = new QLineEdit(design.minWidth, box);
  EdtMinWidth->setObjectName("EdtMinWidth");
  // The casts give the braced list a single element type; without them LabeledEdit* and QLineEdit*
  // would not deduce to one.
  for (QLineEdit* edit : {static_cast<QLineEdit*>(EdtWatermarkX), static_cast<QLineEdit*>(EdtWatermarkY),
                          static_cast<QLineEdit*>(EdtWatermarkOpacity), EdtMinWidth})
    InstallDigitFilter(edit);
  FontDialog1 = new FontColorDialog(this);

  QVBoxLayout* rows = RulesLayout(box);
  rows->setSpacing(3);
  QHBoxLayout* top = AddRow(rows);
  auto* topLeft = new QVBoxLayout;
  topLeft->setSpacing(3);
  top->addLayout(topLeft, 1);
  top->addWidget(ImgPoint, 0, Qt::AlignTop);
  auto* anchorRow = new QHBoxLayout;
  anchorRow->addWidget(CmbOrigin);
  AddEdit(anchorRow, EdtWatermarkX, 40);
  AddEdit(anchorRow, EdtWatermarkY, 40);
  anchorRow->addWidget(pixelLabel);
  anchorRow->addStretch(1);
  topLeft->addLayout(anchorRow);
  auto* modeRow = new QHBoxLayout;
  AddEdit(modeRow, EdtWatermarkOpacity, 36);
  modeRow->addSpacing(8);
  modeRow->addWidget(RbText);
  modeRow->addWidget(RbImgWatermark);
  modeRow->addStretch(1);
  topLeft->addLayout(modeRow);
  QHBoxLayout* content = AddRow(rows);  // text and picture share this place
  AddEdit(content, EdtWatermark);
  AddEdit(content, EdtWatermarkPic);
  content->addWidget(BtnWatermarkPicPath);
  QHBoxLayout* fontRow = AddRow(rows);
  AddEdit(fontRow, EdtWatermarkFont);
  fontRow->addWidget(BtnWatermarkFont);
  AddOutputRow(rows, *output);
  AddAffixRow(rows, affix);
  QHBoxLayout* minRow = AddRow(rows);
  // The two labels enclose the edit, so that the row reads as one sentence: pictures narrower than
  // this many pixels are skipped.
  minRow->addWidget(new QLabel(kMinWidthBefore(), box));
  EdtMinWidth->setFixedWidth(44);
  minRow->addWidget(EdtMinWidth);
  minRow->addWidget(new QLabel(kMinWidthAfter(), box));
  minRow->addStretch(1);
  rows->addStretch(1);

  BtnWaterMark = AddStartButton("BtnWaterMark", kStart());
  // Index 1 puts the stretch behind the first item of the button box. The cast is unchecked and
  // needs that box to have a QVBoxLayout.
  static_cast<QVBoxLayout*>(ButtonBox()->layout())->insertStretch(1, 1);
  MmWaterMark = ResultLog();

  // From here the display is brought in line with the defaults by hand. SetWatermarkFont also
  // gives font_ its first real value, which Values() and Save depend on.
  SetWatermarkFont(design.font);
  CmbOriginChange();
  (design.textMode ? RbText : RbImgWatermark)->setChecked(true);
  // Must follow setChecked, since the handler reads RbText to decide which controls to show.
  RbImgWatermarkClick();

  // activated and clicked are not emitted by setCurrentIndex or setChecked, so neither the
  // constructor nor Load sets off these handlers; both call them explicitly.
  connect(CmbOrigin, &QComboBox::activated, this, &WatermarkTab::CmbOriginChange);
  connect(RbText, &QRadioButton::clicked, this, &WatermarkTab::RbImgWatermarkClick);
  connect(RbImgWatermark, &QRadioButton::clicked, this, &WatermarkTab::RbImgWatermarkClick);
  connect(BtnWatermarkFont, &QToolButton::clicked, this, &WatermarkTab::BtnWatermarkFontClick);
  connect(BtnWatermarkPicPath, &QToolButton::clicked, this, &WatermarkTab::BtnWatermarkPicPathClick);
  connect(BtnWaterMark, &QPushButton::clicked, this, &WatermarkTab::BtnWaterMarkClick);
  OrderFocusByRows();
}

void WatermarkTab::SetHost(JobHost* host) {
  JobTab::SetHost(host);
  output->SetHost(host);
}

// The numbers are passed on as the text that was typed; nothing is parsed or refused here. Both
// the text and the picture path are filled in whatever the mode, and textMode tells which one
// counts.
jobs::WatermarkValues WatermarkTab::Values() const {
  jobs::WatermarkValues values;
  // Every index other than 1 gives BottomRight, including the -1 of a combo box with no selection.
  values.origin = CmbOrigin->currentIndex() == 1 ? jobs::Origin::TopLeft : jobs::Origin::BottomRight;
  values.x = EdtWatermarkX->text();
  values.y = EdtWatermarkY->text();
  values.opacity = EdtWatermarkOpacity->text();
  values.textMode = RbText->isChecked();
  values.text = EdtWatermark->text();
  values.font = font_;
  // Only the copy gets the resolved colour. font_ keeps the colour as it was stored, and Save
  // writes that one back.
  values.font.color = ResolvedColor(font_.color);
  values.picture = EdtWatermarkPic->text();
  values.minWidth = EdtMinWidth->text();
  values.output = ReadOutput(*output, affix);
  return values;
}

// Keeps font_ and the edit that describes it in step; setting font_ alone would leave the old
// description on display.
void WatermarkTab::SetWatermarkFont(const jobs::FontValues& font) {
  font_ = font;
  ShowFont(*EdtWatermarkFont, font, *EdtWatermark);
}

void WatermarkTab::CmbOriginChange() {
  ImgPoint->clear();
  ImgPoint->setPixmap(LegendPixmap(CmbOrigin->currentIndex()));
}

// Serves both radio buttons. Reading RbText is enough, as radio buttons with the same parent
// exclude each other. In text mode the text edit, the font edit and the font button show, and the
// picture edit and its button hide. Hidden controls keep their contents, so switching back and
// forth loses nothing.
void WatermarkTab::RbImgWatermarkClick() {
  const bool text = RbText->isChecked();
  EdtWatermark->setVisible(text);
  EdtWatermarkFont->setVisible(text);
  BtnWatermarkFont->setVisible(text);
  EdtWatermarkPic->setVisible(!text);
  BtnWatermarkPicPath->setVisible(!text);
}

// The dialog starts from the font it returned last, not from the edit's font.
void WatermarkTab::BtnWatermarkFontClick() {
  jobs::FontValues chosen = dialogFont_;
  // When Choose returns false, font_ and dialogFont_ both stay as they were.
  if (!FontDialog1->Choose(chosen)) return;
  // Stored before the charset is replaced, so dialogFont_ stays exactly what the dialog returned.
  dialogFont_ = chosen;
  chosen.charset = font_.charset;  // Qt has no character sets: the stored one is kept
  SetWatermarkFont(chosen);
}

void WatermarkTab::BtnWatermarkPicPathClick() {
  const QString path = QFileDialog::getOpenFileName(window(), QString(), QString(), kPictureFilter);
  // A cancelled file dialog returns an empty string, and the earlier path then stays.
  if (!path.isEmpty()) EdtWatermarkPic->setText(path);
}

// Any key typed into the picture path edit opens the file dialog. Keys that type no character
// (arrows, Home, End, modifiers) only move through the path, and Tab moves the focus on.
bool WatermarkTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EdtWatermarkPic && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tab has to be named here because its key event does carry text, a tab character, and would
    // otherwise open the dialog and trap the focus.
    const bool navigation = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!navigation && !key->text().isEmpty()) {
      BtnWatermarkPicPathClick();
      // Returning true ends the event here, so the edit does not handle the key as well.
      return true;
    }
  }
  return JobTab::eventFilter(watched, event);
}

void WatermarkTab::BtnWaterMarkClick() {
  // When StopIfRunning() returns true the click is used up and no new job starts.
  if (StopIfRunning()) return;
  // An empty or refused opacity reads "100" again; what was typed meanwhile stays.
  const QString opacity = EdtWatermarkOpacity->text();
  StartJob<jobs::WatermarkValues>(Values(), &jobs::RunWatermarkJob,
                                  [this, opacity](const jobs::WatermarkValues& v) {
                                    // The comparison is with the opacity at the time of the click.
                                    // If "" was sent and "100" comes back, the edit is set to
                                    // "100"; if "50" comes back for "50", the edit is left alone
                                    // even if it reads "60" by then.
                                    if (v.opacity != opacity) EdtWatermarkOpacity->setText(v.opacity);
                                  });
}

void WatermarkTab::Load(const settings::IniFile& ini) {
  const jobs::WatermarkValues d;
  EdtWatermark->setText(ini.ReadString("Watermark", "Text", d.text));
  jobs::FontValues font;
  font.pointSize = ini.ReadInteger("Watermark", "Fontsize", d.font.pointSize);
  font.family = ini.ReadString("Watermark", "FontName", d.font.family);
  // Keeps the low byte, so the charset lies between 0 and 255 whatever the file says: 134 stays
  // 134, 256 becomes 0 and -1 becomes 255.
  font.charset = ini.ReadInteger("Watermark", "FontCharset", d.font.charset) & 0xFF;
  font.color = ini.ReadInteger("Watermark", "FontColor", d.font.color);
  font.bold = ini.ReadBool("Watermark", "FontBold", d.font.bold);
  font.italic = ini.ReadBool("Watermark", "FontItalic", d.font.italic);
  font.underline = ini.ReadBool("Watermark", "FontUnderline", d.font.underline);
  font.strikeOut = ini.ReadBool("Watermark", "FontStrikeOut", d.font.strikeOut);
  EdtWatermarkX->setText(ini.ReadString("Watermark", "WatermarkX", d.x));
  EdtWatermarkY->setText(ini.ReadString("Watermark", "WatermarkY", d.y));
  EdtWatermarkOpacity->setText(ini.ReadString("Watermark", "Opacity", d.opacity));
  EdtWatermarkPrefix->setText(ini.ReadString("Watermark", "FileNamePrefix", d.output.affix));
  // The font is read completely into a local value first and then set in one step, so its
  // description is made from all the entries together.
  SetWatermarkFont(font);
  const bool text = ini.ReadBool("Watermark", "RbText", d.textMode);
  // One stored flag drives both buttons, the second with its inverse. The visible controls are
  // switched by hand wherever LoadRadio returns true, since setting a button from code emits no
  // clicked signal.
  if (LoadRadio(RbText, text)) RbImgWatermarkClick();
  if (LoadRadio(RbImgWatermark, !text)) RbImgWatermarkClick();
  LoadIndex(CmbXFixWatermark, ini.ReadInteger("Watermark", "CmbXFixWatermark", int(d.output.position)));
  LoadIndex(CmbOrigin, ini.ReadInteger("Watermark", "CmbOrigin", int(d.origin)));
  // Has to come after the index is loaded, because the legend is chosen by the combo's current
  // index.
  CmbOriginChange();
}

void WatermarkTab::Save(settings::IniFile& ini) const {
  ini.WriteString("Watermark", "Text", EdtWatermark->text());
  // The font entries come from font_, not from the edit, which holds only a description.
  ini.WriteString("Watermark", "FontName", font_.family);
  ini.WriteInteger("Watermark", "FontSize", font_.pointSize);
  ini.WriteInteger("Watermark", "FontCharset", font_.charset);
  ini.WriteInteger("Watermark", "FontColor", font_.color);
  ini.WriteBool("Watermark", "FontBold", font_.bold);
  ini.WriteBool("Watermark", "FontItalic", font_.italic);
  ini.WriteBool("Watermark", "FontUnderline", font_.underline);
  ini.WriteBool("Watermark", "FontStrikeOut", font_.strikeOut);
  ini.WriteString("Watermark", "WatermarkX", EdtWatermarkX->text());
  ini.WriteString("Watermark", "WatermarkY", EdtWatermarkY->text());
  ini.WriteString("Watermark", "Opacity", EdtWatermarkOpacity->text());
  ini.WriteString("Watermark", "FileNamePrefix", EdtWatermarkPrefix->text());
  ini.WriteBool("Watermark", "RbText", RbText->isChecked());
  ini.WriteInteger("Watermark", "CmbXFixWatermark", CmbXFixWatermark->currentIndex());
  ini.WriteInteger("Watermark", "CmbOrigin", CmbOrigin->currentIndex());
}

QWidget* WatermarkTab::FieldControl(const jobs::FieldRef& ref) const {
  using Field = jobs::WatermarkValues::Field;
  // Pairs fields of the job values with the controls they are typed into. A further field that
  // should lead to its control needs an entry here.
  return ControlOf<Field>(ref, {{Field::X, EdtWatermarkX},
                                {Field::Y, EdtWatermarkY},
                                {Field::Opacity, EdtWatermarkOpacity},
                                {Field::Text, EdtWatermark},
                                {Field::MinWidth, EdtMinWidth},
                                {Field::OutputFolder, EdtWatermarkSave}});
}

}  // namespace vorlanta::gui
