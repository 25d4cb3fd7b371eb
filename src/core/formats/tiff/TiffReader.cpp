#include "formats/tiff/TiffReader.h"

#include <QIODevice>
#include <QRgba64>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/tiff/TiffStream.h"
#include "picture/ColourProfile.h"
#include "picture/Picture.h"
#include "picture/PixelFormat.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {
namespace {

struct Layout {
  quint32 width = 0, height = 0;
  quint16 bits = 0, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
  int colours = 0;  // colour samples per pixel
  int alpha = -1;   // index of the alpha sample, or -1
  bool associated = false;
  bool tiled = false;
  quint32 bandHeight = 0, tileWidth = 0;  // rows read at once; a tile's width
  std::vector<quint16> red, green, blue;  // the palette, 16-bit
  // CMYK through the file's profile, or CIELab: colours that take a transform to sRGB.
  std::shared_ptr<const SrgbTransform> transform;
};

// libtiff's own rules for what an extra sample means, so both readers agree on the same file.
void FindAlpha(TIFF* tiff, Layout& l) {
  if (l.samples <= l.colours) return;  // an alpha announced without its sample
  quint16 count = 0;
  quint16* info = nullptr;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &count, &info);
  if (count >= 1 && info) {
    if (info[0] == EXTRASAMPLE_ASSOCALPHA || (info[0] == EXTRASAMPLE_UNSPECIFIED && l.samples > 3)) {
      l.alpha = l.colours;
      l.associated = true;
    } else if (info[0] == EXTRASAMPLE_UNASSALPHA) {
      l.alpha = l.colours;
    }
  } else if (l.photometric == PHOTOMETRIC_RGB && l.samples == 4) {
    l.alpha = 3;
    l.associated = true;
  }
}

bool ReadLayout(TIFF* tiff, Layout& l, const DecodeOptions& options) {
  quint16 format = SAMPLEFORMAT_UINT, compression = COMPRESSION_NONE, inkSet = INKSET_CMYK, extraCount = 0;
  quint16* extra = nullptr;
  if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &l.width) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &l.height) ||
      !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &l.photometric))
    return false;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inkSet);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
  if ((l.bits != 8 && l.bits != 16) || format != SAMPLEFORMAT_UINT) return false;
  // JPEG coding brings its own colour conversion, which Qt's reader sets up.
  if (compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG) return false;
  switch (l.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_PALETTE:
      l.colours = 1;
      break;
    case PHOTOMETRIC_RGB:
      l.colours = 3;
      break;
    case PHOTOMETRIC_SEPARATED:
      if (inkSet != INKSET_CMYK) return false;
      l.colours = 4;
      break;
    case PHOTOMETRIC_CIELAB: {
      // libtiff's default white point is D50, which is what Lab files are written against.
      float* white = nullptr;
      TIFFGetFieldDefaulted(tiff, TIFFTAG_WHITEPOINT, &white);
      l.transform = white ? SrgbTransform::ForLab(white[0], white[1]) : nullptr;
      if (!l.transform) return false;
      l.colours = 3;
      break;
    }
    default:
      return false;
  }
  if (l.samples < l.colours || l.samples > l.colours + extraCount + (extraCount == 0 && l.samples == 4))
    return false;
  if (l.photometric == PHOTOMETRIC_PALETTE) {
    quint16 *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) return false;
    const size_t n = size_t(1) << l.bits;
    l.red.assign(r, r + n);
    l.green.assign(g, g + n);
    l.blue.assign(b, b + n);
    // Some old writers stored 8-bit values in the colour map: read those as 8-bit, as libtiff does.
    const auto below256 = [](const std::vector<quint16>& v) {
      return std::all_of(v.begin(), v.end(), [](quint16 x) { return x < 256; });
    };
    if (below256(l.red) && below256(l.green) && below256(l.blue))
      for (auto* map : {&l.red, &l.green, &l.blue})
        for (quint16& x : *map) x = quint16(x * 257);
  }
  FindAlpha(tiff, l);
  if (l.photometric == PHOTOMETRIC_SEPARATED) {
    quint32 length = 0;
    void* data = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &data) && data && length > 0 &&
        qsizetype(length) <= kMaxProfileBytes) {
      const QByteArray icc(static_cast<const char*>(data), qsizetype(length));
      if (options.applyProfiles && ProfileUseFor(icc, false) == ProfileUse::Applied)
        l.transform = SrgbTransform::ForProfile(icc, SrgbTransform::Input::Cmyk16);
    }
  }
  l.tiled = TIFFIsTiled(tiff);
  if (l.tiled) {
    quint32 tileHeight = 0;
    if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &l.tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileHeight) || l.tileWidth == 0 || tileHeight == 0)
      return false;
    l.bandHeight = tileHeight;
  } else {
    quint32 rows = l.height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
    l.bandHeight = std::clamp<quint32>(rows, 1, l.height);
  }
  return true;
}

