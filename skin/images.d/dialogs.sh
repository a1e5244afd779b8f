# Images of the small dialogs: the message box's result icons and the about
# box's banner (skin/parts/dialogs.xml). Sourced by make-images.sh (palette
# and draw() come from there).

# Result icons, 20 x 20: a filled disc with a white check (success, accent)
# or a white cross (failure, the results' error red).
draw msg_success 20x20 -fill "$ACCENT" -draw "circle 10,10 10,0.5" \
                       -fill none -stroke "$WHITE" -strokewidth 1.8 -draw "polyline 5.5,10.5 8.5,13.5 14.5,7"
draw msg_failed  20x20 -fill "$ERROR" -draw "circle 10,10 10,0.5" \
                       -fill none -stroke "$WHITE" -strokewidth 1.8 -draw "line 6.5,6.5 13.5,13.5" -draw "line 13.5,6.5 6.5,13.5"

# About banner, 338 x 72 (the box's client width; not stretched). An accent
# band with the application's mark on the left, 40 x 40 at 16,16: a white
# tile holding a small network (a hub and three appliances). In the bottom
# right corner, faint quarter rings like the waves of a discovery broadcast;
# they stay inside the band, so the caption above it meets a plain edge.
ABOUT_RING="rgba(255,255,255,0.16)"
ABOUT_RING_FAINT="rgba(255,255,255,0.09)"
draw about_banner 338x72 -fill "$ACCENT" -draw "rectangle 0,0 337,71" \
    -fill none -stroke "$ABOUT_RING" -strokewidth 8 -draw "circle 338,72 338,48" \
    -stroke "$ABOUT_RING_FAINT" -strokewidth 6 -draw "circle 338,72 338,28" \
    -stroke "$ABOUT_RING_FAINT" -strokewidth 4 -draw "circle 338,72 338,10" \
    -stroke none -fill "$WHITE" -draw "roundrectangle 16,16 55,55 8,8" \
    -stroke "$ACCENT" -strokewidth 2.5 -draw "line 35.5,35.5 25,26 line 35.5,35.5 46,26 line 35.5,35.5 35.5,47" \
    -stroke none -fill "$ACCENT" -draw "circle 35.5,35.5 35.5,30.5" \
    -draw "circle 25,26 25,22.5" -draw "circle 46,26 46,22.5" -draw "circle 35.5,47 35.5,43.5"
