// The watermark steps: a line of text (TextMark) or a picture (PictureMark) drawn onto the picture,
// which keeps its size. Rows that run past are marked in the band of rows the mark covers, which
// alone is held; a whole picture is marked in place.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QString>

#include "Step.h"
#include "picture/Canvas.h"

namespace vorlanta::steps {

// Top-left corner of the mark: offset is its distance from the chosen corner of the picture.
QPointF WatermarkPoint(QSize picture, QSizeF mark, bool bottomRight, QPointF offset);

// Where a mark goes and which pictures it leaves alone.
struct Placing {
  int minWidth = 0;  // a picture narrower than this (when >= 0) gets no mark and fails as Skipped
  bool bottomRight = true;
  QPointF offset;
};

class Mark : public Step {
 public:
  // stop: what a draw that scales asks between rows (a mark's picture drawn between pixels).
  explicit Mark(const Placing& placing, imaging::Stop stop = imaging::Stop())
      : placing_(placing), stop_(std::move(stop)) {}
  // A picture too narrow for the mark is decoded whole, so that a damaged one still reads so.
  bool TakesRows(QSize in) const override;
  Hold Holds(QSize in, bool rows) const override;
  std::optional<imaging::Outcome> Run(Flow& flow) const override;

 protected:
  // The size of the mark, and what it holds from before the source is read.
  virtual QSizeF Box() const = 0;
  virtual qint64 Own() const { return 0; }
  // Draws the mark with its top-left corner at.
  virtual void Draw(imaging::Canvas& painter, QPointF at) const = 0;

 private:
  bool TooNarrow(QSize picture) const;
  // The rows [first, second) that the mark may paint on a picture of that size (none when second
  // is not past first).
  std::pair<int, int> Band(QSize picture) const;
  Placing placing_;
  imaging::Stop stop_;
};

class TextMark : public Mark {
 public:
  // The text's box is measured on a canvas of the resolution every canvas has.
  TextMark(const Placing& placing, QString text, QRgb argb, QFont font);

 protected:
  QSizeF Box() const override { return box_; }
  void Draw(imaging::Canvas& painter, QPointF at) const override;

 private:
  QString text_;
  QRgb argb_;
  QFont font_;
  QSizeF box_;
};

class PictureMark : public Mark {
 public:
  // mark: the watermark picture, opened (its header read); drawn through matrix.
  PictureMark(const Placing& placing, imaging::Source mark, const imaging::ColorMatrix& matrix);
  // The watermark picture read and decoded; an unreadable one fails rather than giving an
  // unmarked copy.
  imaging::Outcome Prepare() override;

 protected:
  QSizeF Box() const override { return QSizeF(file_.Size()); }
  qint64 Own() const override { return file_.FileBytes() + file_.DecodeMemory(); }
  void Draw(imaging::Canvas& painter, QPointF at) const override;

 private:
  imaging::Source file_;
  imaging::ColorMatrix matrix_;
  imaging::Picture picture_;
};

}  // namespace vorlanta::steps
