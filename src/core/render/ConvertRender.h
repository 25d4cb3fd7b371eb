// The type conversion routine: copy when the source has the target type already, else re-encode.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <initializer_list>

#include "RenderSkeleton.h"
#include "imaging/Imaging.h"

namespace vorlanta::render {

// The index of the target type list: 0 jpg, 1 bmp, 2 gif, 3 png, 4 tif.
enum class TargetType { Jpeg = 0, Bmp = 1, Gif = 2, Png = 3, Tiff = 4 };
constexpr int kTargetTypeCount = 5;

struct TargetInfo {
  const char* extension;                      // ".jpg"
  const char* mime;                           // "image/jpeg"
  std::initializer_list<const char*> copied;  // source extensions copied unchanged
};
const TargetInfo& InfoOf(TargetType target);

// The source's extension is one that the target copies instead of converting.
bool HasTargetType(const QString& path, TargetType target);

using Saver = std::function<imaging::Outcome(const QImage&, const QString&, const QString&)>;

// Written when the output was written or copied. save is the encoder step (replaceable in tests).
// A TIFF that cannot be saved as JPEG directly goes through an intermediate BMP, in memory.
imaging::Outcome ConvertPicture(const QString& source, const QString& output, TargetType target,
                                bool allowOverwrite, const Saver& save = SavePicture);

}  // namespace vorlanta::render
