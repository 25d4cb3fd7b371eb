// The encoders of the picture types and the atomic save of their output.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "picture/Photo.h"
#include "picture/Rows.h"

namespace vorlanta::imaging {

// The encoders of the picture types, looked up by exact MIME type ("image/jpeg"). An unknown type
// has no encoder.
bool HasEncoder(const QString& mime);

enum class SaveStatus { Ok, NoEncoder, InvalidImage, WriteFailed };

// The file content that Save would write; empty without an encoder, for a null image or when the
// encoder fails.
QByteArray Encode(const QImage& image, const QString& mime, const PhotoMeta& carried = {});

// Encodes with the encoder's defaults and replaces the target atomically (see AtomicFile.h): the
// new file is renamed over the target's name, which a link at that name does not redirect. On
// failure the target is untouched. On WriteFailed, error (when given) gets the system's errno of
// the failed step, or 0 when the encoder itself failed.
// carried is what the output is to hold besides its pixels (see CarriedInto).
SaveStatus Save(const QImage& image, const QString& path, const QString& mime, int* error = nullptr,
                const PhotoMeta& carried = {});

// What the encoder for mime holds beyond the picture and its working copy while it writes one of
// that size (PictureType::encoderBytes); 0 without an encoder.
qint64 EncoderMemory(const QString& mime, QSize size);

// Whether the encoder for mime writes rows of that layout as they are read (SaveRows).
bool EncodesRows(const QString& mime, QImage::Format rows);
// Save for a picture given as rows, which the encoder reads as it writes; only where EncodesRows.
// Rows that fail (a damaged source) give InvalidImage, and nothing is written.
SaveStatus SaveRows(RowReader& rows, const QString& path, const QString& mime, int* error = nullptr,
                    const PhotoMeta& carried = {});

}  // namespace vorlanta::imaging
