// A picture handed over one row at a time, top to bottom, so that a route that reads it once
// need never hold it whole: a 24 Mpx photograph decoded whole is 96 MB, a few of its rows a few
// hundred KB.
#pragma once

#include <QImage>
#include <QSize>
#include <functional>

namespace vorlanta::imaging {

class RowReader {
 public:
  virtual ~RowReader() = default;
  virtual QSize Size() const = 0;
  // RGB32 or straight ARGB32, as in the working format.
  virtual QImage::Format Format() const = 0;
  // Row y, Size().width() pixels; y never below the row asked for last. Rows passed over are not
  // made. The row stays valid until the next call; nullptr when the picture cannot be read.
  virtual const uchar* Row(int y) = 0;
  // Once the rows wanted are read: reads what is left of the file, so that a damaged one fails as
  // it would in a whole decode. False then.
  virtual bool Finish() { return true; }
};

// The rows of an image in the working format (see ToWorkingFormat), read in place.
class ImageRows : public RowReader {
 public:
  explicit ImageRows(const QImage& image) : image_(image) {}
  QSize Size() const override { return image_.size(); }
  QImage::Format Format() const override { return image_.format(); }
  const uchar* Row(int y) override { return image_.constScanLine(y); }

 private:
  const QImage& image_;
};

// The rows of another reader, unchanged except the band of rows [top, bottom), which are gathered
// into one picture and painted on (paint gets it and the row where it starts) before they are
// handed on: a mark drawn onto a photograph that is never held whole.
class BandRows : public RowReader {
 public:
  using Paint = std::function<void(QImage& band, int top)>;
  BandRows(RowReader& in, int top, int bottom, Paint paint);
  QSize Size() const override { return in_.Size(); }
  QImage::Format Format() const override { return in_.Format(); }
  const uchar* Row(int y) override;
  bool Finish() override { return in_.Finish(); }

 private:
  RowReader& in_;
  const int top_, bottom_;
  Paint paint_;
  QImage band_;
  bool painted_ = false;
};

}  // namespace vorlanta::imaging
