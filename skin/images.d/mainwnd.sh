# Main window and adapter popup images (skin/parts/mainwnd.xml).
# Operation icons of the device list, 18 x 18: normal in secondary text,
# hot in the accent. Diagnose: a pulse line; setting: a gear; local
# control: a monitor; network test: signal bars.
op_icon() {
    local name="$1" colour="$2"; shift 2
    draw "$name" 18x18 -fill none -stroke "$colour" -strokewidth 1.5 "$@"
}
for state in normal hot; do
    c="$TEXT2"; [ "$state" = hot ] && c="$ACCENT"
    op_icon "op_diagnose_$state" "$c" -draw "roundrectangle 1.5,2.5 16.5,15.5 2,2" -draw "polyline 3,9 6,9 8,5 10,13 12,9 15,9"
    op_icon "op_setting_$state" "$c" -draw "circle 9,9 9,6.5" \
        -strokewidth 2.5 -draw "line 9,1.5 9,4" -draw "line 9,14 9,16.5" -draw "line 1.5,9 4,9" -draw "line 14,9 16.5,9" \
        -draw "line 3.7,3.7 5.4,5.4" -draw "line 12.6,12.6 14.3,14.3" -draw "line 3.7,14.3 5.4,12.6" -draw "line 12.6,5.4 14.3,3.7"
    op_icon "op_pwd_$state" "$c" -draw "roundrectangle 1.5,2.5 16.5,12.5 1,1" -draw "line 9,13 9,15.5" -draw "line 5,15.5 13,15.5"
    op_icon "op_nettest_$state" "$c" -strokewidth 2.5 -draw "line 3,15 3,12" -draw "line 7.5,15 7.5,9" -draw "line 12,15 12,6" -draw "line 16,15 16,3"
done

# The adapter button's glyph, 16 x 16: a network card (a board with contacts).
nic_glyph() {
    local name="$1" colour="$2"
    draw "$name" 16x16 -fill none -stroke "$colour" -strokewidth 1.2 -draw "roundrectangle 1.5,3.5 14.5,10.5 1,1" \
        -draw "line 4,11 4,13.5" -draw "line 7,11 7,13.5" -draw "line 10,11 10,13.5" \
        -fill "$colour" -stroke none -draw "rectangle 4,5.5 9,8.5"
}
nic_glyph nic_glyph "$TEXT2"
nic_glyph nic_glyph_hot "$ACCENT"
nic_glyph nic_glyph_accent "$ACCENT"
# The first-use marker of the adapter button: a small red dot, 6 x 6.
draw nic_marker 6x6 -fill "rgb(192,12,0)" -draw "circle 3,3 3,0.5"


# The sort order on a column's title, 8 x 5, in the header's text colour:
# ascending points up.
draw sort_asc 8x5 -fill "$TEXT2" -draw "polygon 0,4.5 4,0.5 8,4.5"
draw sort_desc 8x5 -fill "$TEXT2" -draw "polygon 0,0.5 4,4.5 8,0.5"
