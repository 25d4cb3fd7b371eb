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

bool IsReadableFile(const QString& path) { return QFileInfo(path).isFile(); }

bool RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                    const MakePicture& make, const QString& mime) {
  if (!PrepareOutput(output, allowOverwrite)) return false;
  if (!IsReadableFile(source)) return false;
  QImage picture;
  {
    const imaging::Source loaded = imaging::Source::FromFile(source);
    picture = make(loaded);
  }
  return imaging::Save(picture, output, mime) == imaging::SaveStatus::Ok;
}

bool RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                    const MakePicture& make) {
  return RenderSkeleton(source, output, allowOverwrite, make, SelectEncoder(output));
}

}  // namespace vorlanta::render
