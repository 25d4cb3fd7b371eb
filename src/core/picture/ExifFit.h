// An EXIF block fitted to a new picture made from its file, edited where it stands: values are
// changed in place and removed parts blanked, so that every offset in it, the maker's notes' too,
// stays valid without parsing them. A full parse and rewrite costs tens of milliseconds on some
// cameras' blocks (thousands of maker-note entries); this costs microseconds.
#pragma once

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>

namespace vorlanta::imaging {

struct ExifFit {
  QSize made;  // the new picture's size
  // What the output's Orientation is to say (1 to 8; 0 leaves the tag as it is): every Orientation
  // entry of the first directory says it, and one that cannot (a count or type no reader takes)
  // goes, so that no reader sees another turn than the program applied or kept.
  int orientation = 0;
  bool stripGps = false;  // the GPS directory goes
  QSizeF dpi;             // the output's resolution, where known: the block's is made to agree
};

// exif is the block from its TIFF header on. The thumbnail (the second directory and its picture)
// is removed; PixelXDimension and PixelYDimension, and ImageWidth and ImageLength, become the made
// size where the block has them, and the resolution tags the fit's resolution. Empty when the first directory
// cannot be read: a block that cannot be understood cannot be shown to be free of what must go.
QByteArray FitExif(const QByteArray& exif, const ExifFit& fit);

// exif with its Orientation tag set to orientation, where the first directory has one; else
// unchanged. For containers that turn by their own transform (HEIF's irot and imir), whose EXIF
// tag would otherwise turn the picture a second time wherever it is carried.
QByteArray WithOrientation(const QByteArray& exif, int orientation);

// The resolution that the first directory states in dots per inch (XResolution, YResolution and
// ResolutionUnit); empty without one. Also for a TIFF file, whose first directory it is.
QSizeF ExifResolution(const QByteArray& exif);

// The text of the Exif directory's DateTimeOriginal ("2024:05:06 07:08:09"); empty without one.
QString ExifDateTimeOriginal(const QByteArray& exif);

// Whether the first directory points to a GPS directory.
bool HasGps(const QByteArray& exif);

}  // namespace vorlanta::imaging
