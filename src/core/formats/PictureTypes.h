// The picture types the program knows, in one table: the names that select them, the reader and
// the writer of each, and what its files can carry. Every list of types (the type filter, the
// conversion list, the encoder choice, the command line) is read from this table.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "io/ByteStream.h"
#include "picture/DecodeOptions.h"
#include "picture/EncoderOptions.h"
#include "picture/Photo.h"
#include "picture/Stop.h"

class QIODevice;

namespace vorlanta::imaging {

// The registry: every type's handler, one line each, in the order of the type filter. Each line
// names the function its folder defines: PictureType <Name>Handler().
#define VORLANTA_PICTURE_TYPES(HANDLER) \
  HANDLER(Jpeg)                         \
  HANDLER(Png)                          \
  HANDLER(Bmp)                          \
  HANDLER(Gif)                          \
  HANDLER(Tiff)                         \
  HANDLER(Webp)                         \
  HANDLER(Avif)                         \
  HANDLER(Heic)

// In the order of the type filter: one for each line of the registry, named as it is.
#define VORLANTA_FORMAT(Name) Name,
enum class Format { Unknown, VORLANTA_PICTURE_TYPES(VORLANTA_FORMAT) };
#undef VORLANTA_FORMAT

class RowReader;
struct CopyEdit;

// What a type's header says its decode will be (Decoder::measure).
struct TypeHeader {
  QSize size;  // the stored size, which may be beyond what the program decodes
  // Bits a pixel that the decode holds besides the picture it returns (its own output, which is
  // then copied into the working format); 0 for a reader that decodes into the picture itself.
  int heldBits = 0;
  // What the decode holds besides, whatever the picture's size (a decoder for each tile of a grid).
  qint64 heldBytes = 0;
  // What the decode holds of the whole picture at any scale, in rows too (a progressive JPEG's
  // coefficients).
  qint64 wholeBytes = 0;
  bool region = false;  // a part of this file decodes alone (Decoder::decodeRegion)
  bool deep = false;    // the decode keeps more than 8 bits a channel (see ToWorkingFormat)
  // This file is decoded whole although its type's reader gives rows (Decoder::rows gives none
  // for it: a PNG with transparency or 16 bits a channel).
  bool wholeOnly = false;
  qint64 rowsBytes = 0;  // what reading its rows holds besides the reader's rows (Decoder::rowsHeld)
};

// What a type's reader does; nullptr where it does not.
struct Decoder {
  bool (*sniff)(const QByteArray& bytes) = nullptr;  // the file's first bytes are of this type
  // What the header says, read through the device from the start of the file (as much of it as
  // the header takes); no value when the header cannot be read.
  std::optional<TypeHeader> (*measure)(QIODevice& device) = nullptr;
  // The first frame or page; null on failure.
  QImage (*decode)(const QByteArray& bytes, const DecodeOptions& options, const Stop& stop) = nullptr;
  // For a reader that can reduce while it decodes (JPEG's DCT scaling): each side at eighths / 8
  // (1 to 8), rounded up. A file cut short fails, unless acceptTruncated, which decodes what is
  // there and leaves the rest grey.
  QImage (*decodeScaled)(const QByteArray& bytes, int eighths, bool acceptTruncated,
                         const DecodeOptions& options, const Stop& stop) = nullptr;
  // A part at full scale, for a reader that can decode only that (JPEG).
  QImage (*decodeRegion)(const QByteArray& bytes, const QRect& region, const DecodeOptions& options,
                         const Stop& stop) = nullptr;
  // The EXIF orientation (1 to 8) from the file, read at opening, before the file is read whole:
  // it reads what it needs through the device, which holds the whole file (a TIFF's directory
  // and a WebP's EXIF chunk may lie at its end); see picture/Orientation.h. nullptr: always 1.
  int (*orientation)(QIODevice& file) = nullptr;
  // What the file carries besides its pixels; nullptr for a reader that finds nothing.
  PhotoMeta (*meta)(const QByteArray& bytes) = nullptr;
  // The embedded ICC profile (see ColourProfile.h); nullptr for a reader that finds none. Kept apart
  // from meta, which leaves PhotoMeta::icc empty.
  QByteArray (*icc)(const QByteArray& bytes) = nullptr;
  // For a reader that gives the picture as rows while it decodes them (JPEG), the same pixels as
  // decodeScaled, or as decodeRegion for a non-empty region (in the scaled picture's coordinates).
  // Null when it cannot; the reader keeps a copy of stop.
  std::unique_ptr<RowReader> (*rows)(const QByteArray& bytes, int eighths, const QRect& region,
                                     const DecodeOptions& options, const Stop& stop) = nullptr;
  // What such a reader holds besides the file: rows of the output's width (a JPEG's iMCU row of
  // every component with its context).
  int rowsHeld = 0;
  // The resolution the file states in a header of its own (beside any EXIF), in dots per inch;
  // nullptr, or an empty size, when none.
  QSizeF (*resolution)(const QByteArray& bytes) = nullptr;
};

// The size and the bits of a reader of our own that measures from a beginning of the file
// (size(b) invalid until b holds the header): what its measure gives (deep: whether its decode
// keeps more than 8 bits a channel; nullptr, never).
std::optional<TypeHeader> MeasureFromBeginning(QIODevice& device, QSize (*size)(const QByteArray&),
                                               int (*heldBits)(const QByteArray&),
                                               qint64 (*heldBytes)(const QByteArray&) = nullptr,
                                               bool (*deep)(const QByteArray&) = nullptr);

// A picture type's handler: everything the engine knows of the type. Each type's folder defines
// its own (formats/<type>/<Type>Handler.cpp), field by field; the registry below lists them.
struct PictureType {
  Format format = Format::Unknown;
  const char* name = nullptr;  // "jpeg": the command line's --types
  // The type filter's item. Its text is the admission test (a name's last four characters must
  // occur in it), so it is data, read exactly.
  const char* filterCaption = nullptr;
  // The extensions that name this type, ASCII case ignored: they choose the encoder of an output
  // and make a source of a conversion's target type a plain copy. The first is the one a
  // conversion gives its outputs.
  std::vector<const char*> extensions;
  Decoder decoder;
  const char* mime = nullptr;  // the encoder's MIME type; nullptr when not written
  // Writes the file into out, with what carried holds where the type can; false on failure (or
  // when stop says so), the bytes written then being no file; nullptr when not written.
  bool (*encode)(const QImage&, const PhotoMeta& carried, const EncoderOptions& options, const Stop& stop,
                 ByteStream& out) = nullptr;
  // The conversion list's item (translated in the context "ConvertTab"); nullptr when no target.
  const char* conversionCaption = nullptr;
  int conversionIndex = -1;    // its place in that list (the index the tab hands over)
  bool previewReader = false;  // the preview's stretched mode reads it with the direct picture reader
  bool alpha = false;          // its files keep transparency
  bool iccProfile = false;     // its files can carry an ICC profile
  bool metadata = false;       // its files can carry EXIF, XMP and IPTC
  // The type filter also wants one of the extensions. The caption test alone is the rule of the
  // first five types; for later ones it would admit other files (".avi" under "*.AVIF").
  bool filterByExtension = false;
  // The writer from rows read as they are encoded, into out as they are (the same bytes as
  // encode), for a type that can; nullptr for the others, and false for rows it cannot take:
  // they are saved whole.
  bool (*encodeRows)(RowReader& rows, const PhotoMeta& carried, const EncoderOptions& options,
                     const Stop& stop, ByteStream& out) = nullptr;
  // For a writer that the system may lack (libheif without an HEVC encoder): whether it is there.
  // nullptr: always.
  bool (*encoderPresent)() = nullptr;
  // What its encoder holds while it writes besides the picture and its working copy (the codec's
  // own planes and buffers, the file it makes): bytes a pixel of the output, measured with a
  // margin. The memory budget reserves it for every save of this type (EncoderMemory).
  int encoderBytes = 0;
  // Its files turn the picture by a transform of their own (HEIF's irot and imir), which viewers
  // follow instead of the EXIF tag: its encoder writes PhotoMeta::orientation as that transform.
  bool turnsByTransform = false;
  // The bytes a pixel its file may take at most, reserved for an output encoded from rows as they
  // come (a JPEG of a photograph takes well under a byte a pixel even at the highest quality; the
  // others may approach the three bytes of the colours themselves).
  int encodedBytes = 3;
  // Its encoder reads the picture as it is, a row at a time, and makes no working copy of it (a
  // JPEG's: alpha flattened row by row); a deep picture is still rounded to 8 bits whole first.
  bool encodesInPlace = false;
  // A copy of its files stripped of all metadata still states the picture's resolution in a
  // header of its own (a JPEG's JFIF), which the copy is handed (CopyEdit::dpi).
  bool copyStatesResolution = false;
  // Its sources are thumbnailed by the high-quality routine where a job lets the type decide (a
  // TIFF's: see UsesFastRoutine).
  bool takesQualityRoutine = false;
  // A picture decoded from its files that the output's encoder refuses is tried again by way of
  // a plain bitmap (a TIFF's), where the output's type accepts that (acceptsBitmapRetry: JPEG).
  bool retriesThroughBitmap = false;
  bool acceptsBitmapRetry = false;
  bool plainBitmap = false;  // the type such a retry goes through (BMP)
  // A copy of a file with the run's metadata choices made on its own bytes (CopyEdit.h); null
  // where the file's layout cannot be edited so. nullptr: its copies are written instead.
  QByteArray (*editCopy)(const QByteArray& file, const CopyEdit& edit) = nullptr;
  // Its encoder takes a quality (EncoderOptions: jpegQuality for JPEG, quality for the others),
  // and can keep every pixel exactly (EncoderOptions::lossless).
  bool quality = false;
  bool lossless = false;
  // The depths besides 8 bits a channel that it writes (EncoderOptions::depth); the first is the
  // one a deep picture gets by default.
  std::vector<int> depths;
};

// Whether the type's encoder writes depth bits a channel (8 for every type).
bool WritesDepth(const PictureType& type, int depth);

// The type a retry through a plain bitmap goes through; nullptr when none is written.
const PictureType* PlainBitmapType();

#define VORLANTA_DECLARE_HANDLER(Name) PictureType Name##Handler();
VORLANTA_PICTURE_TYPES(VORLANTA_DECLARE_HANDLER)
#undef VORLANTA_DECLARE_HANDLER

#define VORLANTA_COUNT_HANDLER(Name) +1
constexpr int kPictureTypeCount = 0 VORLANTA_PICTURE_TYPES(VORLANTA_COUNT_HANDLER);
#undef VORLANTA_COUNT_HANDLER

struct PictureTypeList {
  const PictureType* first;
  const PictureType* last;
  const PictureType* begin() const { return first; }
  const PictureType* end() const { return last; }
  size_t size() const { return size_t(last - first); }
  const PictureType& operator[](size_t i) const { return first[i]; }
};

// Whether bytes begin with the n bytes of signature: the sniff of most types.
bool StartsWith(const QByteArray& bytes, const char* signature, int n);

// Every type, in the order of the type filter.
PictureTypeList PictureTypes();

// The row of a known format; nullptr for Format::Unknown.
const PictureType* TypeOf(Format format);

// The row whose extensions hold the path's extension (ASCII case ignored), or nullptr; and its
// format, Unknown for none.
const PictureType* TypeOfName(const QString& path);
Format FormatOfName(const QString& path);

// The row a word of the command line names: the type's name or one of its extensions without the
// dot ("jpeg", "jpg", "TIF"), ASCII case ignored; nullptr for none.
const PictureType* TypeCalled(const QString& word);

// Whether the type is written here: it has an encoder, and the system has what it needs.
bool Writes(const PictureType& type);

// The MIME type of a format's encoder; empty when it is not written.
QString EncoderMime(Format format);

// The types a conversion can write, in the order of the conversion list.
const std::vector<const PictureType*>& ConversionTargets();

// The conversion list's index of a target, -1 for none; and the target at an index (Unknown when
// the index names none).
int ConversionIndex(Format format);
Format ConversionTarget(int index);

// The first of a type's extensions: ".jpg".
QLatin1String OutputExtension(const PictureType& type);

// The type a file's first bytes name, Unknown when none.
Format SniffFormat(const QByteArray& bytes);

// The text from the last "." of the file name to its end, dot included; empty when the file name
// has no "." (a dot in a folder name does not count).
QString FileExtension(const QString& path);

// True when the path's extension equals one of the given ones, ignoring the case of ASCII letters.
bool HasExtension(const QString& path, const std::vector<const char*>& extensions);

}  // namespace vorlanta::imaging
