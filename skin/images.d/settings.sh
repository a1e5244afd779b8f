# Images of the device settings and device reset dialogs
# (skin/parts/settings.xml). Sourced by make-images.sh (palette and draw()
# come from there).

# Navigation column: white with a 1-pixel line on its right
# (nine-part 0,0,1,0); row hover; the selected row with a 3-pixel accent
# bar on its left (nine-part 3,0,0,0).
draw nav_back     120x10 -fill "$WHITE" -draw "rectangle 0,0 118,9" -fill "$LINE" -draw "rectangle 119,0 119,9"
draw nav_hover    119x40 -fill "$ROW_HOVER" -draw "rectangle 0,0 118,39"
draw nav_selected 119x40 -fill "$ROW_SELECTED" -draw "rectangle 0,0 118,39" -fill "$ACCENT" -draw "rectangle 0,0 2,39"

# Address editor fields: the focused field's underline (28 x 2) and a
# disabled field's fill (stretched).
draw addr_field_focus   28x2  -fill "$ACCENT" -draw "rectangle 0,0 27,1"
draw addr_field_disable 10x10 -fill "$DISABLED_FILL" -draw "rectangle 0,0 9,9"

# A disabled edit holding fixed text: fainter than edit_disable so that the
# disabled grey text stays readable; nine-part 2,2,2,2.
draw edit_fixed 20x28 -fill "$HEADER" -stroke "$LINE" -draw "rectangle 0.5,0.5 19.5,27.5"

# Device pictures, 154 x 98, flat front views on a card of the header tint
# (8-pixel corners) with a faint floor shadow. Bodies white with the thumb
# grey as outline; ports in secondary text grey; lights and marks in the
# accent.
DEV_LINE="$THUMB"
DEV_DARK="$TEXT2"
FLOOR="rgba(120,120,120,0.12)"
floor() { echo "ellipse 77,$1 $2,4 0,360"; }
card() { echo "roundrectangle 0,0 153,97 8,8"; }

# KVM box: a flat box with a status light, a USB pair, a video port and
# the network port.
draw kvm_reset 154x98 -fill "$HEADER" -draw "$(card)" -fill "$FLOOR" -draw "$(floor 78 62)" \
    -fill "$WHITE" -stroke "$DEV_LINE" -strokewidth 1.5 -draw "roundrectangle 17.5,32.5 136.5,73.5 7,7" \
    -fill "$ROW_HOVER" -draw "roundrectangle 17.5,32.5 136.5,44.5 7,7" -draw "rectangle 18.5,40 135.5,44.5" \
    -stroke none -fill "$ACCENT" -draw "circle 30,56 30,53" \
    -fill "$DEV_DARK" -draw "rectangle 44,52 56,60" -draw "rectangle 60,52 72,60" \
    -draw "polygon 82,52 102,52 102,58 99,61 85,61 82,58" \
    -draw "rectangle 110,50 124,62" -fill "$WHITE" -draw "rectangle 113,53 121,59" \
    -fill "$DEV_LINE" -draw "rectangle 40,38 114,39"

# Dynamic-DNS box: a small upright box with a globe on its face and a
# light under it.
draw vbx_reset 154x98 -fill "$HEADER" -draw "$(card)" -fill "$FLOOR" -draw "$(floor 86 40)" \
    -fill "$WHITE" -stroke "$DEV_LINE" -strokewidth 1.5 -draw "roundrectangle 43.5,12.5 110.5,83.5 9,9" \
    -fill none -stroke "$ACCENT" -strokewidth 2 -draw "circle 77,42 77,26" \
    -draw "ellipse 77,42 7,16 0,360" -draw "line 61,42 93,42" \
    -strokewidth 1.5 -draw "line 63,34 91,34" -draw "line 63,50 91,50" \
    -stroke none -fill "$ACCENT" -draw "circle 70,72 70,70" -fill "$DEV_LINE" -draw "circle 78,72 78,70" -draw "circle 86,72 86,70"

# Power stick: a USB plug with a long body, the power mark on it and a
# light at its end.
draw wkq_reset 154x98 -fill "$HEADER" -draw "$(card)" -fill "$FLOOR" -draw "$(floor 80 60)" \
    -fill "$WHITE" -stroke "$DEV_LINE" -strokewidth 1.5 -draw "rectangle 14.5,40.5 32.5,61.5" \
    -stroke none -fill "$DEV_LINE" -draw "rectangle 19,45 23,48" -draw "rectangle 19,54 23,57" \
    -fill "$WHITE" -stroke "$DEV_LINE" -strokewidth 1.5 -draw "roundrectangle 32.5,34.5 139.5,67.5 9,9" \
    -fill none -stroke "$ACCENT" -strokewidth 2.5 -draw "arc 75,39 97,61 -50,230" -draw "line 86,37 86,49" \
    -stroke none -fill "$ACCENT" -draw "circle 126,51 126,48.5"

# Router: a flat body with two antennas and a row of lights.
draw rtz_reset 154x98 -fill "$HEADER" -draw "$(card)" -fill "$FLOOR" -draw "$(floor 86 64)" \
    -fill none -stroke "$DEV_LINE" -strokewidth 4 -draw "line 38,56 30,14" -draw "line 116,56 124,14" \
    -fill "$WHITE" -stroke "$DEV_LINE" -strokewidth 1.5 -draw "roundrectangle 15.5,52.5 138.5,81.5 8,8" \
    -stroke none -fill "$ACCENT" -draw "circle 36,67 36,64.5" \
    -fill "$DEV_LINE" -draw "circle 50,67 50,64.5" -draw "circle 64,67 64,64.5" -draw "circle 78,67 78,64.5" \
    -fill "$DEV_DARK" -draw "rectangle 100,63 108,71" -draw "rectangle 114,63 122,71"

# WiFi networks, 14 x 14: a fan of three arcs over a dot, lit from the dot
# outwards by signal strength (full, strong, weak, no); the secured ones
# ("wifi_psk_") carry a small padlock at the bottom right.
wifi_fan() {  # wifi_fan LIT: LIT arcs of three lit, the rest faint
    local arcs=("arc 3.2,8.2 10.8,15.8 225,315" "arc 0,5 14,19 225,315" "arc -3.5,1.5 17.5,22.5 225,315")
    local args=(-fill "$TEXT" -stroke none -draw "circle 7,12 7,10.6" -fill none -strokewidth 1.7)
    for i in 0 1 2; do
        if [ "$i" -lt "$1" ]; then args+=(-stroke "$TEXT"); else args+=(-stroke "$THUMB"); fi
        args+=(-draw "${arcs[$i]}")
    done
    printf '%s\n' "${args[@]}"
}
padlock=(-stroke "$WHITE" -strokewidth 1 -fill "$TEXT" -draw "roundrectangle 8.5,8.5 13.5,13.5 1,1"
         -fill none -stroke "$TEXT" -strokewidth 1.2 -draw "arc 9.4,5.6 12.6,10.4 180,360")
lit=(3 2 1 0)
strength=(full strong weak no)
for i in 0 1 2 3; do
    mapfile -t fan < <(wifi_fan "${lit[$i]}")
    draw "wifi_no_${strength[$i]}" 14x14 "${fan[@]}"
    draw "wifi_psk_${strength[$i]}" 14x14 "${fan[@]}" "${padlock[@]}"
done
