#!/usr/bin/env bash
# Generates the skin's images into the folder given as $1 (PNG with alpha,
# GIF animations). Every colour comes from the palette below, so a colour
# change is one edit here. Output is reproducible: no time stamps, no
# comments, fixed sizes.
set -euo pipefail
out="${1:?usage: make-images.sh OUTDIR}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mkdir -p "$out"
cd "$out"

# Palette (docs/skin.md lists where each one is used).
ACCENT="rgb(38,133,227)"
ACCENT_HOT="rgb(70,153,235)"
ACCENT_DOWN="rgb(28,112,196)"
TEXT="rgb(51,51,51)"
TEXT2="rgb(120,120,120)"
DISABLED="rgb(151,151,151)"
DISABLED_FILL="rgb(235,236,238)"
ERROR="rgb(255,10,10)"
LINE="rgb(228,231,236)"
WHITE="rgb(255,255,255)"
HOT_FILL="rgb(246,249,253)"
DOWN_FILL="rgb(236,242,250)"
ROW_HOVER="rgb(242,247,253)"
ROW_SELECTED="rgb(228,240,252)"
HEADER="rgb(247,248,250)"
THUMB="rgb(193,198,206)"
THUMB_HOT="rgb(160,167,178)"
TRACK="rgb(245,246,248)"

# Every image is drawn at 100 % as <name>.png and again, from the same
# primitives scaled, at each display scale as <name>@<percent>.png (its size
# rounded as the toolkit rounds lengths: half up); skinpack packs them beside
# the image and the toolkit draws the nearest at or above a window's scale.
SCALES="125 150 175 200"
scaled() { echo $(( ($1 * $2 + 50) / 100 )); }
# A drawing for the scaled canvas: ImageMagick fills a rectangle given by
# whole pixels (x0,y0 x1,y1) over x0..x1 inclusive, so under "scale F" its
# far edges move out to cover the pixels' area (x1 + 1 - 1/F), and to the
# canvas's edge where they touch it, so that a stretched strip has no
# half-covered last column (a gap at every seam). Arguments: F W H W' H'
# DRAWING.
fill_edges() {
    awk -v f="$1" -v w="$2" -v h="$3" -v sw="$4" -v sh="$5" '{
        out = ""; kind = ""; n = 0
        for (i = 1; i <= NF; i++) {
            t = $i
            if (t ~ /^[a-z-]+$/) { kind = t; n = 0 }
            else if ((kind == "rectangle" || kind == "roundrectangle") && t ~ /^-?[0-9]+,-?[0-9]+$/) {
                split(t, v, ",")
                if (n == 1) {
                    x = (v[1] == w - 1) ? sw / f - 0.5 : v[1] + 1 - 1 / f
                    y = (v[2] == h - 1) ? sh / f - 0.5 : v[2] + 1 - 1 / f
                    t = sprintf("%g,%g", x, y)
                }
                n++
            }
            out = out (i > 1 ? " " : "") t
        }
        print out
    }' <<<"$6"
}
draw() {
    local name="$1" size="$2"; shift 2
    convert -size "$size" xc:none "$@" -strip -define png:exclude-chunks=date,time "PNG32:$name.png"
    local w="${size%x*}" h="${size#*x}" pct
    for pct in $SCALES; do
        local factor args=() previous="" a
        factor="$(awk "BEGIN { print $pct / 100 }")"
        local sw sh
        sw="$(scaled "$w" "$pct")" sh="$(scaled "$h" "$pct")"
        for a in "$@"; do
            # Each drawing's coordinates, radii and pen widths scaled.
            if [ "$previous" = "-draw" ]; then
                args+=("scale $factor,$factor $(fill_edges "$factor" "$w" "$h" "$sw" "$sh" "$a")")
            else
                args+=("$a")
            fi
            previous="$a"
        done
        convert -size "${sw}x${sh}" xc:none "${args[@]}" -strip \
            -define png:exclude-chunks=date,time "PNG32:$name@$pct.png"
    done
}

