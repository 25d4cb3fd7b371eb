// The steps that every render routine shares, around the one step that makes the new picture.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "imaging/Imaging.h"

namespace vorlanta::render {

// Makes the output picture from the loaded source; a null image when it cannot.
using MakePicture = std::function<QImage(const imaging::Source& source)>;

// An existing output is left alone unless allowOverwrite (then it is made writable so it can be
// replaced); the source is read, handed to make and released before the save, so an output equal
// to the source replaces it; the picture is saved atomically with the encoder for mime.
// Returns true when the output file was written.
bool RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                    const MakePicture& make, const QString& mime);

// The same with the encoder that SelectEncoder picks from the output path.
bool RenderSkeleton(const QString& source, const QString& output, bool allowOverwrite,
                    const MakePicture& make);

// The first step alone, for routines that write without decoding: false when the output exists and
// may not be replaced; otherwise true, with an existing output made writable.
bool PrepareOutput(const QString& output, bool allowOverwrite);

// Whether something is at the path that a save would replace (a dangling link counts).
bool OutputExists(const QString& path);

// Opening anything but a regular file (a fifo, a device) could block the job for ever.
bool IsReadableFile(const QString& path);

}  // namespace vorlanta::render
