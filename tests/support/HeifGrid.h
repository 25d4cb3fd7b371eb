// HEIF grids (HEIC and AVIF) of columns x rows tiles that all hold one coded tile: the layout of a
// phone's photograph, or a hostile file's thousands of tiles, made in a moment. The tile is coded
// once by libheif (MakeHeif), and every tile item points at its data.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>

#include "support/PhotoTypes.h"

namespace vorlanta::testing {

namespace grid {

inline QByteArray U16(quint32 v) {
  QByteArray b(2, '\0');
  qToBigEndian(quint16(v), b.data());
  return b;
}
inline QByteArray U32(quint32 v) {
  QByteArray b(4, '\0');
  qToBigEndian(v, b.data());
  return b;
}
inline QByteArray Box(const char* type, const QByteArray& payload) {
  return U32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}
inline QByteArray FullBox(const char* type, int version, quint32 flags, const QByteArray& payload) {
  return Box(type, U32(quint32(version) << 24 | flags) + payload);
}
// A box of bytes found by its type, header included; empty when there is none.
inline QByteArray Found(const QByteArray& file, const char* type) {
  const qsizetype at = file.indexOf(type);
  if (at < 4) return {};
  return file.mid(at - 4, qFromBigEndian<quint32>(file.constData() + at - 4));
}

}  // namespace grid

// The grid's output size is columns x rows tiles unless given (smaller: the tiles are cut). A gap
// of unused bytes may lie before the coded data in its box, as other pictures' data would.
inline QByteArray MakeHeifGrid(const QImage& tile, heif_compression_format compression, int columns, int rows,
                               QSize output = QSize(), int gap = 0) {
  using namespace grid;
  const QByteArray single = MakeHeif(tile, compression);
  const bool av1 = compression == heif_compression_AV1;
  const QByteArray config = Found(single, av1 ? "av1C" : "hvcC");
  const QByteArray mdat = Found(single, "mdat");
  if (single.isEmpty() || config.isEmpty() || mdat.size() <= 8) return {};
  const QByteArray data = mdat.mid(8);
  if (!output.isValid()) output = QSize(tile.width() * columns, tile.height() * rows);
  const int tiles = columns * rows;

  const QByteArray ftyp =
      Box("ftyp", av1 ? QByteArray("avif\0\0\0\0mif1avifmiaf", 20) : QByteArray("heic\0\0\0\0mif1heic", 16));
  const QByteArray hdlr = FullBox("hdlr", 0, 0, U32(0) + "pict" + QByteArray(13, '\0'));
  const QByteArray pitm = FullBox("pitm", 0, 0, U16(1));
  QByteArray infes;
  infes += FullBox("infe", 2, 0, U16(1) + U16(0) + "grid" + QByteArray(1, '\0'));
  for (int i = 0; i < tiles; ++i)
    infes +=
        FullBox("infe", 2, 1, U16(quint32(2 + i)) + U16(0) + (av1 ? "av01" : "hvc1") + QByteArray(1, '\0'));
  const QByteArray iinf = FullBox("iinf", 0, 0, U16(quint32(1 + tiles)) + infes);
  const bool wide = output.width() > 65535 || output.height() > 65535;
  QByteArray gridData =
      QByteArray(1, '\0') + QByteArray(1, wide ? 1 : 0) + char(rows - 1) + char(columns - 1);
  gridData += wide ? U32(quint32(output.width())) + U32(quint32(output.height()))
                   : U16(quint32(output.width())) + U16(quint32(output.height()));
  const QByteArray idat = Box("idat", gridData);
  QByteArray dimg = U16(1) + U16(quint32(tiles));
  for (int i = 0; i < tiles; ++i) dimg += U16(quint32(2 + i));
  const QByteArray iref = FullBox("iref", 0, 0, Box("dimg", dimg));
  const QByteArray ispeTile = FullBox("ispe", 0, 0, U32(quint32(tile.width())) + U32(quint32(tile.height())));
  const QByteArray ispeGrid =
      FullBox("ispe", 0, 0, U32(quint32(output.width())) + U32(quint32(output.height())));
  const QByteArray pixi = FullBox("pixi", 0, 0, QByteArray("\x03\x08\x08\x08", 4));
  const QByteArray ipco = Box("ipco", config + ispeTile + pixi + ispeGrid);
  QByteArray ipmaEntries = U32(quint32(1 + tiles));
  ipmaEntries += U16(1) + char(2) + char(4) + char(3);  // the grid: its size, its samples
  for (int i = 0; i < tiles; ++i)
    ipmaEntries += U16(quint32(2 + i)) + char(3) + char(0x81) + char(2) + char(3);
  const QByteArray iprp = Box("iprp", ipco + FullBox("ipma", 0, 0, ipmaEntries));
  const auto meta = [&](quint32 dataAt) {
    QByteArray items = U16(quint32(1 + tiles));
    items += U16(1) + U16(1) + U16(0) + U16(1) + U32(0) + U32(quint32(gridData.size()));  // in idat
    for (int i = 0; i < tiles; ++i)
      items += U16(quint32(2 + i)) + U16(0) + U16(0) + U16(1) + U32(dataAt) + U32(quint32(data.size()));
    const QByteArray iloc = FullBox("iloc", 1, 0, QByteArray("\x44\x00", 2) + items);
    return FullBox("meta", 0, 0, hdlr + pitm + iinf + iloc + iref + idat + iprp);
  };
  const quint32 dataAt = quint32(ftyp.size() + meta(0).size() + 8 + gap);
  return ftyp + meta(dataAt) + Box("mdat", QByteArray(gap, '\0') + data);
}

}  // namespace vorlanta::testing