// Reads rows [y, y + rows) of one plane into band (rows x width x samplesInPlane samples).
bool ReadBand(TIFF* tiff, const Layout& l, quint32 y, quint32 rows, quint16 plane, std::vector<uchar>& band,
              std::vector<uchar>& tile) {
  const size_t perPixel = size_t(l.planar == PLANARCONFIG_SEPARATE ? 1 : l.samples) * (l.bits / 8);
  const size_t rowBytes = perPixel * l.width;
  band.resize(rowBytes * l.bandHeight);
  if (!l.tiled) {
    const tmsize_t want = tmsize_t(rowBytes * rows);
    return TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, y, plane), band.data(), want) == want;
  }
  tile.resize(size_t(TIFFTileSize(tiff)));
  const size_t tileRow = perPixel * l.tileWidth;
  if (tile.size() < tileRow * l.bandHeight) return false;
  for (quint32 x = 0; x < l.width; x += l.tileWidth) {
    if (TIFFReadTile(tiff, tile.data(), x, y, 0, plane) < 0) return false;
    const size_t n = perPixel * std::min(l.tileWidth, l.width - x);
    for (quint32 r = 0; r < rows; ++r)
      std::copy_n(tile.data() + r * tileRow, n, band.data() + r * rowBytes + x * perPixel);
  }
  return true;
}

// One sample scaled to 16 bits.
inline quint32 Sample16(const uchar* p, int bits) {
  return bits == 8 ? quint32(p[0]) * 257 : *reinterpret_cast<const quint16*>(p);
}

inline int To8(quint32 v16) { return int((v16 + 128) / 257); }

// A pixel's samples scaled to 16 bits: the colours in s[0..colours), alpha in s[4] (65535 without).
void Gather(const Layout& l, const std::vector<std::vector<uchar>>& planes, quint32 r, quint32 x,
            quint32* s) {
  const bool separate = l.planar == PLANARCONFIG_SEPARATE;
  const size_t bytes = l.bits / 8;
  const size_t stride = separate ? bytes : bytes * l.samples;
  const size_t rowBytes = stride * l.width;
  s[4] = 65535;
  const int used = l.colours + (l.alpha >= 0);
  for (int i = 0; i < used; ++i) {
    const int index = i < l.colours ? i : l.alpha;
    const uchar* p = separate ? planes[size_t(index)].data() + r * rowBytes + x * bytes
                              : planes[0].data() + r * rowBytes + x * stride + size_t(index) * bytes;
    s[i < l.colours ? i : 4] = Sample16(p, l.bits);
  }
}

// 16-bit samples of colours read as they are keep their 16 bits; a palette's or a profile's colours
// are 8-bit.
bool Deep(const Layout& l) { return l.bits == 16 && !l.transform && l.photometric != PHOTOMETRIC_PALETTE; }

// Opaque pixels of 8-bit colours, whatever the options: what the rows are given for.
bool GivesRows(const Layout& l) {
  return l.alpha < 0 && (l.bits == 8 || l.photometric == PHOTOMETRIC_PALETTE);
}

