#include "ConvertRender.h"

#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"

namespace vorlanta::render {

namespace {

// The byte copy keeps a picture of the target type lossless, but it is made only of a file that
// holds such a picture and decodes: a damaged file, or something else under a picture's name,
// fails like any unreadable source. A JPEG is decoded at its smallest scale, which still reads
// all of its coded data.
imaging::Outcome CopyPicture(imaging::Source& file, imaging::Format kind, const QByteArray& bytes,
                             const QString& output) {
  const QSize smallest(1, 1);
  if (file.Kind() != kind) return imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  if (file.Decode(smallest).IsNull()) return Unreadable(file);
  // The copy holds the source's picture: its size is the source's, as seen.
  return WriteCopy(bytes, output, file.Size());
}

}  // namespace

imaging::Outcome ConvertPicture(const imaging::RunContext& run, const QString& source, const QString& output,
                                imaging::Format target, bool allowOverwrite, const Saver& save) {
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  if (SameFile(source, output)) return imaging::Outcome::Written();

  const imaging::PictureType* type = imaging::TypeOf(target);
  imaging::Picture picture;
  imaging::Outcome unreadable = imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  imaging::Outcome saved = unreadable;
  imaging::PhotoMeta meta;
  {
    imaging::Source file = OpenFor(run, source, type);
    if (!file.IsReadable()) return Unreadable(file);
    imaging::MemoryReservation held;
    if (target != imaging::Format::Unknown && imaging::FormatOfName(source) == target) {
      // What the file holds is read under the copy's reservation; a copy whose metadata cannot be
      // stripped from its bytes is written like any other conversion instead.
      if (!AdmitSource(file, file.DecodeMemory(QSize(1, 1)) + file.CopyMemory(), held))
        return Unreadable(file);
      const QByteArray bytes = file.CopyBytes();
      if (!bytes.isNull()) return CopyPicture(file, target, bytes, output);
      held = imaging::MemoryReservation();
    }
    if (SavesRowsOf(file, type)) {
      // The decoder's rows go to the encoder as they come: the picture is never held whole.
      if (!AdmitSource(file, file.RowsMemory(QSize()) + EncodedMemory(file.Size(), type), held))
        return Unreadable(file);
      imaging::PictureRows rows = file.Rows(QSize());
      if (!rows.IsNull()) return SaveMadeRows(run, *rows.rows, output, type, file, file.Meta());
      picture = file.Decode();
    } else if (AdmitSource(file, qMax(file.DecodeMemory(), SavedMemory(file.Size(), type)), held)) {
      // The decoder's own buffers are gone before the picture is saved.
      picture = file.Decode();
    }
    unreadable = Unreadable(file);
    meta = file.Meta();
    saved = save(run, picture.Pixels(), output, type, meta);
  }
  if (saved) return saved;
  if (picture.IsNull()) return unreadable;
  if (target != imaging::Format::Jpeg || !IsTiffName(source)) return saved;

  // Some TIFF pictures only reach JPEG by way of a plain bitmap. It is kept in memory: a temporary
  // file would be left behind by a kill, where no later job looks.
  const QByteArray bitmap = imaging::Encode(picture.Pixels(), imaging::TypeOf(imaging::Format::Bmp));
  if (bitmap.isEmpty()) return saved;
  return save(run, imaging::Source::FromMemory(bitmap, run).Decode().Pixels(), output, type, meta);
}

}  // namespace vorlanta::render
