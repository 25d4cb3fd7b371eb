/*
 * Finds picture types by linear search in one static table filled from the handlers on first use.
 * A format, a path's extension, a command-line word or a file's first bytes selects a row, and the
 * first match in table order wins. The rows found are handed out as pointers into that table.
 * Conversion targets form a second static list of such pointers, sorted by their conversion index.
 */
#include "formats/PictureTypes.h"

#include <QDir>
#include <algorithm>
#include <cstring>

#include "io/FileBeginning.h"

namespace vorlanta::imaging {
namespace {

// Built once: the handlers and their extension lists live as long as the program.
const std::vector<PictureType>& Registry() {
#define VORLANTA_CALL_HANDLER(Name) Name##Handler(),
  // Each registry line expands to a call with a trailing comma, such as JpegHandler(), so the
  // table keeps the registry's order.
  static const std::vector<PictureType> types = {VORLANTA_PICTURE_TYPES(VORLANTA_CALL_HANDLER)};
#undef VORLANTA_CALL_HANDLER
  return types;
}

}  // namespace

std::optional<TypeHeader> MeasureFromBeginning(QIODevice& device, QSize (*size)(const QByteArray&),
                                               int (*heldBits)(const QByteArray&),
                                               qint64 (*heldBytes)(const QByteArray&),
                                               bool (*deep)(const QByteArray&)) {
  // A beginning that holds the header is enough: a size that says more than the limit is refused
  // before anything is decoded.
  return FromBeginning(device, [&](const QByteArray& b) {
    TypeHeader header;
    header.size = size(b);
    // Leaving here keeps heldBits, heldBytes and deep from running on a beginning too short to
    // hold the header.
    if (!header.size.isValid()) return std::optional<TypeHeader>();
    header.heldBits = heldBits(b);
    if (heldBytes) header.heldBytes = heldBytes(b);
    if (deep) header.deep = deep(b);
    return std::optional<TypeHeader>(header);
  });
}

bool StartsWith(const QByteArray& bytes, const char* signature, int n) {
  return bytes.size() >= n && std::memcmp(bytes.constData(), signature, size_t(n)) == 0;
}

PictureTypeList PictureTypes() {
  const std::vector<PictureType>& types = Registry();
  return {types.data(), types.data() + types.size()};
}

const PictureType* TypeOf(Format format) {
  for (const PictureType& type : PictureTypes()) {
    if (type.format == format) return &type;
  }
  return nullptr;
}

const PictureType* PlainBitmapType() {
  for (const PictureType& type : PictureTypes()) {
    // A plain bitmap row without a usable encoder is passed over, since the retry has to write
    // that type.
    if (type.plainBitmap && Writes(type)) return &type;
  }
  return nullptr;
}

const PictureType* TypeOfName(const QString& path) {
  for (const PictureType& type : PictureTypes()) {
    if (HasExtension(path, type.extensions)) return &type;
  }
  return nullptr;
}

Format FormatOfName(const QString& path) {
  const PictureType* type = TypeOfName(path);
  return type ? type->format : Format::Unknown;
}

const PictureType* TypeCalled(const QString& word) {
  // A dot inside the word would let "a.jpg" pass as the extension ".jpg".
  if (word.isEmpty() || word.contains(QLatin1Char('.'))) return nullptr;
  const QString dotted = QLatin1Char('.') + word;
  for (const PictureType& type : PictureTypes()) {
    // The name is tried as one more extension: "JPEG" becomes ".JPEG", is folded to ".jpeg" and
    // equals "." + "jpeg".
    const QByteArray name = QByteArray(".") + type.name;
    if (HasExtension(dotted, type.extensions) || HasExtension(dotted, {name.constData()})) return &type;
  }
  return nullptr;
}

bool Writes(const PictureType& type) {
  return type.mime && type.encode && (!type.encoderPresent || type.encoderPresent());
}

QString EncoderMime(Format format) {
  const PictureType* type = TypeOf(format);
  return type && Writes(*type) ? QLatin1String(type->mime) : QString();
}

const std::vector<const PictureType*>& ConversionTargets() {
  static const std::vector<const PictureType*> targets = [] {
    std::vector<const PictureType*> list;
    for (const PictureType& type : PictureTypes()) {
      if (type.conversionCaption) list.push_back(&type);
    }
    std::sort(list.begin(), list.end(), [](const PictureType* a, const PictureType* b) {
      return a->conversionIndex < b->conversionIndex;
    });
    return list;
  }();
  return targets;
}

int ConversionIndex(Format format) {
  const PictureType* type = TypeOf(format);
  return type && type->conversionCaption ? type->conversionIndex : -1;
}

Format ConversionTarget(int index) {
  const std::vector<const PictureType*>& targets = ConversionTargets();
  // The index is a position in the sorted list, while ConversionIndex returns the row's stored
  // number: the two agree only while the targets' numbers run 0, 1, 2 without gaps or repeats.
  return index >= 0 && size_t(index) < targets.size() ? targets[size_t(index)]->format : Format::Unknown;
}

QLatin1String OutputExtension(const PictureType& type) { return QLatin1String(*type.extensions.begin()); }

Format SniffFormat(const QByteArray& bytes) {
  for (const PictureType& type : PictureTypes()) {
    // Called without a null test, so every handler must set sniff.
    if (type.decoder.sniff(bytes)) return type.format;
  }
  return Format::Unknown;
}

QString FileExtension(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QDir::separator());
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // With "/" as separator, "a.b/c" has its dot at 1 and slash at 3, which gives nothing; "c" gives
  // -1 > -1, also nothing; ".jpg" gives 0 > -1 and comes back whole, as TypeCalled needs.
  return dot > slash ? path.mid(dot) : QString();
}

bool HasExtension(const QString& path, const std::vector<const char*>& extensions) {
  // Only ASCII letters are folded: Unicode folding would let e.g. the Kelvin sign match "k".
  QString ext = FileExtension(path);
  for (QChar& c : ext) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
  }
  for (const char* candidate : extensions) {
    // Only the path's side is folded, so candidates must be lower case and start with their dot.
    if (ext == QLatin1String(candidate)) return true;
  }
  return false;
}

}  // namespace vorlanta::imaging

namespace vorlanta::imaging {

bool WritesDepth(const PictureType& type, int depth) {
  // 8 passes without a lookup; an empty depths list refuses everything else.
  return depth == 8 || std::find(type.depths.begin(), type.depths.end(), depth) != type.depths.end();
}

}  // namespace vorlanta::imaging
