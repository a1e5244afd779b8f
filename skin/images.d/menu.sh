# Menus: white items, the row-selected fill under the hot item, a 1-px line
# border (stretched), a line separator 9 high with 8-px white ends (nine-part
# 8,0,8,0), and 14 x 14 check and radio marks and an 8 x 10 submenu chevron.
draw menu_item_normal 10x10 -fill "$WHITE" -draw "rectangle 0,0 9,9"
draw menu_item_hot    10x10 -fill "$ROW_SELECTED" -draw "rectangle 0,0 9,9"
draw menu_border      4x4   -fill "$LINE" -draw "rectangle 0,0 3,3"
draw menu_separator   20x9  -fill "$WHITE" -draw "rectangle 0,0 19,8" -fill "$LINE" -draw "rectangle 8,4 11,4"
draw menu_check       14x14 -fill none -stroke "$ACCENT" -strokewidth 1.6 -draw "polyline 3,7 6,10 11,4"
draw menu_radio       14x14 -fill "$ACCENT" -draw "circle 7,7 7,3.5"
draw menu_popup       8x10  -fill none -stroke "$TEXT2" -strokewidth 1.5 -draw "polyline 2,1 6,5 2,9"
