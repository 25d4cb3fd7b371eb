// The watermark font dialog: face, size and style, plus the text colour, which Qt's font dialog
// does not offer.
#pragma once

#include <QDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QToolButton>

#include "jobs/JobValues.h"

namespace vorlanta::gui {

// The font to display a stored watermark font with: its face first, then the interface fonts,
// so a face missing here (the default "MS Sans Serif") still shows.
QFont DisplayFont(const jobs::FontValues& font);
// A stored colour as shown: a system colour (top byte FF) resolves through the palette.
QColor DisplayColor(jobs::UiColor color);
jobs::UiColor StoredColor(const QColor& color);
// A system colour replaced by the palette's colour of that role, for a job: the engine reads no
// desktop.
jobs::UiColor ResolvedColor(jobs::UiColor color);
// Shows a watermark font in edit: its name and size, in its face, style and colour, its size only
// up to the interface's (as sizeOf's font has it), so that a large font does not make the edit
// tall and push the rows below out of their box.
void ShowFont(QLineEdit& edit, const jobs::FontValues& font, const QWidget& sizeOf);

class FontColorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FontColorDialog(QWidget* parent);
  // Shows the dialog starting from font; true and the chosen font when confirmed.
  bool Choose(jobs::FontValues& font);

 private:
  void SetColor(const QColor& color);
  QFontDialog* fonts_;
  QToolButton* colorButton_;
  QColor color_;
};

}  // namespace vorlanta::gui
