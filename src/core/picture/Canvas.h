// Drawing on a picture: fills, scaled pictures (whole or as rows), text.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

#include "picture/Picture.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

enum class Interpolation { Default, HighQualityBilinear, HighQualityBicubic };

// (red, green, blue, alpha, 1) row vector times this matrix, as the colour-matrix convention has it.
struct ColorMatrix {
  float m[5][5];
  static ColorMatrix Identity();
};

// Drawing on an image, which it changes in place. The image stays owned by the caller. A deep
// (16-bit) picture drawn on an 8-bit image turns the image into the 16-bit working format first.
class Canvas {
 public:
  // Draws that scale ask stop between rows, and draw nothing when it says so.
  explicit Canvas(QImage& target, Stop stop = Stop());
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool IsValid() const;
  void SetInterpolation(Interpolation mode);
  void SetAntialias(bool on);  // smoothing and antialiased text
  void FillRect(const QRect& rect, QRgb argb);
  // Draws the source rectangle (in the picture's stored coordinates) into the destination.
  void DrawImage(const Picture& source, const QRectF& sourceRect, const QRectF& destRect,
                 const ColorMatrix* matrix = nullptr);
  void DrawImage(const QImage& source, const QRect& destRect);  // whole image, scaled
  // The same from rows, which the draw reads to their end; false when they fail (a damaged file).
  bool DrawImage(PictureRows& source, const QRectF& sourceRect, const QRectF& destRect);
  // Bounding box of the text drawn at (0, 0) with the font; the font's size is in points.
  QSizeF MeasureText(const QString& text, const QFont& font) const;
  void DrawText(const QString& text, const QPointF& topLeft, const QFont& font, QRgb argb);

 private:
  // The target in the 16-bit working format, if it is not.
  void Deepen();
  // The part of image drawn at at, unscaled.
  void Draw(const QImage& image, const QRect& part, QPoint at);
  struct State;
  State* state_;
};

// The whole of the rows scaled to exactly size, as Canvas draws them onto a canvas of that size
// (without the canvas). Null when they fail.
QImage DrawnWhole(PictureRows& source, QSize size, Interpolation mode, const Stop& stop = Stop());

}  // namespace vorlanta::imaging