// One pixel of 8-bit colours and its alpha (16-bit), as the working format keeps it: straight.
QRgb Pixel(const Layout& l, int red, int green, int blue, quint32 alpha16) {
  const int a = To8(alpha16);
  if (l.alpha < 0) return qRgb(red, green, blue);
  // Premultiplied in the file (a damaged one may hold colour above its alpha): the working format
  // is straight.
  if (l.associated) return qUnpremultiply(qRgba(std::min(red, a), std::min(green, a), std::min(blue, a), a));
  return qRgba(red, green, blue, a);
}

// CIELab (L unsigned, a and b signed) in the ICC's 16-bit encoding.
void ToIccLab(const Layout& l, const quint32* s, quint16* lab) {
  lab[0] = quint16(s[0]);
  for (int i = 1; i < 3; ++i) {
    const double value = l.bits == 8 ? double(qint8(quint8(s[i] / 257))) : qint16(quint16(s[i])) / 256.0;
    lab[i] = quint16(std::clamp((value + 128.0) * 257.0 + 0.5, 0.0, 65535.0));
  }
}

// Through the layout's transform: the colours of the row gathered at 16 bits, converted at once.
void ConvertRowThroughProfile(const Layout& l, const std::vector<std::vector<uchar>>& planes, quint32 r,
                              QRgb* out, std::vector<quint16>& colours, std::vector<quint32>& alpha) {
  colours.resize(size_t(l.width) * size_t(l.colours));
  alpha.resize(l.width);
  quint32 s[5] = {0, 0, 0, 0, 65535};
  for (quint32 x = 0; x < l.width; ++x) {
    Gather(l, planes, r, x, s);
    quint16* c = colours.data() + size_t(x) * size_t(l.colours);
    if (l.photometric == PHOTOMETRIC_CIELAB) {
      ToIccLab(l, s, c);
    } else {
      for (int i = 0; i < l.colours; ++i) c[i] = quint16(s[i]);
    }
    alpha[x] = s[4];
  }
  std::fill(out, out + l.width, QRgb(0xff000000));
  l.transform->Convert(colours.data(), out, int(l.width));
  if (l.alpha < 0) return;
  for (quint32 x = 0; x < l.width; ++x)
    out[x] = Pixel(l, qRed(out[x]), qGreen(out[x]), qBlue(out[x]), alpha[x]);
}

// One pixel of 16-bit colours and alpha, straight, as the deep working format keeps it.
QRgba64 Pixel64(const Layout& l, quint32 red, quint32 green, quint32 blue, quint32 alpha) {
  if (l.alpha < 0) return QRgba64::fromRgba64(quint16(red), quint16(green), quint16(blue), 65535);
  if (!l.associated) return QRgba64::fromRgba64(quint16(red), quint16(green), quint16(blue), quint16(alpha));
  if (alpha == 0) return QRgba64::fromRgba64(0);
  const auto straight = [alpha](quint32 c) {
    return quint16((std::min(c, alpha) * 65535 + alpha / 2) / alpha);
  };
  return QRgba64::fromRgba64(straight(red), straight(green), straight(blue), quint16(alpha));
}

// Row r as 8-bit pixels (QRgb) or, for a deep layout, 16-bit ones (QRgba64).
void ConvertRow(const Layout& l, const std::vector<std::vector<uchar>>& planes, quint32 r, uchar* line) {
  quint32 s[5] = {0, 0, 0, 0, 65535};
  const bool deep = Deep(l);
  for (quint32 x = 0; x < l.width; ++x) {
    Gather(l, planes, r, x, s);
    quint32 red, green, blue;
    switch (l.photometric) {
      case PHOTOMETRIC_MINISWHITE:
        red = green = blue = 65535 - s[0];
        break;
      case PHOTOMETRIC_PALETTE: {
        const size_t index = l.bits == 8 ? s[0] / 257 : s[0];
        red = l.red[index];
        green = l.green[index];
        blue = l.blue[index];
        break;
      }
      case PHOTOMETRIC_RGB:
        red = s[0];
        green = s[1];
        blue = s[2];
        break;
      case PHOTOMETRIC_SEPARATED: {
        const quint32 k = 65535 - s[3];
        red = (65535 - s[0]) * k / 65535;
        green = (65535 - s[1]) * k / 65535;
        blue = (65535 - s[2]) * k / 65535;
        break;
      }
      default:  // min-is-black
        red = green = blue = s[0];
    }
    if (deep)
      reinterpret_cast<QRgba64*>(line)[x] = Pixel64(l, red, green, blue, s[4]);
    else
      reinterpret_cast<QRgb*>(line)[x] = Pixel(l, To8(red), To8(green), To8(blue), s[4]);
  }
}

