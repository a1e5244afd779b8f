# Panels family: the group box frame (1-px line, 4-px corners; nine-part cut
# 5,5,5,5) and the toolbar's scroll buttons (20 x 28 chevrons, hover fill).
draw groupbox 20x20 -fill none -stroke "$LINE" -draw "roundrectangle 0.5,0.5 19.5,19.5 4,4"
chevron() { echo "polyline $1"; }
draw toolbar_left_normal  20x28 -fill none -stroke "$TEXT2" -strokewidth 1.5 -draw "$(chevron '12,9 7,14 12,19')"
draw toolbar_left_hot     20x28 -fill "$ROW_HOVER" -draw "rectangle 0,0 19,27" \
                                -fill none -stroke "$ACCENT" -strokewidth 1.5 -draw "$(chevron '12,9 7,14 12,19')"
draw toolbar_right_normal 20x28 -fill none -stroke "$TEXT2" -strokewidth 1.5 -draw "$(chevron '8,9 13,14 8,19')"
draw toolbar_right_hot    20x28 -fill "$ROW_HOVER" -draw "rectangle 0,0 19,27" \
                                -fill none -stroke "$ACCENT" -strokewidth 1.5 -draw "$(chevron '8,9 13,14 8,19')"
