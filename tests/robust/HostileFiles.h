// Damaged and hostile picture files, made in memory so that tests need no fixtures for them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vorlanta::testing {

// Headers that claim the given size, followed by a few bytes of pixel data.
QByteArray ForgedPng(quint32 width, quint32 height);
QByteArray ForgedJpeg(quint16 width, quint16 height);
QByteArray ForgedBmp(qint32 width, qint32 height);
QByteArray ForgedGif(quint16 width, quint16 height);
QByteArray ForgedTiff(quint32 width, quint32 height);

// A valid 1-bit grey PNG of the given size, all black but for a white first pixel; it stays a
// few kilobytes whatever the size, so pixel-limit tests need no large files.
QByteArray LargeBlackPng(quint32 width, quint32 height);

// A GIF of width x height with frameCount 1 x 1 frames, the first one white on black.
QByteArray ManyFrameGif(int frameCount, quint16 width = 16, quint16 height = 16);

// A GIF whose logical screen is screen (black) with one white frame at frame, which may reach
// beyond the screen or lie outside it.
QByteArray OneFrameGif(QSize screen, QRect frame);

// A progressive CMYK JPEG of 16 x 16 pixels whose header claims width x height: its decoder
// keeps a coefficient buffer of the claimed size, 8 bytes a pixel.
QByteArray ForgedProgressiveCmykJpeg(quint16 width, quint16 height);

// A PNG whose text chunk claims length bytes that the file does not hold.
QByteArray PngWithLyingChunk(quint32 length);

// A progressive JPEG of the image whose last scan is repeated until there are scanCount scans.
QByteArray ManyScanJpeg(const QImage& image, int scanCount);

// Encodes with Qt's writer (independent of the engine's encoders).
QByteArray Encode(const QImage& image, const char* format);

// The lengths at which a file of the given size is cut: inside the header, in the middle, near
// the end.
QVector<int> CutLengths(int size);

// A small picture with distinct colours per quadrant and a soft gradient.
QImage Pattern(int width, int height, bool alpha = false);

// Runs work on a thread of its own; a call that has not returned after the given time ends the
// whole test process, reporting a hang (no test may wait forever).
void RunBounded(const QString& what, std::chrono::seconds limit, const std::function<void()>& work);

// Peak resident memory of this process so far, in megabytes.
long PeakMemoryMb();

}  // namespace vorlanta::testing
