// Small generated pictures and pixel measurements shared by the imaging tests.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include "support/Files.h"

namespace vorlanta::imaging::test {

// Smooth colour ramps with a few hard edges: compresses like a photograph, shows any mix-up of
// channels or rows.
QImage Ramp(int width, int height);

// Like Ramp, with a transparent square in the middle and a half-transparent band at the bottom.
QImage RampWithTransparency(int width, int height);

// Largest difference of any channel (unpremultiplied) between two pictures of the same size; 255
// when the sizes differ.
int MaxChannelDifference(const QImage& a, const QImage& b);

// Root mean square of that difference over all channels.
double RmsDifference(const QImage& a, const QImage& b);

// The file that Save writes for the MIME type, as bytes.
QByteArray Encoded(const QImage& image, const char* mime);

// A flat CMYK JPEG as Adobe's programs write it: inverted values (255 is no ink) and an Adobe
// marker; with the ICC profile when one is given.
QByteArray CmykJpeg(const uchar (&cmyk)[4], int width, int height, const QByteArray& icc = QByteArray());

}  // namespace vorlanta::imaging::test
