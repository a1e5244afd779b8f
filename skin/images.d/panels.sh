# Panels family: the group box frame (1-px line, 4-px corners; nine-part cut
# 5,5,5,5) and the toolbar's scroll buttons (20 x 28 chevrons, hover fill).
# The frame is the line-coloured disc with its inside cut out, so the edges
# stay one crisp pixel wide.
draw groupbox 20x20 -fill "$LINE" -draw "roundrectangle 0,0 19,19 4,4" \
                    \( -size 20x20 xc:none -fill black -draw "roundrectangle 1,1 18,18 3,3" \) -compose DstOut -composite
chevron() { echo "polyline $1"; }
draw toolbar_left_normal  20x28 -fill none -stroke "$TEXT2" -strokewidth 1.5 -draw "$(chevron '12,9 7,14 12,19')"
draw toolbar_left_hot     20x28 -fill "$ROW_HOVER" -draw "rectangle 0,0 19,27" \
                                -fill none -stroke "$ACCENT" -strokewidth 1.5 -draw "$(chevron '12,9 7,14 12,19')"
draw toolbar_right_normal 20x28 -fill none -stroke "$TEXT2" -strokewidth 1.5 -draw "$(chevron '8,9 13,14 8,19')"
draw toolbar_right_hot    20x28 -fill "$ROW_HOVER" -draw "rectangle 0,0 19,27" \
                                -fill none -stroke "$ACCENT" -strokewidth 1.5 -draw "$(chevron '8,9 13,14 8,19')"
