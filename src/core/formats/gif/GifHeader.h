// The block layout of a GIF file, read without decoding: where its first frame is and what size
// the decoded picture has.
#pragma once

#include <QByteArray>
#include <QSize>

namespace vorlanta::imaging {

// The bytes of a colour table announced by a flags byte (the screen's or a frame's).
int GifTableBytes(quint8 flags);

// The position after the sub-block chain starting at at, or -1 when the file ends inside it.
qint64 SkipGifSubBlocks(const QByteArray& b, qint64 at);

// Where the first frame's image descriptor starts, or -1 when the file holds none.
qint64 FirstGifFrame(const QByteArray& b);

// The size of the decoded first frame: the logical screen, on which the frame is drawn and
// clipped to it. Only a side that the screen leaves at 0 takes the first frame's extent. This is
// the picture's one size: measuring and decoding both go by it. (0, 0) when there is no frame.
QSize GifSize(const QByteArray& b);

}  // namespace vorlanta::imaging
