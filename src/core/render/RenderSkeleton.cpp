/*
 * Carries one source through a render: the output path is checked, the source opened, the route's
 * make called, and the result saved and turned into an Outcome. The source doubles as the record
 * of failure: Admit's callbacks write a refusal into it, and Unreadable reads the cause back when
 * there is no picture to save. The memory reservation is held outside the source's scope, because
 * a finished picture is saved after the source has been released. Rows are saved inside that
 * scope, as they still draw on the source.
 */
#include "RenderSkeleton.h"

#include <QFileInfo>
#include <cerrno>

#include "SelectEncoder.h"
#include "io/AtomicFile.h"

namespace vorlanta::render {

bool OutputExists(const QString& path) {
  const QFileInfo info(path);
  // exists() follows a link and is false when its target is gone, so the link itself has to be
  // asked about too.
  return info.exists() || info.isSymLink();
}

bool Admit::Sized(QSize made) const {
  // An invalid size also counts as empty in Qt, so it is tested first; otherwise an overflow would
  // be reported as too small.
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

imaging::Source OpenFor(const imaging::RunContext& run, const QString& source, const QString& output) {
  return OpenFor(run, source, SelectEncoder(output));
}

imaging::Source OpenFor(const imaging::RunContext& run, const QString& source,
                        const imaging::PictureType* type) {
  imaging::Source opened = imaging::Source::Open(source, run);
  opened.DecodeFor(type);
  return opened;
}

bool AdmitSource(imaging::Source& source, qint64 working, imaging::MemoryReservation& held) {
  // held belongs to the caller, so the reservation outlasts this call and stays even when the read
  // below fails.
  held = source.Run().Reserve(source.FileBytes() + working);
  if (!held.Held()) {
    // Recorded in the source, where Unreadable later finds the cause.
    source.Refuse(imaging::Failure::TooLarge);
    return false;
  }
  return source.ReadBytes();
}

qint64 SavedMemory(QSize made, const imaging::PictureType* type) {
  return 2 * imaging::PixelMemory(made) + imaging::EncoderMemory(type, made);
}

qint64 EncodedMemory(QSize made, const imaging::PictureType* type) {
  // Dividing by 4, for four bytes a pixel, turns the pixel memory into a pixel count, which is
  // then multiplied by the type's EncodedBytes: 1000 x 800 counts 800,000 times that figure.
  return imaging::PixelMemory(made) / 4 * imaging::EncodedBytes(type) + imaging::EncoderMemory(type, made);
}

bool SavesRowsOf(const imaging::Source& source, const imaging::PictureType* type) {
  return source.ReadsInRows() && imaging::EncodesRows(type, QImage::Format_RGB32);
}

imaging::Outcome Unreadable(const imaging::Source& from) {
  if (from.IsReadable()) return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  return imaging::Outcome::Failed(from.Cause(), from.Error());
}

namespace {

// save writes with what the output is to carry, and says how it went.
using Write = std::function<imaging::SaveStatus(int* error, const imaging::PhotoMeta& carried)>;
// Pictures and rows share this one mapping from a save's status to an Outcome; only the save
// callback differs.
imaging::Outcome Saved(const imaging::RunContext& run, QSize made, const Write& save,
                       const imaging::PictureType* type, const imaging::Source* from,
                       const imaging::PhotoMeta& sourceMeta) {
  int error = 0;
  // type is null for a name without a known type; nothing is carried then, and the save is still
  // tried so that its status names the cause.
  const imaging::PhotoMeta carried =
      type ? imaging::CarriedInto(sourceMeta, made, *type, run.photo) : imaging::PhotoMeta();
  switch (save(&error, carried)) {
    case imaging::SaveStatus::Ok:
      return imaging::Outcome::Written(made);
    case imaging::SaveStatus::NoEncoder:
      return imaging::Outcome::Failed(imaging::Failure::UnsupportedType);
    case imaging::SaveStatus::InvalidImage:
      // SavePicture passes no source, so from may be null here.
      return from ? Unreadable(*from) : imaging::Outcome::Failed(imaging::Failure::NotAPicture);
    case imaging::SaveStatus::WriteFailed:
      break;
  }
  return imaging::Outcome::Failed(imaging::Failure::CannotWrite, error);
}

imaging::Outcome Saved(const imaging::RunContext& run, const QImage& picture, const QString& output,
                       const imaging::PictureType* type, const imaging::Source* from,
                       const imaging::PhotoMeta& sourceMeta) {
  const Write save = [&](int* error, const imaging::PhotoMeta& carried) {
    return imaging::Save(picture, output, type, error, carried);
  };
  return Saved(run, picture.size(), save, type, from, sourceMeta);
}

}  // namespace

imaging::Outcome SaveMade(const imaging::RunContext& run, const QImage& picture, const QString& output,
                          const imaging::PictureType* type, const imaging::Source& from,
                          const imaging::PhotoMeta& sourceMeta) {
  return Saved(run, picture, output, type, &from, sourceMeta);
}

imaging::Outcome SaveMadeRows(const imaging::RunContext& run, imaging::RowReader& rows, const QString& output,
                              const imaging::PictureType* type, const imaging::Source& from,
                              const imaging::PhotoMeta& sourceMeta) {
  const Write save = [&](int* error, const imaging::PhotoMeta& carried) {
    return imaging::SaveRows(rows, output, type, error, carried);
  };
  return Saved(run, rows.Size(), save, type, &from, sourceMeta);
}

imaging::Outcome SavePicture(const imaging::RunContext& run, const QImage& picture, const QString& output,
                             const imaging::PictureType* type, const imaging::PhotoMeta& sourceMeta) {
  return Saved(run, picture, output, type, nullptr, sourceMeta);
}

imaging::Outcome RenderSkeleton(const imaging::RunContext& run, const QString& source, const QString& output,
                                bool allowOverwrite, const MakeOutput& make,
                                const imaging::PictureType* type) {
  // Checked before the source is opened, so a refused output costs no read.
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  Made made;
  // The cause should the picture not be made: an unreadable source holds no bytes, and a readable
  // one whose picture fails is damaged (what a default source says).
  imaging::Source refused;
  imaging::MemoryReservation held;  // until the picture is saved
  imaging::PhotoMeta meta;
  {
    imaging::Source loaded = OpenFor(run, source, type);
    const Admit admit([&](qint64 working) { return AdmitSource(loaded, working, held); },
                      [&](imaging::Failure cause) { loaded.Refuse(cause); });
    if (loaded.IsReadable()) made = make(loaded, admit);
    // Asked again after make, since admit may have refused the source in the meantime; the copy
    // keeps the cause once loaded is gone.
    if (!loaded.IsReadable()) refused = loaded;
    // Rows read the source's bytes, which are in memory (the file is closed once read), so the
    // output may replace the source while they are saved.
    if (made.rows) return SaveMadeRows(run, *made.rows, output, type, loaded, loaded.Meta());
    // Copied out while loaded still exists; the picture is saved after its scope has ended.
    if (!made.picture.isNull()) meta = loaded.Meta();
  }
  return SaveMade(run, made.picture, output, type, refused, meta);
}

imaging::Outcome RenderSkeleton(const imaging::RunContext& run, const QString& source, const QString& output,
                                bool allowOverwrite, const MakePicture& make,
                                const imaging::PictureType* type) {
  // The null rows send the result down the skeleton's picture branch, so one implementation serves
  // both kinds of route.
  const MakeOutput whole = [&](const imaging::Source& loaded, const Admit& admit) {
    return Made{make(loaded, admit), nullptr};
  };
  return RenderSkeleton(run, source, output, allowOverwrite, whole, type);
}

imaging::Outcome WriteCopy(const QByteArray& bytes, const QString& output, QSize size) {
  // errno is read straight after the failed write, before another call can change it.
  if (!imaging::WriteFileAtomically(output, bytes))
    return imaging::Outcome::Failed(imaging::Failure::CannotWrite, errno);
  return imaging::Outcome::Written(size);
}

}  // namespace vorlanta::render
