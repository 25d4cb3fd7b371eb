// The memory budget of a job holds whatever its pictures ask for: enlargements, files far larger
// than their pictures, and headers that claim huge pictures. Calls that fit one by one wait for
// each other; one that alone exceeds the budget fails with its line. Peak resident memory is
// measured around each job.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>
#include <webp/encode.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

#include "HostileFiles.h"
#include "imaging/Source.h"
#include "jobs/Jobs.h"
#include "support/HeifGrid.h"
#include "support/ScriptedUi.h"

namespace jobs = vorlanta::jobs;
using namespace vorlanta::testing;
using namespace std::chrono_literals;

namespace {

constexpr qint64 kMb = qint64(1) << 20;
constexpr qint64 kBudget = 128 * kMb;
// Thread stacks, the encoders' small buffers and what the allocator keeps. Six threads' heaps and
// the codecs' own threads reach about 65 MB on a loaded machine (grids: 190 MB seen); the faults
// this guards against held 330 MB and more.
constexpr qint64 kSlack = 80 * kMb;

// AddressSanitizer keeps freed memory in quarantine, so resident memory says nothing there of
// what the program holds; the lines are still checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMeasured = false;
#else
constexpr bool kMeasured = true;
#endif
#else
constexpr bool kMeasured = true;
#endif

qint64 StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::string(field).size()));
  return -1;
}

// The rise of the peak resident memory over what was resident before, while work runs.
qint64 PeakRise(const std::function<void()>& work) {
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
  const qint64 before = StatusKb("VmRSS:");
  work();
  return (StatusKb("VmHWM:") - before) * 1024;
}

void Write(const QString& path, const QByteArray& bytes, qint64 padTo = 0) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
  file.write(bytes);
  if (padTo > 0) ASSERT_TRUE(file.resize(padTo));  // a sparse tail after the picture
}

struct Case {
  const char* what;
  std::function<void(const QString& src)> make;
  std::function<void(const jobs::SourceList&, const QString& out, jobs::JobUi&, const jobs::RunOptions&)> run;
  QStringList succeeded;  // the other files fail
};

void RunPercent(const jobs::SourceList& list, const QString& out, jobs::JobUi& ui,
                const jobs::RunOptions& o) {
  jobs::PercentValues v;
  v.width = v.height = QStringLiteral("50");
  v.output.folder = out;
  jobs::RunPercentJob(list, v, ui, o);
}

auto RunWOrH(int width) {
  return
      [width](const jobs::SourceList& list, const QString& out, jobs::JobUi& ui, const jobs::RunOptions& o) {
        jobs::WOrHValues v;
        v.direction = jobs::Direction::Width;
        v.width = QString::number(width);
        v.output.folder = out;
        jobs::RunWOrHJob(list, v, ui, o);
      };
}

TEST(MemoryBudget, NoJobGoesPastItsBudget) {
  const QByteArray small = Encode(Pattern(16, 16), "png");
  const Case cases[] = {
      // 2800 x 2800 is 31 MB a picture, which its scaling and its encoder hold about three times
      // over: one at a time. 6000 wide alone is more than the budget.
      {"enlargements",
       [&](const QString& src) {
         for (int i = 0; i < 6; ++i) Write(src + QStringLiteral("/e%1.png").arg(i), small);
       },
       RunWOrH(2800),
       {"e0.png", "e1.png", "e2.png", "e3.png", "e4.png", "e5.png"}},
      {"an enlargement past the budget",
       [&](const QString& src) { Write(src + "/e.png", small); },
       RunWOrH(6000),
       {}},
      // A small picture at the start of a 100 MB file (the rest a hole): the file is read whole.
      {"large files",
       [&](const QString& src) {
         for (int i = 0; i < 6; ++i) Write(src + QStringLiteral("/f%1.png").arg(i), small, 100 * kMb);
         Write(src + "/g_past_the_budget.png", small, 200 * kMb);
       },
       RunPercent,
       {"f0.png", "f1.png", "f2.png", "f3.png", "f4.png", "f5.png"}},
      // A few bytes each: a 16-bit RGBA PNG of 6000 x 6000 (12 bytes a pixel decoded), a chunk of
      // 2 GB, a progressive CMYK JPEG of 6000 x 6000 (288 MB of coefficients at any scale).
      {"lying headers",
       [&](const QString& src) {
         QByteArray png16 = ForgedPng(6000, 6000);
         png16[24] = 16;  // bit depth
         png16[25] = 6;   // RGBA
         Write(src + "/h_rgba16.png", png16);
         Write(src + "/h_chunk.png", PngWithLyingChunk(0x7ffffff0));
         Write(src + "/h_cmyk.jpg", ForgedProgressiveCmykJpeg(6000, 6000));
         Write(src + "/h_ok.png", small);
       },
       RunPercent,
       {"h_ok.png"}},
      // A few dozen KB each: libavif keeps a decoder for every tile of a grid (about 400 KB each),
      // so 1,024 small tiles (of 4 Mpx) hold far more than the budget; libheif decodes one tile
      // after the other.
      {"grids",
       [&](const QString& src) {
         const QImage tile = Pattern(64, 64);
         Write(src + "/a_1024_tiles.avif", MakeHeifGrid(tile, heif_compression_AV1, 32, 32));
         Write(src + "/a_16_tiles.avif", MakeHeifGrid(tile, heif_compression_AV1, 4, 4));
         Write(src + "/h_1024_tiles.heic", MakeHeifGrid(Pattern(32, 32), heif_compression_HEVC, 32, 32));
       },
       RunPercent,
       {"a_16_tiles.avif", "h_1024_tiles.heic"}},
      // 144 tiles each: one grid fits the budget, two do not. Each thread's heap keeps what its
      // grid freed unless it goes back: six threads would hold six grids' worth.
      {"grids one after the other",
       [&](const QString& src) {
         const QByteArray grid = MakeHeifGrid(Pattern(64, 64), heif_compression_AV1, 12, 12);
         for (int i = 0; i < 6; ++i) Write(src + QStringLiteral("/g%1.avif").arg(i), grid);
       },
       RunPercent,
       {"g0.avif", "g1.avif", "g2.avif", "g3.avif", "g4.avif", "g5.avif"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), out = dir.filePath("out");
    QDir().mkpath(src);
    c.make(src);
    const jobs::SourceList list = jobs::ReadSourceList(src, {}, false);
    jobs::RunOptions options;
    options.threads = 6;
    options.memoryBudget = kBudget;
    std::unique_ptr<ScriptedUi> ui;
    // What the threads' heaps keep of freed pictures depends on which thread ran which picture: a
    // rise past the bound is measured once more, and the smaller counts. A job that admits too much
    // rises past it every time.
    qint64 rise = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
      QDir(out).removeRecursively();
      QDir().mkpath(out);
      ui = std::make_unique<ScriptedUi>();
      const qint64 measured =
          PeakRise([&] { RunBounded(c.what, 300s, [&] { c.run(list, out, *ui, options); }); });
      std::printf("%s: peak rise %lld MB\n", c.what, static_cast<long long>(measured / kMb));
      rise = attempt == 0 ? measured : std::min(rise, measured);
      if (rise <= kBudget + kSlack) break;
    }
    if (kMeasured) EXPECT_LE(rise, kBudget + kSlack) << c.what;
    ASSERT_EQ(ui->lines.size(), list.items.size()) << c.what;
    for (qsizetype i = 0; i < list.items.size(); ++i) {
      const QString name = QFileInfo(list.items[i].path).fileName();
      const bool made = !QDir(out).entryList({QFileInfo(name).completeBaseName() + "_s.*"}).isEmpty();
      EXPECT_EQ(made, c.succeeded.contains(name)) << c.what << ": " << qPrintable(ui->lines[i]);
    }
  }
}

