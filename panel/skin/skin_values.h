// Skin value syntaxes and the geometry rules the skinned controls share.
// Pure arithmetic and text parsing: no <windows.h>, so it is tested natively
// under the sanitizers as well as under Wine.
#pragma once

#include <climits>
#include <cstdint>
#include <string>

namespace skin {

// Texts read from the skin count at most this many characters.
constexpr int kMaxTextCount = 259;

// Design width of every layout coordinate.
constexpr int kDesignWidth = 1920;

// Transparency stand-in: RGB(0, 0, 12) as a GDI colour and as GDI+ ARGB.
constexpr uint32_t kKeyColour = 0x000C0000u;
constexpr uint32_t kKeyColourArgb = 0xFF00000Cu;

// A coordinate computed from skin numbers, held to the int range: a layout
// file may hold any number, and the sum of two must not overflow.
inline int ClampToInt(long long v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}
int ClampToInt(double v);

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return ClampToInt(static_cast<long long>(right) - left); }
    int Height() const { return ClampToInt(static_cast<long long>(bottom) - top); }
    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// Up to maxCount integers of a number list (space, comma, tab, line feed
// separate them; each token read the C way). Returns how many were found.
int ParseNumbers(const std::wstring& value, long* out, int maxCount);

// "x, y": a missing number is 0.
void ParsePoint(const std::wstring& value, int* x, int* y);

// "left, top, right, bottom" in design pixels; missing right/bottom = left/top + 1.
Rect ParseRect(const std::wstring& value);

// Seven GDI colours 0x00BBGGRR, base 16 with optional "0x"; missing ones black.
void ParseColours(const std::wstring& value, uint32_t colours[7]);

// Text-drawing flags; vertical alignment (4 or 8) forces single line (0x20).
unsigned ParseTextFormat(const std::wstring& value);

// Window geometry rules of the "DIALOG" keys.
int NormaliseMargin(int margin);
int NormaliseShrink(int shrink, int normalisedMargin);
double ScaleFromShrink(int shrink);          // shrink / 1920, at most 1.0
double DpiFactorFromDpi(int dpi);            // dpi / 96, at least 1.0

// Window positions and sizes travel in 16-bit halves of message parameters
// (WM_SIZE, mouse messages): a skin coordinate beyond them cannot work, so
// scaled coordinates are held to them, and nothing computed from a window's
// size overflows.
constexpr int kMinPixelCoord = -32768;
constexpr int kMaxPixelCoord = 32767;
int ClampToPixels(double v);

int ScaleCoord(int v, double s);             // (int)(v*s + 0.5), held to the pixel range
int ScaleLength(int v, double s);            // (int)(v*s): picture sizes
int ScaleFont(int base, double s, int offset);
Rect ScaleRect(const Rect& r, double s);

// Check-box square of a point at scale s and DPI factor d.
Rect CheckBoxRect(int x, int y, double s, double d);

// Where a pw x ph picture goes inside a W x H box: fitted keeps the aspect
// ratio of the picture (exact in a square box), centred with the odd pixel
// below or to the right.
Rect FitPicture(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

// Button pictures, in the order the layout suffixes list them.
enum ButtonPicture { kNormal = 0, kHover, kPressed, kCheckedNormal, kCheckedHover,
                     kCheckedPressed, kDisabled, kButtonPictureCount };
const wchar_t* ButtonPictureSuffix(int picture);
int ChooseButtonPicture(bool hover, bool checked, bool pressed, bool disabled,
                        bool hasDisabledPicture);

// Slider geometry: the circle drawn for a thumb rectangle, the channel drawn
// for the custom-draw item rectangle, and where the rest part of it begins.
Rect ThumbSquare(const Rect& thumb);
Rect ChannelRect(const Rect& item);
// The part of the channel between the position and the maximum; it runs
// along the slider's long side (a vertical trackbar has its minimum on top).
Rect RestRect(const Rect& channel, int position, int minimum, int maximum);

} // namespace skin
