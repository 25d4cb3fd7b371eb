/*
 * Writes a finished picture, or rows as they arrive, to the output and turns the encoder's status
 * into an outcome. Whole pictures and rows meet in one Saved function, which works out the
 * metadata to carry, calls the write it was handed and maps each status to a failure. The source
 * is passed along only so that a missing picture can be blamed on it. The memory estimates beside
 * it tell a chain what such a write holds.
 */
#include "Encode.h"

#include "formats/PictureTypes.h"
#include "imaging/Carried.h"
#include "imaging/Save.h"

namespace vorlanta::steps {

qint64 SavedMemory(QSize made, const imaging::PictureType* type, bool deep) {
  const qint64 picture = imaging::PixelMemory(made, deep);
  if (type && type->encodesInPlace) {
    // The picture, its 8-bit copy when deep, and the file (in memory for a preview).
    const qint64 rounded = deep ? imaging::PixelMemory(made) : 0;
    // EncodedMemory already includes the encoder's own memory, so it is not added again here.
    return picture + rounded + EncodedMemory(made, type);
  }
  // Twice the picture: the one handed in and the encoder's working copy of it.
  return 2 * picture + imaging::EncoderMemory(type, made);
}

qint64 EncodedMemory(QSize made, const imaging::PictureType* type) {
  // The pixel memory of a picture that is not deep is taken as four bytes a pixel, so a quarter of
  // it is the pixel count, which EncodedBytes then scales.
  return imaging::PixelMemory(made) / 4 * imaging::EncodedBytes(type) + imaging::EncoderMemory(type, made);
}

imaging::Outcome Unreadable(const imaging::Source& from) {
  if (from.IsReadable()) return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  return imaging::Outcome::Failed(from.Cause(), from.Error());
}

namespace {

// save writes with what the output is to carry, and says how it went.
using Write = std::function<imaging::SaveStatus(int* error, const imaging::PhotoMeta& carried)>;
imaging::Outcome Saved(const imaging::RunContext& run, QSize made, const Write& save,
                       const imaging::PictureType* type, const imaging::Source* from,
                       const imaging::PhotoMeta& sourceMeta) {
  int error = 0;
  // Without a type there is nothing to fit the metadata to, so nothing is carried. The save below
  // still runs, and its status decides the outcome.
  const imaging::PhotoMeta carried =
      type ? imaging::CarriedInto(sourceMeta, made, *type, run.photo) : imaging::PhotoMeta();
  switch (save(&error, carried)) {
    case imaging::SaveStatus::Ok:
      return imaging::Outcome::Written(made);
    case imaging::SaveStatus::NoEncoder:
      return imaging::Outcome::Failed(imaging::Failure::UnsupportedType);
    case imaging::SaveStatus::InvalidImage:
      // The picture handed over could not be used. With a source, the cause is looked for there;
      // without one, the picture itself is at fault.
      return from ? Unreadable(*from) : imaging::Outcome::Failed(imaging::Failure::NotAPicture);
    case imaging::SaveStatus::OverMaxBytes:
      return imaging::Outcome::Failed(imaging::Failure::OverMaxBytes);
    case imaging::SaveStatus::WriteFailed:
      // Leaves the switch for the return below, the one failure that passes on the error number
      // filled in by save.
      break;
  }
  return imaging::Outcome::Failed(imaging::Failure::CannotWrite, error);
}

imaging::Outcome Saved(const imaging::RunContext& run, const QImage& picture, const QString& output,
                       const imaging::PictureType* type, const imaging::Source* from,
                       const imaging::PhotoMeta& sourceMeta) {
  // The arguments are captured by reference, which holds because Saved calls this before it
  // returns.
  const Write save = [&](int* error, const imaging::PhotoMeta& carried) {
    return imaging::Save(run, picture, output, type, error, carried);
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
    return imaging::SaveRows(run, rows, output, type, error, carried);
  };
  return Saved(run, rows.Size(), save, type, &from, sourceMeta);
}

imaging::Outcome SavePicture(const imaging::RunContext& run, const QImage& picture, const QString& output,
                             const imaging::PictureType* type, const imaging::PhotoMeta& sourceMeta) {
  return Saved(run, picture, output, type, nullptr, sourceMeta);
}

bool Encode::TakesRows(const imaging::EncoderOptions& options) const {
  return imaging::EncodesRows(type_, QImage::Format_RGB32, options);
}

Hold Encode::Holds(QSize made, bool rows, bool deep) const {
  if (rows) {
    const qint64 encoded = EncodedMemory(made, type_);
    return {encoded, encoded, 0};
  }
  return {SavedMemory(made, type_, deep), 0, 0};
}

imaging::Outcome Encode::Save(const imaging::RunContext& run, const QImage& picture,
                              const imaging::Source& from, const imaging::PhotoMeta& sourceMeta) const {
  const auto save = [&](const QImage& pixels) {
    // A saver that was set takes the place of SaveMade and is not given the source.
    return save_ ? save_(run, pixels, output_, type_, sourceMeta)
                 : SaveMade(run, pixels, output_, type_, from, sourceMeta);
  };
  const imaging::Outcome saved = save(picture);
  // A null picture has no pixels to make a bitmap of, so its first failure stands. Otherwise any
  // failed save leads to the retry when ThroughBitmap was called.
  if (saved || picture.isNull() || !throughBitmap_) return saved;
  const QByteArray bitmap =
      imaging::Encode(picture, imaging::PlainBitmapType(), {}, imaging::EncoderOptions(), run.stop);
  // When not even the bitmap can be made, the first failure is reported; once it is made, the
  // outcome of the second save replaces the first.
  if (bitmap.isEmpty()) return saved;
  return save(imaging::Source::FromMemory(bitmap, run).Decode().Pixels());
}

imaging::Outcome Encode::SaveRows(const imaging::RunContext& run, imaging::RowReader& rows,
                                  const imaging::Source& from, const imaging::PhotoMeta& sourceMeta) const {
  // Rows go straight to the encoder: neither a set saver nor the retry through a bitmap applies to
  // them.
  return SaveMadeRows(run, rows, output_, type_, from, sourceMeta);
}

}  // namespace vorlanta::steps
