#!/usr/bin/env bash
# Writes the committed seed corpus of fuzz_load: one small picture (16 x 12, soft ramps and a
# transparent corner) in many codings of every format read, made with ImageMagick. The files are
# committed, not made in CI, so that every run starts from the same bytes. The profiles in
# ../profiles were written with lcms2 by DisplayP3Profile and TestCmykProfile of
# tests/support/TestProfiles.h.
set -euo pipefail
cd "$(dirname "$0")/corpus/fuzz_load"
src=$(mktemp --suffix=.png)
trap 'rm -f "$src"' EXIT
convert -size 16x12 gradient:red-blue \( -size 16x12 gradient:white-black -rotate 90 -resize 16x12\! \) \
  -compose multiply -composite \( -size 16x12 xc:white -fill black -draw 'rectangle 0,0 4,3' \) \
  -alpha off -compose copyopacity -composite "$src"
w() { convert "$src" "$@"; }
w -alpha off jpeg-baseline.jpg
w -alpha off -interlace plane jpeg-progressive.jpg
w -alpha off -colorspace gray jpeg-grey.jpg
w -alpha off -colorspace cmyk jpeg-cmyk.jpg
w -alpha off -sampling-factor 2x2 -define jpeg:restart-interval=1 jpeg-restart.jpg
w png-rgba.png
w -alpha off PNG24:png-rgb.png
w -depth 16 PNG64:png-rgba16.png
w -colorspace gray -alpha off PNG8:png-grey.png
w PNG8:png-palette-transparent.png
w -interlace plane png-interlaced.png
w -alpha off BMP3:bmp-24.bmp
w BMP:bmp-32-alpha.bmp
w -alpha off -colors 16 -type palette BMP3:bmp-4.bmp
w -alpha off -colors 200 -type palette BMP3:bmp-8.bmp
w -alpha off -colors 200 -type palette -compress rle BMP3:bmp-8-rle.bmp
w -alpha off -define bmp:subtype=RGB565 BMP:bmp-rgb565.bmp
w -define bmp:subtype=ARGB4444 BMP:bmp-argb4444.bmp
w -monochrome BMP3:bmp-1.bmp
w gif-transparent.gif
w -alpha off -interlace line gif-interlaced.gif
w -alpha off \( +clone -negate \) -loop 0 gif-two-frames.gif
for d in 8 16; do
  w -alpha off -depth $d -compress lzw tiff-rgb-$d.tif
  w -depth $d -compress zip -interlace plane tiff-rgba-planar-$d.tif
  w -alpha off -depth $d -colorspace gray -compress none tiff-grey-$d.tif
  w -alpha off -depth $d -colorspace cmyk tiff-cmyk-$d.tif
done
w -alpha off -define tiff:endian=msb -depth 16 tiff-rgb-16-msb.tif
w -alpha off -compress jpeg tiff-jpeg.tif
w -alpha off -type palette -colors 16 tiff-palette.tif
w -alpha off -monochrome -compress group4 tiff-fax4.tif
w -alpha off -define tiff:tile-geometry=16x16 tiff-tiled.tif
w -alpha off -colorspace ycbcr -compress jpeg tiff-ycbcr.tif
# Turned pictures: the EXIF orientation of a JPEG and of a PNG's eXIf chunk (written by exiftool),
# the orientation tag of TIFFs, one of them decoded by Qt's reader.
exiftool -q -n -Orientation=6 -o jpeg-orientation-6.jpg jpeg-baseline.jpg
exiftool -q -n -Orientation=7 -o png-orientation-7.png png-rgb.png
w -alpha off -depth 8 -compress lzw -orient LeftBottom tiff-orientation-8.tif
w -alpha off -colorspace ycbcr -compress jpeg -orient BottomRight tiff-ycbcr-orientation-3.tif
profiles=../../profiles
w -alpha off -profile $profiles/display-p3.icc jpeg-p3.jpg
w -alpha off -colorspace cmyk -profile $profiles/test-cmyk.icc jpeg-cmyk-profile.jpg
w -profile $profiles/display-p3.icc png-p3.png
w -alpha off -profile $profiles/display-p3.icc tiff-p3.tif
w -alpha off -colorspace cmyk -profile $profiles/test-cmyk.icc tiff-cmyk-profile.tif
for d in 8 16; do w -alpha off -depth $d -colorspace Lab tiff-lab-$d.tif; done
w -alpha off -quality 75 webp-lossy.webp
w -define webp:lossless=true webp-lossless-alpha.webp
w -quality 75 webp-lossy-alpha.webp
w -alpha off -quality 60 avif-420.avif
# ImageMagick drops the alpha of AVIF and writes one frame of WebP: libavif's and libwebp's tools.
frames=$(mktemp -d)
w PNG32:"$frames/a.png"
w -negate PNG32:"$frames/b.png"
avifenc -s 8 "$frames/a.png" avif-alpha.avif >/dev/null
img2webp -loop 0 -lossy "$frames/a.png" "$frames/b.png" -o webp-two-frames.webp
rm -rf "$frames"
w -alpha off -quality 60 heic-420.heic
# jpeg-metadata.jpg, png-metadata.png and tiff-metadata.tif are jpeg-baseline.jpg, png-rgb.png and
# tiff-rgb-8.tif with the camera metadata of tests/support/PhotoMetadata.h (WriteCameraMetadata:
# EXIF with a thumbnail and a GPS position, XMP, IPTC) written by exiv2; this script leaves them be.
