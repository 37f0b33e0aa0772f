# The lighting page's pictures: the colour wheel and the separator between
# the mode buttons and the parameters. Mode buttons use the profile buttons'
# pictures, the toggles the overclock page's check buttons, RESET and APPLY
# the wide buttons.
# Sourced by ../make_skin.sh: palette, $FONT, $out, face and ic in scope.

# Colour wheel (240 x 240): full value, red at the right, hue growing
# counter-clockwise, white at the centre; the page cuts its window to the
# circle and computes the colours with the same geometry.
c=119.5
convert -size 240x240 xc:black \
  \( +clone -fx "q=atan2($c-j, i-$c)/(2*pi); q<0 ? q+1 : q" \) \
  \( +clone -fx "min(hypot(i-$c, j-$c)/$c, 1)" \) \
  \( +clone -fx "1" \) \
  -delete 0 -set colorspace HSB -combine -colorspace sRGB \
  \( -size 240x240 xc:black -fill white -draw "circle $c,$c $c,0" \) \
  -alpha off -compose CopyOpacity -composite -strip "PNG32:$out/led_wheel.png"

# Vertical separator (4 x 460).
convert -size 4x460 xc:none -fill "$LINE" -draw "rectangle 1,0 2,459" \
  -fill "$ACCENT" -draw "rectangle 1,0 2,40" -strip "PNG32:$out/led_separator.png"
