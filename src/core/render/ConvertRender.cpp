#include "ConvertRender.h"

#include <QDir>
#include <QTemporaryDir>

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

bool ConvertPicture(const QString& source, const QString& output, TargetType target, bool allowOverwrite,
                    const Saver& save) {
  if (!PrepareOutput(output, allowOverwrite)) return false;
  if (SameFile(source, output)) return true;
  if (!IsReadableFile(source)) return false;
  if (HasTargetType(source, target)) return imaging::CopyFile(source, output);

  if (save(imaging::Load(source).Pixels(), output, QLatin1String(InfoOf(target).mime)) ==
      imaging::SaveStatus::Ok)
    return true;
  if (target != TargetType::Jpeg || !HasTargetType(source, TargetType::Tiff)) return false;

  // Some TIFF pictures only reach JPEG by way of a plain bitmap.
  const QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/vorlanta-XXXXXX"));
  if (!temporary.isValid()) return false;
  const QString bitmap = temporary.filePath(QStringLiteral("~vorlanta_tmp.bmp"));
  return ConvertPicture(source, bitmap, TargetType::Bmp, true, save) &&
         ConvertPicture(bitmap, output, TargetType::Jpeg, allowOverwrite, save);
}

}  // namespace vorlanta::render
