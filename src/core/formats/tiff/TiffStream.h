// libtiff over bytes in memory, for reading a file already loaded and for encoding before a save.
#pragma once

#include <tiffio.h>

#include <QByteArray>

class QIODevice;

namespace vorlanta::imaging {

// The bytes and the position that libtiff's callbacks work on; it must outlive the TIFF handle.
// Reading shares the caller's bytes without a copy; writing leaves the file in bytes.
struct TiffStream {
  QByteArray bytes;
  toff_t at = 0;
  // Opened for reading with mode "r": libtiff reads the strips where they lie, copying none.
  bool mapped = false;
};

// Opens the stream with libtiff ("r" or "w" modes); warnings and errors stay quiet and reach
// the caller as failed calls. Null on failure.
TIFF* OpenTiff(TiffStream* stream, const char* mode);

// Opens the file that device holds for reading its directories, reading through the device only
// what libtiff asks for; device must outlive the handle. Null on failure.
TIFF* OpenTiffDevice(QIODevice* device);

// Whether libtiff reads the file in full without reporting an error: its first directory, the
// EXIF directory that one points to, and every strip or tile. A written file is checked so, since
// a reader that refuses it would otherwise meet a file the program said it wrote.
bool TiffReadsBack(const QByteArray& tiff);

}  // namespace vorlanta::imaging