# Buttons: 4-px rounded corners, 28 high; stretched with a 5,5,5,5 nine-part cut.
round() { echo "roundrectangle $1,$2 $3,$4 4,4"; }
draw btn_normal  20x28 -fill "$ACCENT"        -draw "$(round 0 0 19 27)"
draw btn_hot     20x28 -fill "$ACCENT_HOT"    -draw "$(round 0 0 19 27)"
draw btn_down    20x28 -fill "$ACCENT_DOWN"   -draw "$(round 0 0 19 27)"
draw btn_disable 20x28 -fill "$DISABLED_FILL" -draw "$(round 0 0 19 27)"
# Secondary buttons: white with a 1-px line border.
draw btn2_normal  20x28 -fill "$WHITE"         -stroke "$LINE"   -draw "$(round 0.5 0.5 19.5 27.5)"
draw btn2_hot     20x28 -fill "$HOT_FILL"      -stroke "$ACCENT" -draw "$(round 0.5 0.5 19.5 27.5)"
draw btn2_down    20x28 -fill "$DOWN_FILL"     -stroke "$ACCENT" -draw "$(round 0.5 0.5 19.5 27.5)"
draw btn2_disable 20x28 -fill "$DISABLED_FILL" -stroke "$LINE"   -draw "$(round 0.5 0.5 19.5 27.5)"

# Check boxes and radio buttons, 14 x 14.
box()  { echo "roundrectangle 0.5,0.5 13.5,13.5 2,2"; }
tick() { echo "polyline 3,7 6,10 11,4"; }
draw check_normal   14x14 -fill "$WHITE"         -stroke "$LINE"     -draw "$(box)"
draw check_hot      14x14 -fill "$WHITE"         -stroke "$ACCENT"   -draw "$(box)"
draw check_checked  14x14 -fill "$ACCENT"        -stroke "$ACCENT"   -draw "$(box)" \
                          -fill none -stroke "$WHITE" -strokewidth 1.6 -draw "$(tick)"
draw check_disable  14x14 -fill "$DISABLED_FILL" -stroke "$LINE"     -draw "$(box)"
draw radio_normal   14x14 -fill "$WHITE"         -stroke "$LINE"     -draw "circle 7,7 7,0.5"
draw radio_hot      14x14 -fill "$WHITE"         -stroke "$ACCENT"   -draw "circle 7,7 7,0.5"
draw radio_checked  14x14 -fill "$WHITE"         -stroke "$ACCENT"   -draw "circle 7,7 7,0.5" \
                          -fill "$ACCENT" -stroke none -draw "circle 7,7 7,3.5"
draw radio_disable  14x14 -fill "$DISABLED_FILL" -stroke "$LINE"     -draw "circle 7,7 7,0.5"

# Edit borders, 28 high, 1-px line; nine-part cut 2,2,2,2.
draw edit_normal  20x28 -fill "$WHITE" -stroke "$LINE"     -draw "rectangle 0.5,0.5 19.5,27.5"
draw edit_focus   20x28 -fill "$WHITE" -stroke "$ACCENT"   -draw "rectangle 0.5,0.5 19.5,27.5"
draw edit_disable 20x28 -fill "$DISABLED_FILL" -stroke "$LINE" -draw "rectangle 0.5,0.5 19.5,27.5"

# List overlays (stretched): row hover and selection, the row separator,
# the header background with its bottom line.
draw list_hover    10x10 -fill "$ROW_HOVER"    -draw "rectangle 0,0 9,9"
draw list_selected 10x10 -fill "$ROW_SELECTED" -draw "rectangle 0,0 9,9"
draw list_line     10x1  -fill "$LINE"         -draw "rectangle 0,0 9,0"
draw list_header   10x32 -fill "$HEADER"       -draw "rectangle 0,0 9,31" -fill "$LINE" -draw "rectangle 0,31 9,31"

# Scrollbar (10 wide): rounded thumb, nine-part cut 0,5,0,5; faint track.
draw scrollbar     10x30 -fill "$THUMB"     -draw "roundrectangle 2,0 7,29 2.5,2.5"
draw scrollbar_hot 10x30 -fill "$THUMB_HOT" -draw "roundrectangle 2,0 7,29 2.5,2.5"
draw scrollbar_bk  10x10 -fill "$TRACK"     -draw "rectangle 0,0 9,9"

# Caption buttons, 32 x 32 glyphs; close turns error red on hover.
cross() { echo "line 11,11 20,20 line 20,11 11,20"; }
draw sys_close_normal 32x32 -fill none -stroke "$WHITE" -strokewidth 1.5 -draw "$(cross)"
draw sys_close_hot    32x32 -fill "$ERROR" -draw "rectangle 0,0 31,31" -fill none -stroke "$WHITE" -strokewidth 1.5 -draw "$(cross)"
draw sys_min_normal   32x32 -fill none -stroke "$WHITE" -strokewidth 1.5 -draw "line 11,16 20,16"
draw sys_min_hot      32x32 -fill "$ACCENT_HOT" -draw "rectangle 0,0 31,31" -fill none -stroke "$WHITE" -strokewidth 1.5 -draw "line 11,16 20,16"

