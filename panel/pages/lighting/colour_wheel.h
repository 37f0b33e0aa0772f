// The colour editor of the lighting page without its window: the HSV colour
// wheel (red at the right, hue growing counter-clockwise, white at the
// centre) and the R, G, B, W and L sliders that follow each other. Greys
// have no hue: they sit at the centre. Portable.
#pragma once

#include <cstdint>

namespace ledpage {

struct WheelPoint {
    int x, y;
    bool operator==(const WheelPoint& o) const { return x == o.x && y == o.y; }
};

// A wheel control of width x height: centre ((w - 1) / 2, (h - 1) / 2),
// radius the smaller of the two.
class ColourWheel {
public:
    ColourWheel(int width, int height);

    int Cx() const { return cx_; }
    int Cy() const { return cy_; }
    int Radius() const { return radius_; }
    WheelPoint Centre() const { return {cx_, cy_}; }
    // Whether a pixel belongs to the wheel (its rounded distance within the radius).
    bool Contains(int x, int y) const;

    // The colour at a point for the value (brightness) v, 0-255; points
    // outside the circle take full saturation.
    uint32_t ColourAt(int x, int y, int v) const;
    // Where a colour sits (its white byte ignored).
    WheelPoint PointOf(uint32_t colour) const;

private:
    int cx_, cy_, radius_;
};

// The largest of red, green and blue.
int ValueOf(uint32_t colour);

class ColourEditor {
public:
    enum Channel { kRed, kGreen, kBlue, kWhite };

    explicit ColourEditor(const ColourWheel& wheel) : wheel_(wheel) {}

    // Opens on a colour word. rgbw: the L slider is the zone brightness in
    // percent (brightnessPct) and the wheel works at full value; otherwise L
    // is the colour's value.
    void Open(uint32_t colour, bool rgbw, int brightnessPct);

    // Each returns the colour to store.
    uint32_t MoveChannel(Channel channel, int value);
    uint32_t PickAt(int x, int y);
    // Non-RGBW only: the colour at the last wheel point with the new value.
    uint32_t MoveValue(int value);

    int ChannelValue(Channel c) const { return channel_[c]; }
    int Value() const { return value_; }   // the L slider
    WheelPoint Point() const { return point_; }
    uint32_t Colour() const;

private:
    const ColourWheel& wheel_;
    int channel_[4] = {};
    int value_ = 255;
    bool rgbw_ = false;
    WheelPoint point_{0, 0};
};

} // namespace ledpage
