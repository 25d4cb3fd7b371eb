// The encoders of the picture types and the atomic save of their output.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "formats/PictureTypes.h"
#include "imaging/RunContext.h"
#include "picture/EncoderOptions.h"
#include "picture/Photo.h"
#include "picture/Rows.h"
#include "picture/Stop.h"

namespace vorlanta::imaging {

// Each call takes the output's type, resolved once by its caller (TypeOfName of the output's
// name): nullptr, or a type that is not written here (see Writes), has no encoder.

enum class SaveStatus { Ok, NoEncoder, InvalidImage, WriteFailed, OverMaxBytes };

// The file content that Save would write; empty without an encoder, for a null image, when the
// encoder fails or when no quality makes it fit options.maxBytes (overMaxBytes, when given, then
// says so).
// The encoder asks stop between rows or stages, and gives up (empty) when it says so.
QByteArray Encode(const QImage& image, const PictureType* type, const PhotoMeta& carried = {},
                  const EncoderOptions& options = EncoderOptions(), const Stop& stop = Stop(),
                  bool* overMaxBytes = nullptr);

// Encodes with the run's encoder options, its stop asked, and puts the bytes into the run's sink:
// a file replaces the target atomically (see AtomicFile.h): the new file is renamed over the
// target's name, which a link at that name does not redirect. On failure the target is untouched.
// On WriteFailed, error (when given) gets the system's errno of the failed step, or 0 when the
// encoder itself failed.
// carried is what the output is to hold besides its pixels (see CarriedInto).
SaveStatus Save(const RunContext& run, const QImage& image, const QString& path, const PictureType* type,
                int* error = nullptr, const PhotoMeta& carried = {});

// What the type's encoder holds beyond the picture and its working copy while it writes one of
// that size (PictureType::encoderBytes); 0 without an encoder.
qint64 EncoderMemory(const PictureType* type, QSize size);

// The bytes a pixel of the type's file may take at most (PictureType::encodedBytes); 3 without a type.
int EncodedBytes(const PictureType* type);

// Whether the type's encoder writes rows of that layout as they are read (SaveRows): not under
// options that need the whole picture (a byte limit, a deep depth).
bool EncodesRows(const PictureType* type, QImage::Format rows,
                 const EncoderOptions& options = EncoderOptions());
// Save for a picture given as rows, which the encoder reads as it writes; only where EncodesRows.
// Rows that fail (a damaged source) give InvalidImage, and nothing is written.
SaveStatus SaveRows(const RunContext& run, RowReader& rows, const QString& path, const PictureType* type,
                    int* error = nullptr, const PhotoMeta& carried = {});

// The same for a caller that holds the encoder's MIME type ("image/jpeg"; it must match exactly,
// case included), outside a run (the encoders' defaults, into the file the path names): tests and
// tools.
bool HasEncoder(const QString& mime);
QByteArray Encode(const QImage& image, const QString& mime, const PhotoMeta& carried = {});
SaveStatus Save(const QImage& image, const QString& path, const QString& mime, int* error = nullptr,
                const PhotoMeta& carried = {});
bool EncodesRows(const QString& mime, QImage::Format rows);
SaveStatus SaveRows(RowReader& rows, const QString& path, const QString& mime, int* error = nullptr,
                    const PhotoMeta& carried = {});

}  // namespace vorlanta::imaging
