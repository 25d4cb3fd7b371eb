// Small pictures made by the tests, and what a written file really holds.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

#include "Files.h"
#include "QtPrinters.h"
#include "imaging/Save.h"

namespace vorlanta::testing {

// A picture with a gradient, so that scaling has something to do; written by Qt's own writers
// (GIF, which Qt cannot write, by the imaging layer).
inline bool WritePicture(const QString& path, QSize size, const char* format = nullptr) {
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (QByteArray(format ? format : "") == "gif" || (!format && path.endsWith(QLatin1String(".gif")))) {
    return imaging::Save(image, path, QStringLiteral("image/gif")) == imaging::SaveStatus::Ok;
  }
  return image.save(path, format);
}

// The type that the file's first bytes announce: "jpeg", "png", "bmp", "gif", "tiff" or empty.
inline QString Signature(const QString& path) {
  const QByteArray head = ReadBytes(path).left(8);
  if (head.startsWith("\xFF\xD8\xFF")) return QStringLiteral("jpeg");
  if (head.startsWith("\x89PNG\r\n\x1A\n")) return QStringLiteral("png");
  if (head.startsWith("BM")) return QStringLiteral("bmp");
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QStringLiteral("gif");
  if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)))
    return QStringLiteral("tiff");
  return QString();
}

// The stored size of a picture file, decided by its content; invalid when it cannot be read.
inline QSize PictureSize(const QString& path) {
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return reader.size();
}

}  // namespace vorlanta::testing
