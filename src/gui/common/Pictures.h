// The program's own small pictures, drawn in code: the application icon, the chain bracket of
// the percent tab, the legends of the watermark anchor and the overwrite prompt's icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vorlanta::gui {

QIcon AppIcon();
QPixmap AppIconPixmap();           // 32 x 32
QPixmap ChainBracketPixmap();      // joins the two percent edits
QPixmap LegendPixmap(int origin);  // 53 x 47; 0 bottom-right anchor, 1 top-left
QPixmap QuestionPixmap();          // 32 x 32, a white question mark on a green disc

}  // namespace vorlanta::gui
