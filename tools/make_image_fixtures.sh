#!/usr/bin/env bash
# Writes the picture fixtures of the image tests into tests/image/fixtures: one small picture
# saved by ImageMagick in every kind of file the readers take, each with NAME.ppm, the pixels
# ImageMagick itself reads back from it. The files are committed; run this again only to change
# them. Needs ImageMagick (convert) and python3 (for the RLE4 file, which ImageMagick does not
# write).
set -euo pipefail

out=$(cd "$(dirname "$0")/.." && pwd)/tests/image/fixtures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A 37 x 29 picture: odd sizes, so rows need padding and interlaced passes end unevenly.
convert -size 37x29 gradient:'#ff2000-#0030ff' \
    -fill '#20e040' -draw 'circle 18,14 18,5' \
    -fill '#ffffff' -draw 'rectangle 2,2 9,6' \
    -fill '#000000' -draw 'line 0,28 36,0' "$work/src.png"
# Noise with 256 colours: enough distinct strings that the GIF coder reaches 12-bit codes.
convert -size 96x64 xc: +noise Random -colors 256 "$work/noise.png"

cd "$out"
rm -f ./*.bmp ./*.gif ./*.jpg ./*.ppm

convert "$work/src.png" -monochrome BMP3:bmp1.bmp
convert "$work/src.png" -colors 12 -type Palette -compress None BMP3:bmp4.bmp
convert "$work/src.png" -colors 200 -type Palette -compress None BMP3:bmp8.bmp
convert "$work/src.png" -type TrueColor BMP3:bmp24.bmp
convert "$work/src.png" -colors 200 -type Palette -compress RLE BMP3:rle8.bmp
convert "$work/src.png" -colors 12 -type Palette BMP2:os2_4.bmp
convert "$work/src.png" -colors 200 -type Palette BMP2:os2_8.bmp
# The longer (124-byte) header, with its colour table after the whole header.
convert "$work/src.png" -colors 12 -type Palette -compress None BMP:v5_4.bmp

# RLE4, encoded from the 4-bit file: encoded runs, absolute runs of every padding case, an end
# of line after each row and the end of the picture.
python3 - bmp4.bmp rle4.bmp <<'PY'
import struct, sys
src = open(sys.argv[1], 'rb').read()
offset = struct.unpack_from('<I', src, 10)[0]
w, h = struct.unpack_from('<ii', src, 18)
stride = ((w * 4 + 31) // 32) * 4
def row(y):  # y counted from the bottom, as stored
    r = src[offset + y * stride: offset + (y + 1) * stride]
    return [(r[x // 2] >> 4) if x % 2 == 0 else (r[x // 2] & 15) for x in range(w)]
data = bytearray()
for y in range(h):
    p = row(y)
    x = 0
    while x < w:
        n = 1
        while x + n < w and n < 255 and p[x + n] == p[x]:
            n += 1
        if n >= 3:
            data += bytes([n, p[x] << 4 | p[x]])
            x += n
            continue
        # Literal pixels up to the next run of three.
        e = 0
        while x + e < w and e < 255 and not (x + e + 2 < w and p[x + e] == p[x + e + 1] == p[x + e + 2]):
            e += 1
        if e < 3:
            pair = p[x:x + e] + [0]
            data += bytes([e, pair[0] << 4 | (pair[1] if e == 2 else pair[0])])
        else:
            nib = p[x:x + e] + [0]
            body = bytes(nib[i] << 4 | nib[i + 1] for i in range(0, e, 2))
            data += bytes([0, e]) + body + (b'\0' if len(body) % 2 else b'')
        x += e
    data += b'\0\0' if y < h - 1 else b''
data += b'\0\1'
header = bytearray(src[:offset])
struct.pack_into('<I', header, 2, offset + len(data))
struct.pack_into('<II', header, 30, 2, len(data))
open(sys.argv[2], 'wb').write(header + data)
PY

convert "$work/src.png" -colors 64 +repage gif.gif
convert "$work/src.png" -colors 64 -interlace GIF +repage gif_interlaced.gif
convert "$work/noise.png" +repage gif_noise.gif

convert "$work/src.png" -quality 90 -interlace None jpeg_baseline.jpg
convert "$work/src.png" -quality 90 -interlace Plane jpeg_progressive.jpg
convert "$work/src.png" -quality 90 -colorspace Gray -type Grayscale jpeg_grey.jpg
# Four components: refused by the reader.
convert "$work/src.png" -quality 90 -colorspace CMYK jpeg_cmyk.jpg

for f in *.bmp *.gif jpeg_baseline.jpg jpeg_progressive.jpg jpeg_grey.jpg; do
    convert "$f" -depth 8 -type TrueColor "ppm:${f%.*}.ppm"
done
ls -l "$out"
