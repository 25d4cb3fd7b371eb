// Tab 6 "批量设置水印标签": a text or picture watermark on every listed picture.
#pragma once

#include <QRadioButton>

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class FontColorDialog;

class WatermarkTab : public JobTab {
  Q_OBJECT
 public:
  explicit WatermarkTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  jobs::WatermarkValues Values() const;
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunWatermarkJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { EdtWatermarkSave->setText(text); }
  const jobs::FontValues& WatermarkFont() const { return font_; }
  // Gives EdtWatermarkFont the font and its description "%s [%d]".
  void SetWatermarkFont(const jobs::FontValues& font);

  void CmbOriginChange();
  void RbImgWatermarkClick();
  void BtnWatermarkFontClick();
  void BtnWatermarkPicPathClick();
  void BtnWaterMarkClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
  QComboBox* CmbOrigin;
  QLabel* ImgPoint;
  LabeledEdit* EdtWatermarkX;
  LabeledEdit* EdtWatermarkY;
  QLabel* pixelLabel;
  LabeledEdit* EdtWatermarkOpacity;
  QRadioButton* RbText;
  QRadioButton* RbImgWatermark;
  LabeledEdit* EdtWatermark;
  LabeledEdit* EdtWatermarkFont;
  QToolButton* BtnWatermarkFont;
  LabeledEdit* EdtWatermarkPic;
  QToolButton* BtnWatermarkPicPath;
  OutputRow* output;
  LabeledEdit* EdtWatermarkSave;
  AffixRow affix;
  QComboBox* CmbXFixWatermark;
  LabeledEdit* EdtWatermarkPrefix;
  QLineEdit* EdtMinWidth;
  QPushButton* BtnWaterMark;
  QPlainTextEdit* MmWaterMark;
  FontColorDialog* FontDialog1;
  jobs::FontValues font_;        // the font of EdtWatermarkFont
  jobs::FontValues dialogFont_;  // what the font dialog returned last
};

}  // namespace vorlanta::gui
