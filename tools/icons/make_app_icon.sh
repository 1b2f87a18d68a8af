#!/bin/sh
# Draws the program's icon for the desktop entry (packaging/rotaflex.png, 256 x 256): a crank
# wheel with two pedals on the accent colour of the pages. Needs ImageMagick 6 (convert).
set -eu

OUT="$(cd "$(dirname "$0")/../.." && pwd)/packaging/rotaflex.png"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
S=1024 # drawn at four times the size, scaled down for clean edges

convert -size ${S}x${S} xc:none -fill white -draw "roundrectangle 16,16 1007,1007 180,180" "$TMP/mask.png"
convert -size ${S}x${S} gradient:"#2BA3B6"-"#16707F" \
    -fill none -stroke white -strokewidth 44 -draw "circle 512,512 512,212" \
    -strokewidth 28 -draw "circle 512,512 512,420" \
    -strokewidth 56 -draw "line 512,512 724,300" -draw "line 512,512 300,724" \
    -stroke none -fill white -draw "circle 512,512 512,470" \
    -draw "roundrectangle 660,250 800,330 24,24" -draw "roundrectangle 224,694 364,774 24,24" \
    "$TMP/mask.png" -alpha off -compose copy-opacity -composite "$TMP/big.png"
convert "$TMP/big.png" -filter Lanczos -resize 256x256 -depth 8 -define png:color-type=6 \
    -define png:exclude-chunk=date,time "$OUT"
echo "wrote $OUT"
