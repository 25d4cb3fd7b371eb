// A JPEG's XMP over 64 KB: read from its extension segments, written into them, and never named
// where it is not carried.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include "jobs/ConvertJob.h"
#include "support/Files.h"
#include "support/PhotoMetadata.h"

namespace vorlanta::render {
namespace {

using imaging::Format;
using testing::ReadBytes;
using testing::WriteBytes;

// The size is given because the prefix ends in a NUL that belongs to it: 28 characters and the NUL
// make 29. Built from the literal alone, the array would stop before the NUL.
const QByteArray kStandard("http://ns.adobe.com/xap/1.0/\0", 29);
const QByteArray kExtension("http://ns.adobe.com/xmp/extension/\0", 35);

QByteArray Segment(const QByteArray& data) {
  // The length field counts its own two bytes but not the marker, so the data may be 65,533 bytes
  // at most. A full piece of the extended part has 75 + 60,000 bytes of data and gets 60,077,
  // written as EA AD.
  const int length = int(data.size()) + 2;
  return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + data;
}

// The APP1 segments' data of a JPEG, as a plain walk of its header finds them.
std::vector<QByteArray> App1Segments(const QByteArray& jpeg) {
  std::vector<QByteArray> found;
  // The walk starts after the two bytes of the start of image and ends at the start of scan (DA),
  // since the coded pixels behind it are not divided into segments with lengths.
  for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF && uchar(jpeg[at + 1]) != 0xDA;) {
    const qsizetype length = qsizetype(uchar(jpeg[at + 2])) << 8 | uchar(jpeg[at + 3]);
    if (uchar(jpeg[at + 1]) == 0xE1) found.push_back(jpeg.mid(at + 4, length - 2));
    // The length includes itself, so only the marker's two bytes are added to reach the next
    // segment.
    at += 2 + length;
  }
  return found;
}

// A description far over one segment, which writers put in the extended part.
QByteArray LongDescription() {
  QByteArray text;
  // The running number makes each stretch of the text different, so pieces joined in the wrong
  // order would not compare equal. With the markup around it the part needs three pieces, at 0,
  // 60,000 and 120,000.
  for (int i = 0; text.size() < 150'000; ++i) text += "view of the harbour " + QByteArray::number(i) + ' ';
  return text;
}

// The reference is whatever the caller passes, whether or not an extended part with that digest
// follows.
QByteArray StandardPacket(const QByteArray& guid) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?><x:xmpmeta "
         "xmlns:x=\"adobe:ns:meta/\">"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description rdf:about=\"\" "
         "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
         "xmp:Rating=\"4\" "
         "xmpNote:HasExtendedXMP=\"" +
         guid + "\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// A JPEG with the standard packet and, when given, the extended part in pieces of 60,000 bytes
// (the last first, as the order is free).
QByteArray JpegWithXmp(const QByteArray& standard, const QByteArray& extended, const QByteArray& guid) {
  QImage image(32, 24, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  const QByteArray plain = imaging::Encode(image, QStringLiteral("image/jpeg"));
  QByteArray segments = Segment(kStandard + standard);
  std::vector<QByteArray> pieces;
  // An empty extended part makes no piece at all, which leaves a standard packet whose reference
  // leads nowhere.
  for (qsizetype offset = 0; offset < extended.size(); offset += 60'000) {
    char numbers[8];
    // Each piece repeats the size of the whole part and then gives its own offset, both
    // big-endian, so a reader can join the pieces in whatever order they come.
    qToBigEndian(quint32(extended.size()), numbers);
    qToBigEndian(quint32(offset), numbers + 4);
    pieces.push_back(Segment(kExtension + guid + QByteArray(numbers, 8) + extended.mid(offset, 60'000)));
  }
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) segments += *it;
  // The segments go between the start of image and the rest of the encoded file.
  return plain.left(2) + segments + plain.mid(2);
}

QString Description(const QString& path) {
  auto image = Exiv2::ImageFactory::open(path.toStdString());
  image->readMetadata();
  const auto it = image->xmpData().findKey(Exiv2::XmpKey("Xmp.dc.description"));
  // Element 0 of a language alternative is its default text alone; the string of the whole value
  // would have the language's name in front.
  return it == image->xmpData().end() ? QString() : QString::fromStdString(it->toString(0));
}

// The description goes from a hand-made JPEG into a PNG, from there into a JPEG the program
// divides itself, and back into a PNG. The JPEG in the middle is also taken apart here, without
// the program's own reader.
TEST(ExtendedXmp, IsReadJoinedAndWrittenInExtensionSegments) {
  QTemporaryDir dir;
  const QByteArray text = LongDescription();
  const QByteArray extended =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
      "<rdf:Description rdf:about=\"\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:description><rdf:Alt>"
      "<rdf:li xml:lang=\"x-default\">" +
      text + "</rdf:li></rdf:Alt></dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
  // The reference is the MD5 of the complete extended part in 32 capital hex digits, so it can
  // only be made once the part is finished.
  const QByteArray guid = QCryptographicHash::hash(extended, QCryptographicHash::Md5).toHex().toUpper();
  const QString source = dir.filePath("a.jpg");
  ASSERT_TRUE(WriteBytes(source, JpegWithXmp(StandardPacket(guid), extended, guid)));

  // Read: the whole description reaches an output that holds one packet, without the reference.
  const QString png = dir.filePath("a.png");
  ASSERT_TRUE(jobs::ConvertPicture({}, source, png, Format::Png, true));
  EXPECT_EQ(Description(png), QString::fromLatin1(text));
  EXPECT_EQ(testing::ReadFoundMeta(png).rating, QLatin1String("4"));
  EXPECT_FALSE(ReadBytes(png).contains("HasExtendedXMP"));

  // Written: the standard segment names the extended part by its digest, and the pieces join.
  const QString jpeg = dir.filePath("b.jpg");
  ASSERT_TRUE(jobs::ConvertPicture({}, png, jpeg, Format::Jpeg, true));
  QByteArray standard, joined, named;
  // With no extension segment found this stays -1 and differs from the empty array's size, so the
  // check after the loop fails instead of passing on nothing.
  qint64 total = -1;
  for (const QByteArray& app1 : App1Segments(ReadBytes(jpeg))) {
    EXPECT_LE(app1.size(), 65533);
    if (app1.startsWith(kStandard)) standard = app1.mid(29);
    if (!app1.startsWith(kExtension)) continue;
    // The data of an extension segment is the 35-byte prefix, 32 digits of the digest, 4 bytes of
    // total size and 4 of offset: the piece itself starts at 75.
    named = app1.mid(35, 32);
    total = qFromBigEndian<quint32>(app1.constData() + 67);
    const quint32 offset = qFromBigEndian<quint32>(app1.constData() + 71);
    // The first piece met makes room for the whole part; each one then overwrites as many bytes as
    // it holds, so their order does not matter.
    if (joined.size() < qsizetype(total)) joined.resize(qsizetype(total));
    joined.replace(offset, app1.size() - 75, app1.mid(75));
  }
  ASSERT_EQ(joined.size(), total);
  EXPECT_EQ(QCryptographicHash::hash(joined, QCryptographicHash::Md5).toHex().toUpper(), named);
  EXPECT_TRUE(standard.contains("HasExtendedXMP") && standard.contains(named));
  // The end of the text shows that the last piece arrived too.
  EXPECT_TRUE(joined.contains(text.right(100)));
  EXPECT_EQ(testing::ReadFoundMeta(jpeg).rating, QLatin1String("4"));  // the standard part
  // And read back by the program itself.
  const QString again = dir.filePath("b.png");
  ASSERT_TRUE(jobs::ConvertPicture({}, jpeg, again, Format::Png, true));
  EXPECT_EQ(Description(again), QString::fromLatin1(text));
}

// The standard packet refers to a digest that no extended part here has. The reference must go,
// while the rating beside it in the same packet stays.
TEST(ExtendedXmp, AReferenceToAPartThatIsMissingOrDamagedGoes) {
  QTemporaryDir dir;
  const QByteArray guid = QCryptographicHash::hash("elsewhere", QCryptographicHash::Md5).toHex().toUpper();
  // The second case has 70,000 blanks in two well-formed pieces under the expected digest, so only
  // hashing the joined part shows that it is not the one meant.
  const std::pair<const char*, QByteArray> cases[] = {
      {"missing", {}},
      {"another digest", QByteArray(70'000, ' ')},
  };
  for (const auto& [name, extended] : cases) {
    SCOPED_TRACE(name);
    const QString source = dir.filePath("s.jpg");
    ASSERT_TRUE(WriteBytes(source, JpegWithXmp(StandardPacket(guid), extended, guid)));
    for (const Format target : {Format::Png, Format::Tiff, Format::Webp}) {
      const QString output = source + imaging::OutputExtension(*imaging::TypeOf(target));
      ASSERT_TRUE(jobs::ConvertPicture({}, source, output, target, true));
      EXPECT_FALSE(ReadBytes(output).contains("HasExtendedXMP")) << output.toStdString();
      EXPECT_EQ(testing::ReadFoundMeta(output).rating, QLatin1String("4")) << output.toStdString();
    }
  }
}

}  // namespace
}  // namespace vorlanta::render
