#include "Pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace vorlanta::gui {
namespace {

QPixmap Blank(int w, int h) {
  QPixmap pixmap(w, h);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

void DrawArrow(QPainter& p, QPointF from, QPointF to) {
  p.drawLine(from, to);
  const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
  const QPointF n(-d.y(), d.x());
  p.drawLine(to, to - 4 * d + 2.5 * n);
  p.drawLine(to, to - 4 * d - 2.5 * n);
}

}  // namespace

QPixmap AppIconPixmap() {
  QPixmap pixmap = Blank(32, 32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 110), 1.5));
  p.setBrush(QColor(250, 250, 245));
  p.drawRoundedRect(QRectF(9.5, 2.5, 20, 16), 2, 2);  // the picture behind
  p.setBrush(QColor(255, 255, 255));
  p.drawRoundedRect(QRectF(2.5, 10.5, 22, 18), 2, 2);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 160, 220));
  p.drawRect(QRectF(4, 12, 19, 10));
  p.setBrush(QColor(60, 140, 60));
  QPainterPath hill;
  hill.moveTo(4, 27);
  hill.lineTo(11, 17);
  hill.lineTo(16, 23);
  hill.lineTo(19, 20);
  hill.lineTo(23, 27);
  hill.closeSubpath();
  p.drawPath(hill);
  p.setBrush(QColor(250, 210, 60));
  p.drawEllipse(QPointF(19, 15), 2.2, 2.2);
  return pixmap;
}

QIcon AppIcon() { return QIcon(AppIconPixmap()); }

QPixmap ChainBracketPixmap() {
  QPixmap pixmap = Blank(22, 44);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Drawn in the palette's text colour, so that it shows on a dark desktop too.
  const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
  p.setPen(QPen(ink, 1.2));
  p.drawLine(QPointF(1, 9.5), QPointF(8, 9.5));
  p.drawLine(QPointF(8, 9.5), QPointF(8, 16));
  p.drawLine(QPointF(1, 34.5), QPointF(8, 34.5));
  p.drawLine(QPointF(8, 34.5), QPointF(8, 28));
  // Two interlocked links standing for "kept together".
  p.setPen(QPen(ink, 1.6));
  p.drawRoundedRect(QRectF(5, 14, 6, 9), 3, 3);
  p.drawRoundedRect(QRectF(5, 21, 6, 9), 3, 3);
  return pixmap;
}

QPixmap LegendPixmap(int origin) {
  QPixmap pixmap(53, 47);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(80, 80, 80), 1));
  p.drawRect(QRectF(2.5, 2.5, 47, 41));
  p.setPen(QPen(QColor(0, 0, 160), 1));
  p.setBrush(QColor(255, 200, 80));
  QFont font = p.font();
  font.setPixelSize(8);
  p.setFont(font);
  const bool topLeft = origin == 1;
  const QPointF corner = topLeft ? QPointF(3, 3) : QPointF(50, 44);
  const QPointF mark = topLeft ? QPointF(20, 18) : QPointF(33, 29);
  p.drawRect(QRectF(topLeft ? mark.x() : mark.x() - 12, topLeft ? mark.y() : mark.y() - 6, 12, 6));
  p.setPen(QPen(QColor(200, 0, 0), 1));
  DrawArrow(p, QPointF(corner.x(), mark.y()), QPointF(mark.x(), mark.y()));
  DrawArrow(p, QPointF(mark.x(), corner.y()), QPointF(mark.x(), mark.y()));
  p.setBrush(QColor(200, 0, 0));
  p.drawEllipse(corner, 2.5, 2.5);
  p.setPen(QColor(0, 0, 0));
  p.drawText(topLeft ? QPointF(8, mark.y() - 2) : QPointF(38, mark.y() + 9), QStringLiteral("X"));
  p.drawText(topLeft ? QPointF(mark.x() + 2, 11) : QPointF(mark.x() - 8, 41), QStringLiteral("Y"));
  return pixmap;
}

QPixmap QuestionPixmap() {
  QPixmap pixmap = Blank(32, 32);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 110, 40), 1));
  p.setBrush(QColor(40, 160, 70));
  p.drawEllipse(QRectF(1, 1, 30, 30));
  QFont font;
  font.setPixelSize(22);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(1, 1, 30, 30), Qt::AlignCenter, QStringLiteral("?"));
  return pixmap;
}

}  // namespace vorlanta::gui
