#include "ConvertRender.h"

#include "RenderSkeleton.h"
#include "SameFile.h"
#include "SelectEncoder.h"

namespace vorlanta::render {

const TargetInfo& InfoOf(TargetType target) {
  static const TargetInfo kTargets[kTargetTypeCount] = {
      {".jpg", "image/jpeg", {".jpg", ".jpeg"}}, {".bmp", "image/bmp", {".bmp"}},
      {".gif", "image/gif", {".gif"}},           {".png", "image/png", {".png"}},
      {".tif", "image/tiff", {".tif", ".tiff"}},
  };
  return kTargets[int(target)];
}

bool HasTargetType(const QString& path, TargetType target) {
  return HasExtension(path, InfoOf(target).copied);
}

imaging::Outcome ConvertPicture(const QString& source, const QString& output, TargetType target,
                                bool allowOverwrite, const Saver& save) {
  if (!PrepareOutput(output, allowOverwrite)) return imaging::Outcome::Failed(imaging::Failure::OutputExists);
  if (SameFile(source, output)) return imaging::Outcome::Written();
  if (!IsReadableFile(source)) return UnreadableFile(source);
  if (HasTargetType(source, target)) return imaging::CopyFile(source, output);

  imaging::Picture picture;
  imaging::Outcome unreadable = imaging::Outcome::Failed(imaging::Failure::NotAPicture);
  {
    const imaging::Source file = imaging::Source::FromFile(source);
    picture = file.Decode();
    unreadable = Unreadable(file);
  }
  const imaging::Outcome saved = save(picture.Pixels(), output, QLatin1String(InfoOf(target).mime));
  if (saved) return saved;
  if (picture.IsNull()) return unreadable;
  if (target != TargetType::Jpeg || !HasTargetType(source, TargetType::Tiff)) return saved;

  // Some TIFF pictures only reach JPEG by way of a plain bitmap. It is kept in memory: a temporary
  // file would be left behind by a kill, where no later job looks.
  const QByteArray bitmap = imaging::Encode(picture.Pixels(), QLatin1String(InfoOf(TargetType::Bmp).mime));
  if (bitmap.isEmpty()) return saved;
  return save(imaging::Source::FromMemory(bitmap).Decode().Pixels(), output,
              QLatin1String(InfoOf(TargetType::Jpeg).mime));
}

}  // namespace vorlanta::render
