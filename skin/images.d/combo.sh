# Combo box, progress bar and slider. The combo reuses the edit border
# (edit_normal / edit_focus) and adds its arrow; the progress bar is a 1-px
# line frame (cut 4,4,4,4) holding an accent fill (cut 3,3,3,3); the slider is
# a 4-px rounded track (cut 3,0,3,0) with a 14 x 14 round thumb.
arrow() { echo "polyline 4,6 8,10 12,6"; }
draw combo_arrow      16x16 -fill none -stroke "$TEXT2"  -strokewidth 1.5 -draw "$(arrow)"
draw combo_arrow_hot  16x16 -fill none -stroke "$ACCENT" -strokewidth 1.5 -draw "$(arrow)"
draw combo_drop_edge  10x1  -fill "$ACCENT" -draw "rectangle 0,0 9,0"
draw progress_frame   20x12 -fill "$TRACK" -stroke "$LINE" -draw "roundrectangle 0.5,0.5 19.5,11.5 4,4"
draw progress_bar     20x10 -fill "$ACCENT" -draw "roundrectangle 0,0 19,9 3,3"
draw slider_track     20x4  -fill "$LINE"   -draw "roundrectangle 0,0 19,3 2,2"
draw slider_fill      20x4  -fill "$ACCENT" -draw "roundrectangle 0,0 19,3 2,2"
draw slider_thumb     14x14 -fill "$WHITE" -stroke "$ACCENT" -strokewidth 1.5 -draw "circle 7,7 7,1"
draw slider_thumb_hot 14x14 -fill "$HOT_FILL" -stroke "$ACCENT_DOWN" -strokewidth 1.5 -draw "circle 7,7 7,1"
