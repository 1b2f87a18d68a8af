#!/bin/sh
# Regenerates the four icons of the clinic sync state in the title bar: off (a grey cloud,
# struck through), synced (a cloud with a tick), waiting (a cloud with an upward arrow) and not
# reachable (a cloud with a cross), in the palette of the other icons. Needs ImageMagick 6.
set -eu

. "$(dirname "$0")/iconstyle.sh"
OUT="$ROOT/resources/Source/sync"
mkdir -p "$OUT"

# A cloud of three circles on a flat base, in the given fill and outline colours.
cloud() { # cloud <fill> <stroke> <target>
    convert -size 192x192 xc:none \
        -fill "$1" -stroke "$2" -strokewidth 10 \
        -draw "circle 66,104 66,70" -draw "circle 104,82 104,38" -draw "circle 138,110 138,80" \
        -draw "roundrectangle 32,104 170,150 22,22" \
        -stroke none -draw "rectangle 40,96 160,140" -draw "circle 66,104 66,76" \
        -draw "circle 104,82 104,44" -draw "circle 138,110 138,86" \
        "$3"
}

cloud "#EEF1F4" "$MUTED" "$TMP/off.png"
convert "$TMP/off.png" -stroke "$DARK" -strokewidth 12 -draw "stroke-linecap round line 36,170 160,30" "$TMP/off.png"
finish "$TMP/off.png" 32x32 "$OUT/off.png"

cloud "$ACCENT_LIGHT" "$GO" "$TMP/synced.png"
convert "$TMP/synced.png" -fill none -stroke "$GO" -strokewidth 14 \
    -draw "stroke-linecap round stroke-linejoin round polyline 72,112 94,134 134,90" "$TMP/synced.png"
finish "$TMP/synced.png" 32x32 "$OUT/synced.png"

cloud "$ACCENT_LIGHT" "$ACCENT" "$TMP/waiting.png"
convert "$TMP/waiting.png" -fill none -stroke "$AMBER" -strokewidth 14 \
    -draw "stroke-linecap round line 102,140 102,84" \
    -draw "stroke-linecap round stroke-linejoin round polyline 80,104 102,82 124,104" "$TMP/waiting.png"
finish "$TMP/waiting.png" 32x32 "$OUT/waiting.png"

cloud "$STOP_LIGHT" "$STOP" "$TMP/unreachable.png"
convert "$TMP/unreachable.png" -fill none -stroke "$STOP" -strokewidth 14 \
    -draw "stroke-linecap round line 82,88 122,128" -draw "stroke-linecap round line 122,88 82,128" \
    "$TMP/unreachable.png"
finish "$TMP/unreachable.png" 32x32 "$OUT/unreachable.png"
