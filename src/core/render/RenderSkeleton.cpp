#include "RenderSkeleton.h"

#include <QFileInfo>
#include <cerrno>

#include "SelectEncoder.h"
#include "io/AtomicFile.h"

namespace vorlanta::render {

bool OutputExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool Admit::Sized(QSize made) const {
  if (!made.isValid()) {
    refuse_(imaging::Failure::TooLarge);
    return false;
  }
  if (made.isEmpty()) {
    refuse_(imaging::Failure::TooSmall);
    return false;
  }
  return true;
}

bool PrepareOutput(const QString& output, bool allowOverwrite) {
  if (!OutputExists(output)) return true;
  if (!allowOverwrite) return false;
  imaging::MakeWritable(output);
  return true;
}

imaging::Source OpenFor(const QString& source, const QString& output) {
  imaging::Source opened = imaging::Source::Open(source);
  opened.DecodeFor(imaging::TypeOfName(output));
  return opened;
}

bool AdmitSource(imaging::Source& source, qint64 working, imaging::MemoryReservation& held) {
  held = imaging::MemoryReservation(source.FileBytes() + working);
  if (!held.Held()) {
    source.Refuse(imaging::Failure::TooLarge);
    return false;
  }
  return source.ReadBytes();
}

qint64 SavedMemory(QSize made, const QString& mime) {
  return 2 * imaging::PixelMemory(made) + imaging::EncoderMemory(mime, made);
}

qint64 EncodedMemory(QSize made, const QString& mime) {
  // A JPEG of a photograph takes well under a byte a pixel even at the highest quality; the other
  // encoders' output may approach the three bytes of the colours themselves.
  const bool jpeg = mime == imaging::EncoderMime(imaging::Format::Jpeg);
  return imaging::PixelMemory(made) / 4 * (jpeg ? 1 : 3) + imaging::EncoderMemory(mime, made);
}

bool SavesRowsOf(const imaging::Source& source, const QString& mime) {
  return source.ReadsInRows() && imaging::EncodesRows(mime, QImage::Format_RGB32);
}

imaging::Outcome Unreadable(const imaging::Source& from) {
  if (from.IsReadable()) return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  return imaging::Outcome::Failed(from.Cause(), from.Error());
}

namespace {

// save writes with what the output is to carry, and says how it went.
using Write = std::function<imaging::SaveStatus(int* error, const imaging::PhotoMeta& carried)>;
imaging::Outcome Saved(QSize made, const Write& save, const QString& output, const imaging::Source* from,
                       const imaging::PhotoMeta& sourceMeta) {
  int error = 0;
  const imaging::PictureType* target = imaging::TypeOfName(output);
  const imaging::PhotoMeta carried =
      target ? imaging::CarriedInto(sourceMeta, made, *target) : imaging::PhotoMeta();
  switch (save(&error, carried)) {
    case imaging::SaveStatus::Ok:
      return imaging::Outcome::Written(made);
    case imaging::SaveStatus::NoEncoder:
      return imaging::Outcome::Failed(imaging::Failure::UnsupportedType);
    case imaging::SaveStatus::InvalidImage:
      return from ? Unreadable(*from) : imaging::Outcome::Failed(imaging::Failure::NotAPicture);
    case imaging::SaveStatus::WriteFailed:
      break;
  }
  return imaging::Outcome::Failed(imaging::Failure::CannotWrite, error);
}

imaging::Outcome Saved(const QImage& picture, const QString& output, const QString& mime,
                       const imaging::Source* from, const imaging::PhotoMeta& sourceMeta) {
  const Write save = [&](int* error, const imaging::PhotoMeta& carried) {
    return imaging::Save(picture, output, mime, error, carried);
  };
  return Saved(picture.size(), save, output, from, sourceMeta);
}

}  // namespace

imaging::Outcome SaveMade(const QImage& picture, const QString& output, const QString& mime,
                          const imaging::Source& from, const imaging::PhotoMeta& sourceMeta) {
  return Saved(picture, output, mime, &from, sourceMeta);
}

imaging::Outcome SaveMadeRows(imaging::RowReader& rows, const QString& output, const QString& mime,
                              const imaging::Source& from, const imaging::PhotoMeta& sourceMeta) {
  const Write save = [&](int* error, const imaging::PhotoMeta& carried) {
    return imaging::SaveRows(rows, output, mime, error, carried);
  };
  return Saved(rows.Size(), save, output, &from, sourceMeta);
}

imaging::Outcome SavePicture(const QImage& picture, const QString& output, const QString& mime,
                             const imaging::PhotoMeta& sourceMeta) {
  return Saved(picture, output, mime, nullptr, sourceMeta);
}

imaging::Outcome RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                                const MakeOutput& make, const QString& mime) {
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  Made made;
  // The cause should the picture not be made: an unreadable source holds no bytes, and a readable
  // one whose picture fails is damaged (what a default source says).
  imaging::Source refused;
  imaging::MemoryReservation held;  // until the picture is saved
  imaging::PhotoMeta meta;
  {
    imaging::Source loaded = OpenFor(source, output);
    const Admit admit([&](qint64 working) { return AdmitSource(loaded, working, held); },
                      [&](imaging::Failure cause) { loaded.Refuse(cause); });
    if (loaded.IsReadable()) made = make(loaded, admit);
    if (!loaded.IsReadable()) refused = loaded;
    // Rows read the source's bytes, which are in memory (the file is closed once read), so the
    // output may replace the source while they are saved.
    if (made.rows) return SaveMadeRows(*made.rows, output, mime, loaded, loaded.Meta());
    if (!made.picture.isNull()) meta = loaded.Meta();
  }
  return SaveMade(made.picture, output, mime, refused, meta);
}

imaging::Outcome RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                                const MakePicture& make, const QString& mime) {
  const MakeOutput whole = [&](const imaging::Source& loaded, const Admit& admit) {
    return Made{make(loaded, admit), nullptr};
  };
  return RenderSkeleton(source, output, allowOverwrite, whole, mime);
}

imaging::Outcome RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                                const MakePicture& make) {
  return RenderSkeleton(source, output, allowOverwrite, make, SelectEncoder(output));
}

imaging::Outcome WriteCopy(const QByteArray& bytes, const QString& output, QSize size) {
  if (!imaging::WriteFileAtomically(output, bytes))
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite, errno);
  return imaging::Outcome::Written(size);
}

}  // namespace vorlanta::render
