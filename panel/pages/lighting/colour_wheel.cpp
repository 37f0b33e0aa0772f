/*
 * Maps between pixels of a round hue and saturation wheel and packed colours, with red in the low
 * byte, then green, blue and, for the editor, white. ColourAt turns a pixel's angle into hue and
 * its distance from the centre into saturation, then converts from HSV; PointOf goes back from a
 * colour to a pixel. ColourEditor updates channel_, value_ and point_ together on each change. In
 * RGBW mode value_ is a brightness percent, not the largest channel, and the wheel is read at full
 * value.
 */
#include "colour_wheel.h"

#include <algorithm>
#include <cmath>

namespace ledpage {

namespace {

constexpr double kPi = 3.14159265358979323846;

uint8_t Byte(uint32_t c, int shift) { return uint8_t(c >> shift); }
int RoundToInt(double v) { return int(std::floor(v + 0.5)); }

} // namespace

ColourWheel::ColourWheel(int width, int height)
    : cx_((std::max(width, 1) - 1) / 2), cy_((std::max(height, 1) - 1) / 2), radius_(std::min(cx_, cy_))
{
}

bool ColourWheel::Contains(int x, int y) const
{
    const double distance = std::hypot(double(x - cx_), double(y - cy_));
    return RoundToInt(distance) <= radius_;
}

uint32_t ColourWheel::ColourAt(int x, int y, int v) const
{
    v = std::clamp(v, 0, 255);
    // x is mirrored, so a pixel straight right of the centre gives pi + pi = 360, wrapped to 0
    // (red), and one straight above gives 90.
    int hue = RoundToInt(std::atan2(double(y - cy_), double(cx_ - x)) * 180.0 / kPi + 180.0);
    if (hue >= 360) hue -= 360;
    const double distance = RoundToInt(std::hypot(double(x - cx_), double(y - cy_)));
    // Saturation is distance over radius, capped at 1 outside the circle; a zero radius gives
    // grey.
    const double s = radius_ > 0 ? std::min(distance / radius_, 1.0) : 0.0;
    const double m = v * (1.0 - s);
    const double chroma = v - m;
    const double x2 = (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0)) * chroma;
    double r, g, b;
    // hue is 0 ... 359 here, so hue / 60 picks one of six sectors. Example: hue 0, s 1, v 255
    // gives m 0, x2 0 and red 255.
    switch (hue / 60) {
    case 0: r = v; g = x2 + m; b = m; break;
    case 1: r = x2 + m; g = v; b = m; break;
    case 2: r = m; g = v; b = x2 + m; break;
    case 3: r = m; g = x2 + m; b = v; break;
    case 4: r = x2 + m; g = m; b = v; break;
    default: r = v; g = m; b = x2 + m; break;
    }
    return uint32_t(RoundToInt(r)) | uint32_t(RoundToInt(g)) << 8 | uint32_t(RoundToInt(b)) << 16;
}

WheelPoint ColourWheel::PointOf(uint32_t colour) const
{
    const double r = Byte(colour, 0), g = Byte(colour, 8), b = Byte(colour, 16);
    const double maximum = std::max({r, g, b}), minimum = std::min({r, g, b});
    // A grey (black and white included) has no hue and no saturation: the
    // centre. The hue formula would divide 0 by 0 there.
    if (maximum == minimum) return Centre();
    const double s = 1.0 - minimum / maximum;
    const double root = std::sqrt(r * r + g * g + b * b - r * g - r * b - g * b);
    double hue = std::acos(std::clamp((r - g / 2 - b / 2) / root, -1.0, 1.0));
    // acos only gives 0 ... pi; when green is below blue the hue lies in the lower half of the
    // wheel.
    if (g < b) hue = 2 * kPi - hue;
    return {cx_ + RoundToInt(std::cos(hue) * cx_ * s), cy_ - RoundToInt(std::sin(hue) * cy_ * s)};
}

int ValueOf(uint32_t colour)
{
    return std::max({int(Byte(colour, 0)), int(Byte(colour, 8)), int(Byte(colour, 16))});
}

void ColourEditor::Open(uint32_t colour, bool rgbw, int brightnessPct)
{
    rgbw_ = rgbw;
    for (int c = 0; c < 4; ++c) channel_[c] = Byte(colour, 8 * c);
    // RGBW keeps a brightness of 0 ... 100; RGB uses the largest channel, 0 ... 255.
    value_ = rgbw ? std::clamp(brightnessPct, 0, 100) : ValueOf(colour);
    point_ = wheel_.PointOf(colour);
}

uint32_t ColourEditor::Colour() const
{
    return uint32_t(channel_[kRed]) | uint32_t(channel_[kGreen]) << 8 | uint32_t(channel_[kBlue]) << 16 |
           uint32_t(channel_[kWhite]) << 24;
}

uint32_t ColourEditor::MoveChannel(Channel channel, int value)
{
    channel_[channel] = std::clamp(value, 0, 255);
    const uint32_t colour = Colour();
    // In RGBW mode a channel move leaves the brightness alone.
    if (!rgbw_) value_ = ValueOf(colour);
    point_ = wheel_.PointOf(colour);
    return colour;
}

uint32_t ColourEditor::PickAt(int x, int y)
{
    point_ = {x, y};
    // The wheel sets only red, green and blue, so the white channel keeps its value.
    const uint32_t rgb = wheel_.ColourAt(x, y, rgbw_ ? 255 : value_);
    for (int c = 0; c < 3; ++c) channel_[c] = Byte(rgb, 8 * c);
    return Colour();
}

uint32_t ColourEditor::MoveValue(int value)
{
    value_ = std::clamp(value, 0, 255);
    // The colour is picked again at the same point with the new value.
    return PickAt(point_.x, point_.y);
}

} // namespace ledpage