# Dialog frame: accent caption 32 high over a white client with a 1-px line
# border; nine-part cut 1,32,1,1.
draw dlg_main_frame 40x64 -fill "$WHITE" -stroke "$LINE" -draw "rectangle 0.5,0.5 39.5,63.5" \
                          -stroke none -fill "$ACCENT" -draw "rectangle 0,0 39,31"

# The main window's empty result: a magnifier over a faint disc, 120 x 100.
draw main_empty 120x100 -fill "$ROW_HOVER" -draw "circle 60,50 60,8" \
                        -fill none -stroke "$THUMB" -strokewidth 5 -draw "circle 54,44 54,22" \
                        -strokewidth 7 -draw "line 70,60 86,76" \
                        -stroke "$TEXT2" -strokewidth 2 -draw "line 46,44 62,44"

# Spinner animations, 8 frames of a rotating accent arc (found_gif, wait_gif),
# and a WiFi pulse (wifi_loading_gif). Transparent background; the GIF's
# background colour is the transparent one too, since decoders clear a frame
# disposed "to background" with it (Wine's GDI+ drew accent-blue squares).
# Each animation is drawn at the display scales too, as <name>@<percent>.gif.
spinner() {
    local name="$1" size="$2" r="$3" frames=() pct
    local c=$((size / 2))
    for i in 0 1 2 3 4 5 6 7; do
        local a=$((i * 45))
        frames+=( \( -size "${size}x${size}" xc:none -fill none -stroke "$LINE" -strokewidth 3 \
                    -draw "arc $((c - r)),$((c - r)) $((c + r)),$((c + r)) 0,360" \
                    -stroke "$ACCENT" -draw "arc $((c - r)),$((c - r)) $((c + r)),$((c + r)) $a,$((a + 90))" \) )
    done
    convert -background none -dispose background -delay 10 -loop 0 "${frames[@]}" -strip "$name.gif"
    for pct in $SCALES; do
        local s c2 r2 w2 frames=()
        s="$(scaled "$size" "$pct")" c2="$(awk "BEGIN { print $(scaled "$size" "$pct") / 2 }")"
        r2="$(awk "BEGIN { print $r * $pct / 100 }")" w2="$(awk "BEGIN { print 3 * $pct / 100 }")"
        local box="$(awk "BEGIN { print $c2 - $r2 \",\" $c2 - $r2 \" \" $c2 + $r2 \",\" $c2 + $r2 }")"
        for i in 0 1 2 3 4 5 6 7; do
            local a=$((i * 45))
            frames+=( \( -size "${s}x${s}" xc:none -fill none -stroke "$LINE" -strokewidth "$w2" -draw "arc $box 0,360" \
                        -stroke "$ACCENT" -draw "arc $box $a,$((a + 90))" \) )
        done
        convert -background none -dispose background -delay 10 -loop 0 "${frames[@]}" -strip "$name@$pct.gif"
    done
}
spinner found_gif 24 9
spinner wait_gif 32 12
for pct in 100 $SCALES; do
    wifi=()
    m="$(awk "BEGIN { print $pct / 100 }")" px="$(scaled 24 "$pct")"
    for level in 1 2 3 4; do
        f=( -size "${px}x${px}" xc:none -fill none -stroke "$LINE" -strokewidth 2
            -draw "scale $m,$m arc 2,6 22,26 225,315" -draw "scale $m,$m arc 6,10 18,22 225,315"
            -fill "$LINE" -stroke none -draw "scale $m,$m circle 12,19 12,17" )
        s=( -stroke "$ACCENT" -strokewidth 2 -fill none )
        [ "$level" -ge 2 ] && s+=( -fill "$ACCENT" -stroke none -draw "scale $m,$m circle 12,19 12,17" -fill none -stroke "$ACCENT" )
        [ "$level" -ge 3 ] && s+=( -draw "scale $m,$m arc 6,10 18,22 225,315" )
        [ "$level" -ge 4 ] && s+=( -draw "scale $m,$m arc 2,6 22,26 225,315" )
        wifi+=( \( "${f[@]}" "${s[@]}" \) )
    done
    out=wifi_loading_gif.gif
    [ "$pct" = 100 ] || out="wifi_loading_gif@$pct.gif"
    convert -background none -dispose background -delay 25 -loop 0 "${wifi[@]}" -strip "$out"
done

# Each window or control family may keep its images in a script of its own
# under images.d/; they share the palette and draw() above.
for script in "$here"/images.d/*.sh; do
    [ -e "$script" ] || continue
    # shellcheck source=/dev/null
    source "$script"
done
