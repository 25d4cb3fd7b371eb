#include "RenderSkeleton.h"

#include <QFileInfo>

#include "SelectEncoder.h"

namespace vorlanta::render {

bool OutputExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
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

qint64 SavedMemory(QSize made) { return 2 * imaging::PixelMemory(made); }

imaging::Outcome Unreadable(const imaging::Source& from) {
  if (from.IsReadable()) return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  return imaging::Outcome::Failed(from.Cause(), from.Error());
}

namespace {

imaging::Outcome Saved(const QImage& picture, const QString& output, const QString& mime,
                       const imaging::Source* from, const imaging::PhotoMeta& sourceMeta) {
  int error = 0;
  const imaging::PictureType* target = imaging::TypeOfName(output);
  const imaging::PhotoMeta carried =
      target ? imaging::CarriedInto(sourceMeta, picture.size(), *target) : imaging::PhotoMeta();
  switch (imaging::Save(picture, output, mime, &error, carried)) {
    case imaging::SaveStatus::Ok:
      return imaging::Outcome::Written(picture.size());
    case imaging::SaveStatus::NoEncoder:
      return imaging::Outcome::Failed(imaging::Failure::UnsupportedType);
    case imaging::SaveStatus::InvalidImage:
      return from ? Unreadable(*from) : imaging::Outcome::Failed(imaging::Failure::NotAPicture);
    case imaging::SaveStatus::WriteFailed:
      break;
  }
  return imaging::Outcome::Failed(imaging::Failure::CannotWrite, error);
}

}  // namespace

imaging::Outcome SaveMade(const QImage& picture, const QString& output, const QString& mime,
                          const imaging::Source& from, const imaging::PhotoMeta& sourceMeta) {
  return Saved(picture, output, mime, &from, sourceMeta);
}

imaging::Outcome SavePicture(const QImage& picture, const QString& output, const QString& mime,
                             const imaging::PhotoMeta& sourceMeta) {
  return Saved(picture, output, mime, nullptr, sourceMeta);
}

imaging::Outcome RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                                const MakePicture& make, const QString& mime) {
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  QImage picture;
  // The cause should the picture not be made: an unreadable source holds no bytes, and a readable
  // one whose picture fails is damaged (what a default source says).
  imaging::Source refused;
  imaging::MemoryReservation held;  // until the picture is saved
  imaging::PhotoMeta meta;
  {
    imaging::Source loaded = OpenFor(source, output);
    if (loaded.IsReadable())
      picture = make(loaded, [&](qint64 working) { return AdmitSource(loaded, working, held); });
    if (!loaded.IsReadable()) refused = loaded;
    if (!picture.isNull()) meta = loaded.Meta();
  }
  return SaveMade(picture, output, mime, refused, meta);
}

imaging::Outcome RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                                const MakePicture& make) {
  return RenderSkeleton(source, output, allowOverwrite, make, SelectEncoder(output));
}

}  // namespace vorlanta::render