// A lossy or lossless WebP of image made quickly (libwebp's fastest method).
QByteArray FastWebp(const QImage& image, bool lossless) {
  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return {};
  config.method = 0;
  config.lossless = lossless ? 1 : 0;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  picture.use_argb = 1;
  picture.width = argb.width();
  picture.height = argb.height();
  WebPMemoryWriter writer;
  WebPMemoryWriterInit(&writer);
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &writer;
  QByteArray bytes;
  if (WebPPictureImportBGRA(&picture, argb.constBits(), int(argb.bytesPerLine())) &&
      WebPEncode(&config, &picture))
    bytes = QByteArray(reinterpret_cast<const char*>(writer.mem), qsizetype(writer.size));
  WebPPictureFree(&picture);
  WebPMemoryWriterClear(&writer);
  return bytes;
}

// What the budget reserves for the decode of a WebP, AVIF or HEIC follows what its decoder holds:
// never less than the peak measured while it decodes, and not so far above it that pictures that
// would fit side by side are made to wait for each other.
TEST(MemoryBudget, DecodesReserveWhatTheirDecodersHold) {
  if (!kMeasured) GTEST_SKIP() << "resident memory is not measured under AddressSanitizer";
  const QImage tile = Pattern(512, 512);
  const QImage photo = Pattern(4096, 3072);
  // A lossless WebP holds a second picture only where its coding has transforms, which is
  // reserved for whether or not it has.
  const struct {
    const char* what;
    QByteArray bytes;
    bool tight;
  } cases[] = {
      {"heic grid", MakeHeifGrid(tile, heif_compression_HEVC, 8, 6), true},
      {"avif grid", MakeHeifGrid(tile, heif_compression_AV1, 8, 6), true},
      {"webp lossy", FastWebp(photo, false), true},
      {"webp lossless", FastWebp(photo, true), false},
  };
  for (const auto& c : cases) {
    const vorlanta::imaging::Source source = vorlanta::imaging::Source::FromMemory(c.bytes);
    ASSERT_EQ(source.Size(), QSize(4096, 3072)) << c.what;
    const qint64 reserved = source.DecodeMemory();
    // The first decode also gives the codec's threads their heaps, which later decodes reuse; what
    // it freed goes back to the system, so that the second's rise is what it holds.
    ASSERT_FALSE(source.Decode().IsNull()) << c.what;
    malloc_trim(0);
    vorlanta::imaging::Picture decoded;
    const qint64 rise = PeakRise([&] { decoded = source.Decode(); });
    ASSERT_FALSE(decoded.IsNull()) << c.what;
    std::printf("%s: decode peak rise %lld MB, reserved %lld MB\n", c.what,
                static_cast<long long>(rise / kMb), static_cast<long long>(reserved / kMb));
    EXPECT_GE(reserved, rise) << c.what;
    if (c.tight) EXPECT_LE(reserved, rise * 3 / 2 + 8 * kMb) << c.what;
  }
}

}  // namespace
