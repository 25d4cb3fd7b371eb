// Tab 1 "按宽和高像素生成缩略图": thumbnails of a fixed width and height.
#pragma once

#include <QColorDialog>
#include <QRadioButton>

#include "JobTab.h"
#include "TabControls.h"

namespace vorlanta::gui {

class PixelTab : public JobTab {
  Q_OBJECT
 public:
  explicit PixelTab(QWidget* parent = nullptr);
  void SetHost(JobHost* host) override;

  jobs::PixelValues Values() const;
  jobs::JobRun ResultJob() const override { return JobWith(Values(), &jobs::RunPixelJob); }
  // The tab's entries of the settings file, read and written in the file's order.
  void Load(const settings::IniFile& ini) override;
  void Save(settings::IniFile& ini) const override;
  void OutputFolderChanged(const QString& text) override { EdtSavePixel->setText(text); }
  void SetFillColor(QRgb color);

  void RbScaleClick();
  void pnlBgColorClick();
  void BtnPixelClick();

 protected:
  QWidget* FieldControl(const jobs::FieldRef& field) const override;

 private:
  LabeledEdit* lbEdtWidth;
  LabeledEdit* lbEdtHeight;
  QRadioButton* RbNoScale;
  QRadioButton* RbScale;
  QRadioButton* RbScaleCut;
  ClickFrame* pnlBgColor;
  OutputRow* output;
  LabeledEdit* EdtSavePixel;
  AffixRow affix;
  QComboBox* CmbXFixPixel;
  LabeledEdit* EdtPrefixPixel;
  QPushButton* BtnPixel;
  QRadioButton* Rb2;
  QRadioButton* Rb2X;
  QPlainTextEdit* MmPixel;
  QColorDialog* ColorDialog1;
  QRgb fill_;
  QColor dialogColor_ = Qt::black;  // what the colour dialog returned last
};

}  // namespace vorlanta::gui
