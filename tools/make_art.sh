#!/usr/bin/env bash
# Rebuilds the built-in pictures in res/ from scratch:
#   tools/make_art.sh
# artgen.cpp paints the two backgrounds (final) and the backdrops of the small pictures; this
# script adds their text with ImageMagick (IPAPGothic from Debian's fonts-ipafont-gothic),
# quantises them and lets artgen write the palette BMPs with an exact depth. Everything is
# deterministic: fixed seeds in artgen, no dithering noise in the quantiser.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
res=$here/../res
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
font=/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf
im=/usr/bin/convert

g++ -O2 -std=c++17 -o "$work/artgen" "$here/artgen.cpp"
"$work/artgen" "$work"
cp "$work/beach.bmp" "$work/marine.bmp" "$res/"

# The two backgrounds again at 2880x2160, the water's size on a 3840x2160 screen, for the
# high-definition water: JPEG at quality 90 without colour subsampling (about 1.3 MB for both;
# painting them takes over a minute, too long to do at the start of a run).
"$work/artgen" large "$work" 2880 2160
for name in beach marine; do
    "$im" "$work/${name}_hd.ppm" -strip -quality 90 -sampling-factor 1x1 "$res/${name}_hd.jpg"
done

# 131: the error picture, 320x240, 16 colours.
"$im" "$work/error_bg.ppm" -font "$font" \
    -fill '#1b5f9e' -pointsize 40 -annotate +96+72 'Wavelle' \
    -fill '#d92b2b' -stroke '#9e1414' -strokewidth 2 -draw 'circle 60,132 60,108' \
    -stroke '#ffffff' -strokewidth 6 -draw 'line 50,122 70,142' -draw 'line 70,122 50,142' \
    -stroke none -fill '#16324f' -pointsize 16 \
    -annotate +96+128 '選んだ画像が見つからないか、' \
    -annotate +96+152 'ファイルが壊れています。' \
    +dither -colors 16 "$work/error.ppm"
"$work/artgen" pal4 "$work/error.ppm" "$res/error.bmp"

# 138: the logo, 127x51, 8-bit.
"$im" "$work/logo_bg.ppm" -font "$font" \
    -fill '#0a2f5c' -pointsize 30 -annotate +10+36 'Wavelle' \
    -fill '#f2fbff' -pointsize 30 -annotate +8+34 'Wavelle' \
    -fill '#9fe2ff' -pointsize 10 -annotate +60+47 '水面の休息' \
    -colors 250 "$work/logo.ppm"
"$work/artgen" pal8 "$work/logo.ppm" "$res/logo.bmp"

# 135: the about picture, 328x121, 16 colours.
"$im" "$work/about_bg.ppm" -font "$font" \
    -fill '#8fc3dd' -pointsize 54 -annotate +24+66 'Wavelle' \
    -fill '#14508c' -pointsize 54 -annotate +21+63 'Wavelle' \
    -fill '#1c3a57' -pointsize 16 -annotate +26+96 '水面のスクリーンセーバー' \
    +dither -colors 16 "$work/about.ppm"
"$work/artgen" pal4 "$work/about.ppm" "$res/about.bmp"

# 139: the icon, 16, 32 and 48 pixels with alpha.
"$im" "$work/icon16.pam" "$work/icon32.pam" "$work/icon48.pam" "$res/wavelle.ico"
