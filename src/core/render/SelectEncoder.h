// Output file names to encoders: the one place where an extension decides a picture type.
#pragma once

#include <QString>

namespace vorlanta::render {

// The text from the last "." of the file name to its end, dot included; empty when the file name
// has no "." (a dot in a folder name does not count).
QString FileExtension(const QString& path);

// True when the path's extension equals one of the given ones, ignoring the case of ASCII letters.
bool HasExtension(const QString& path, std::initializer_list<const char*> extensions);

// The MIME type of the encoder for the output path's extension, or an empty string for none.
QString SelectEncoder(const QString& outputPath);

// A ".tif" or ".tiff" name (ASCII case ignored): such sources skip some fast routines.
bool IsTiffName(const QString& path);

}  // namespace vorlanta::render
