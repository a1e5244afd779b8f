# Window frames and the drop shadow. Sourced by make-images.sh (palette and
# draw() come from there).

# Maximise and restore glyphs, 32 x 32 like the other caption buttons.
square()  { echo "rectangle 11.5,11.5 20.5,20.5"; }
restore() { echo "rectangle 11.5,13.5 18.5,20.5 polyline 13.5,13.5 13.5,11.5 20.5,11.5 20.5,18.5 18.5,18.5"; }
draw sys_max_normal     32x32 -fill none -stroke "$WHITE" -strokewidth 1 -draw "$(square)"
draw sys_max_hot        32x32 -fill "$ACCENT_HOT" -draw "rectangle 0,0 31,31" -fill none -stroke "$WHITE" -strokewidth 1 -draw "$(square)"
draw sys_restore_normal 32x32 -fill none -stroke "$WHITE" -strokewidth 1 -draw "$(restore)"
draw sys_restore_hot    32x32 -fill "$ACCENT_HOT" -draw "rectangle 0,0 31,31" -fill none -stroke "$WHITE" -strokewidth 1 -draw "$(restore)"
# The main window's about button: a small "i" in a ring.
about() { echo "circle 16,16 16,9.5 line 16,14.5 16,20 point 16,12"; }
draw sys_about_normal   32x32 -fill none -stroke "$WHITE" -strokewidth 1.2 -draw "$(about)"
draw sys_about_hot      32x32 -fill "$ACCENT_HOT" -draw "rectangle 0,0 31,31" -fill none -stroke "$WHITE" -strokewidth 1.2 -draw "$(about)"

# Inactive dialog frame: the caption fades to the line colour; same cut as
# dlg_main_frame (nine-part 1,32,1,1).
draw dlg_main_frame_inactive 40x64 -fill "$WHITE" -stroke "$LINE" -draw "rectangle 0.5,0.5 39.5,63.5" \
                                   -stroke none -fill "$TEXT2" -draw "rectangle 0,0 39,31"

# Drop shadow, 40 x 40: a soft dark band at low alpha fading outwards over
# about 8 pixels; nine-part cut 12,12,12,12.
convert -size 40x40 xc:none -fill "rgba(0,0,0,0.40)" -draw "rectangle 8,6 31,29" -blur 0x3 \
        -strip -define png:exclude-chunks=date,time "PNG32:wnd_shadow.png"
for pct in $SCALES; do  # the blur scales with the band
    f="$(awk "BEGIN { print $pct / 100 }")"
    convert -size "$(scaled 40 "$pct")x$(scaled 40 "$pct")" xc:none -fill "rgba(0,0,0,0.40)" \
            -draw "scale $f,$f rectangle 8,6 31,29" -blur "0x$(awk "BEGIN { print 3 * $f }")" \
            -strip -define png:exclude-chunks=date,time "PNG32:wnd_shadow@$pct.png"
done