void CopyResolution(TIFF* tiff, QImage& image) {
  float x = 0, y = 0;
  quint16 unit = RESUNIT_INCH;
  if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y)) return;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
  const double perMetre = unit == RESUNIT_CENTIMETER ? 100.0 : unit == RESUNIT_INCH ? 100.0 / 2.54 : 0.0;
  if (perMetre > 0 && x > 0 && y > 0 && x * perMetre < 1e9 && y * perMetre < 1e9) {
    image.setDotsPerMeterX(qRound(x * perMetre));
    image.setDotsPerMeterY(qRound(y * perMetre));
  }
}

// The first page's rows as they are read: a band of strips or tiles at a time, or, for strips of
// samples side by side, one row at a time however tall the strips (libtiff decodes within a strip).
class TiffRows final : public RowReader {
 public:
  ~TiffRows() override {
    if (tiff_) TIFFClose(tiff_);
  }

  // Whether the file is one of these (the reader is open then, or failed to lay out its rows).
  bool Open(const QByteArray& bytes, const DecodeOptions& options, const Stop& stop) {
    stream_.bytes = bytes;
    stream_.mapped = true;
    stop_ = stop;
    tiff_ = OpenTiff(&stream_, "r");
    if (!tiff_ || !ReadLayout(tiff_, l_, options)) return false;
    scanlines_ = !l_.tiled && l_.planar == PLANARCONFIG_CONTIG;
    planes_.resize(l_.planar == PLANARCONFIG_SEPARATE ? l_.samples : 1);
    const bool deep = Deep(l_);
    format_ = deep ? (l_.alpha >= 0 ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                   : (l_.alpha >= 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    valid_ = qint64(l_.width) * l_.height <= kMaxPixels;
    if (valid_) {
      try {
        line_.resize(size_t(l_.width) * (deep ? 8 : 4));
      } catch (const std::bad_alloc&) {
        valid_ = false;
      }
    }
    return true;
  }
  bool Valid() const { return valid_; }
  bool GivesRows() const { return vorlanta::imaging::GivesRows(l_) && format_ == QImage::Format_RGB32; }
  TIFF* Handle() const { return tiff_; }

  QSize Size() const override { return QSize(int(l_.width), int(l_.height)); }
  QImage::Format Format() const override { return format_; }

  const uchar* Row(int y) override {
    if (!valid_ || y < 0 || quint32(y) >= l_.height || stop_.Asked()) return nullptr;
    quint32 r = 0;
    if (scanlines_) {
      if (planes_[0].empty()) planes_[0].resize(size_t(TIFFScanlineSize(tiff_)));
      // Rows passed over are still decoded: a strip's coding runs from its top.
      for (; next_ <= quint32(y); ++next_)
        if (planes_[0].empty() || TIFFReadScanline(tiff_, planes_[0].data(), next_, 0) < 0) return Fail();
    } else {
      const quint32 top = quint32(y) / l_.bandHeight * l_.bandHeight;
      if (top != bandTop_) {
        const quint32 rows = std::min(l_.bandHeight, l_.height - top);
        for (size_t p = 0; p < planes_.size(); ++p)
          if (!ReadBand(tiff_, l_, top, rows, quint16(p), planes_[p], tile_)) return Fail();
        bandTop_ = top;
      }
      r = quint32(y) - top;
    }
    if (l_.transform)
      ConvertRowThroughProfile(l_, planes_, r, reinterpret_cast<QRgb*>(line_.data()), colours_, alpha_);
    else
      ConvertRow(l_, planes_, r, line_.data());
    return line_.data();
  }

 private:
  const uchar* Fail() {
    valid_ = false;
    return nullptr;
  }

  TiffStream stream_;
  TIFF* tiff_ = nullptr;
  Layout l_;
  Stop stop_;
  bool scanlines_ = false;
  bool valid_ = false;
  QImage::Format format_ = QImage::Format_Invalid;
  std::vector<std::vector<uchar>> planes_;
  std::vector<uchar> tile_;
  std::vector<quint16> colours_;
  std::vector<quint32> alpha_;
  std::vector<uchar> line_;
  quint32 next_ = 0;               // the next scanline
  quint32 bandTop_ = quint32(-1);  // the band held
};

QImage DecodeAll(TiffRows& rows) {
  if (!rows.Valid()) return {};
  QImage image = NewImage(rows.Size(), rows.Format());
  if (image.isNull()) return {};
  const size_t rowBytes = size_t(image.width()) * size_t(image.depth() / 8);
  for (int y = 0; y < image.height(); ++y) {
    const uchar* line = rows.Row(y);
    if (!line) return {};
    std::memcpy(image.scanLine(y), line, rowBytes);
  }
  CopyResolution(rows.Handle(), image);
  return image;
}

}  // namespace

std::optional<QImage> DecodeSampleTiff(const QByteArray& bytes, const DecodeOptions& options) {
  TiffRows rows;
  if (!rows.Open(bytes, options, Stop())) return std::nullopt;
  return DecodeAll(rows);
}

std::unique_ptr<RowReader> TiffRowReader(const QByteArray& bytes, const DecodeOptions& options,
                                         const Stop& stop) {
  auto rows = std::make_unique<TiffRows>();
  if (!rows->Open(bytes, options, stop) || !rows->Valid() || !rows->GivesRows()) return nullptr;
  return rows;
}

std::optional<TiffRowsLayout> MeasureTiffRows(QIODevice& device) {
  if (!device.seek(0)) return std::nullopt;
  TIFF* tiff = OpenTiffDevice(&device);
  if (!tiff) return std::nullopt;
  Layout l;
  std::optional<TiffRowsLayout> measured;
  // A profile other than an RGB one (a grey or CMYK picture's) is applied to the whole picture
  // where the run applies it, not row by row: such a file is read whole.
  quint32 iccLength = 0;
  const char* icc = nullptr;
  const bool rgbProfile = !TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccLength, &icc) || !icc ||
                          iccLength < 20 || std::memcmp(icc + 16, "RGB ", 4) == 0;
  if (ReadLayout(tiff, l, DecodeOptions()) && GivesRows(l) && rgbProfile) {
    TiffRowsLayout layout;
    const qint64 rowBytes = qint64(l.width) * (l.planar == PLANARCONFIG_SEPARATE ? 1 : l.samples);
    // Samples side by side in strips are read a row at a time (the reader's rows); tiles and planes
    // a band at a time, with a tile beside it.
    if (l.tiled || l.planar == PLANARCONFIG_SEPARATE)
      layout.heldBytes =
          rowBytes * (l.bits / 8) * l.bandHeight * (l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1) +
          (l.tiled ? qint64(TIFFTileSize(tiff)) : 0);
    measured = layout;
  }
  TIFFClose(tiff);
  return measured;
}

QByteArray TiffIccProfile(const QByteArray& bytes) {
  TiffStream stream{bytes};
  TIFF* tiff = OpenTiff(&stream, "rm");
  if (!tiff) return {};
  quint32 length = 0;
  void* data = nullptr;
  QByteArray icc;
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &length, &data) && data && length > 0 &&
      qsizetype(length) <= kMaxProfileBytes)
    icc = QByteArray(static_cast<const char*>(data), qsizetype(length));
  TIFFClose(tiff);
  return icc;
}

}  // namespace vorlanta::imaging
