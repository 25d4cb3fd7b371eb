#include "ConvertRender.h"

#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"

namespace vorlanta::render {

imaging::Outcome ConvertPicture(const QString& source, const QString& output, imaging::Format target,
                                bool allowOverwrite, const Saver& save) {
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  if (SameFile(source, output)) return imaging::Outcome::Written();
  if (!IsReadableFile(source)) return UnreadableFile(source);
  if (target != imaging::Format::Unknown && imaging::FormatOfName(source) == target)
    return imaging::CopyFile(source, output);

  imaging::Picture picture;
  imaging::Outcome unreadable = imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  {
    const imaging::Source file = imaging::Source::FromFile(source);
    picture = file.Decode();
    unreadable = Unreadable(file);
  }
  const imaging::Outcome saved = save(picture.Pixels(), output, imaging::EncoderMime(target));
  if (saved) return saved;
  if (picture.IsNull()) return unreadable;
  if (target != imaging::Format::Jpeg || !IsTiffName(source)) return saved;

  // Some TIFF pictures only reach JPEG by way of a plain bitmap. It is kept in memory: a temporary
  // file would be left behind by a kill, where no later job looks.
  const QByteArray bitmap = imaging::Encode(picture.Pixels(), imaging::EncoderMime(imaging::Format::Bmp));
  if (bitmap.isEmpty()) return saved;
  return save(imaging::Source::FromMemory(bitmap).Decode().Pixels(), output,
              imaging::EncoderMime(imaging::Format::Jpeg));
}

}  // namespace vorlanta::render
