# Check boxes and radio buttons that are checked and hot or disabled, 14 x 14
# (sourced by make-images.sh: palette, draw(), box() and tick() come from there).
draw check_checked_hot     14x14 -fill "$ACCENT_HOT"    -stroke "$ACCENT_HOT" -draw "$(box)" \
                                 -fill none -stroke "$WHITE" -strokewidth 1.6 -draw "$(tick)"
draw check_checked_disable 14x14 -fill "$DISABLED_FILL" -stroke "$LINE"       -draw "$(box)" \
                                 -fill none -stroke "$DISABLED" -strokewidth 1.6 -draw "$(tick)"
draw radio_checked_hot     14x14 -fill "$WHITE"         -stroke "$ACCENT_HOT" -draw "circle 7,7 7,0.5" \
                                 -fill "$ACCENT_HOT" -stroke none -draw "circle 7,7 7,3.5"
draw radio_checked_disable 14x14 -fill "$DISABLED_FILL" -stroke "$LINE"       -draw "circle 7,7 7,0.5" \
                                 -fill "$DISABLED" -stroke none -draw "circle 7,7 7,3.5"
