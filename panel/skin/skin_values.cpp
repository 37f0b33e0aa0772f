/*
 * Parses the skin's text values (separator-split decimal and hex tokens, points, rectangles,
 * colours and text flags) and computes scaled pixel geometry: scale factors, coordinates and
 * rectangles, check boxes, picture fitting, button picture choice and slider parts. Most
 * conversions from double or wider integers go through ClampToInt or ClampToPixels, so results
 * saturate instead of overflowing.
 */
#include "skin_values.h"

#include <climits>

namespace skin {
namespace {

bool IsSeparator(wchar_t c)
{
    return c == L' ' || c == L',' || c == L'\t' || c == L'\n';
}

// Splits value into tokens; calls take(begin, end) for each until it says stop.
template <typename Take>
void ForEachToken(const std::wstring& value, Take take)
{
    size_t i = 0;
    const size_t n = value.size();
    while (i < n) {
        while (i < n && IsSeparator(value[i])) ++i;
        if (i >= n) break;
        size_t end = i;
        while (end < n && !IsSeparator(value[end])) ++end;
        // Returning false from take ends the split early.
        if (!take(value.data() + i, value.data() + end)) return;
        i = end;
    }
}

// The C way: optional sign, digits, stop at the first other character.
// Saturates instead of overflowing.
long ReadDecimal(const wchar_t* p, const wchar_t* end)
{
    bool negative = false;
    if (p < end && (*p == L'+' || *p == L'-')) {
        negative = *p == L'-';
        ++p;
    }
    long long v = 0;
    for (; p < end && *p >= L'0' && *p <= L'9'; ++p) {
        // Digits stop accumulating once v passes INT_MAX, so v stays far inside long long, and the
        // clamps below give INT_MAX for "99999999999" and INT_MIN for its negative; a sign without
        // digits reads 0.
        if (v <= INT_MAX) v = v * 10 + (*p - L'0');
    }
    if (negative) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<long>(v);
}

uint32_t ReadHex(const wchar_t* p, const wchar_t* end)
{
    // An optional 0x prefix is skipped, reading stops at the first non-hex character, no digits
    // give 0, and more than eight digits keep the last eight.
    if (end - p >= 2 && p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) p += 2;
    uint32_t v = 0;
    for (; p < end; ++p) {
        int digit;
        if (*p >= L'0' && *p <= L'9') digit = *p - L'0';
        else if (*p >= L'a' && *p <= L'f') digit = *p - L'a' + 10;
        else if (*p >= L'A' && *p <= L'F') digit = *p - L'A' + 10;
        else break;
        v = (v << 4) | static_cast<uint32_t>(digit);   // keeps the low 32 bits
    }
    return v;
}

} // namespace

int ClampToInt(double v)
{
    if (!(v > INT_MIN)) return INT_MIN;   // NaN too
    if (v >= INT_MAX) return INT_MAX;
    // The cast truncates towards zero: -2.7 gives -2.
    return static_cast<int>(v);
}

int ClampToPixels(double v)
{
    if (!(v > kMinPixelCoord)) return kMinPixelCoord;   // NaN too
    if (v >= kMaxPixelCoord) return kMaxPixelCoord;
    return static_cast<int>(v);
}

int ParseNumbers(const std::wstring& value, long* out, int maxCount)
{
    int count = 0;
    ForEachToken(value, [&](const wchar_t* b, const wchar_t* e) {
        // Tokens past maxCount are not read; count is how many were stored.
        if (count >= maxCount) return false;
        out[count++] = ReadDecimal(b, e);
        return true;
    });
    return count;
}

void ParsePoint(const std::wstring& value, int* x, int* y)
{
    long n[2] = {0, 0};
    ParseNumbers(value, n, 2);
    *x = static_cast<int>(n[0]);
    *y = static_cast<int>(n[1]);
}

Rect ParseRect(const std::wstring& value)
{
    long n[4] = {0, 0, 0, 0};
    const int count = ParseNumbers(value, n, 4);
    Rect r;
    r.left = static_cast<int>(n[0]);
    r.top = static_cast<int>(n[1]);
    // A missing right or bottom makes the rectangle one pixel wide or high; the 64-bit sum keeps
    // INT_MAX + 1 from overflowing.
    r.right = count >= 3 ? static_cast<int>(n[2]) : ClampToInt(r.left + 1LL);
    r.bottom = count >= 4 ? static_cast<int>(n[3]) : ClampToInt(r.top + 1LL);
    return r;
}

void ParseColours(const std::wstring& value, uint32_t colours[7])
{
    for (int i = 0; i < 7; ++i) colours[i] = 0;
    int count = 0;
    ForEachToken(value, [&](const wchar_t* b, const wchar_t* e) {
        if (count >= 7) return false;
        colours[count++] = ReadHex(b, e);
        return true;
    });
}

unsigned ParseTextFormat(const std::wstring& value)
{
    // The whole value is read as one decimal, so only a leading number counts, and a negative one
    // wraps to a large unsigned.
    unsigned flags = static_cast<unsigned>(ReadDecimal(value.data(), value.data() + value.size()));
    if (flags & (4u | 8u)) flags |= 0x20u;   // vertical alignment needs a single line
    return flags;
}

int NormaliseMargin(int margin)
{
    return margin <= 0 ? kDesignWidth : margin;
}

int NormaliseShrink(int shrink, int normalisedMargin)
{
    // A shrink outside 1 ... normalisedMargin falls back to a fixed 1280.
    return (shrink <= 0 || shrink > normalisedMargin) ? 1280 : shrink;
}

double ScaleFromShrink(int shrink)
{
    // Capped at 1, so a skin is never drawn larger than its design size.
    const double s = shrink / static_cast<double>(kDesignWidth);
    return s > 1.0 ? 1.0 : s;
}

double DpiFactorFromDpi(int dpi)
{
    const double d = dpi / 96.0;
    return d < 1.0 ? 1.0 : d;
}

int ScaleCoord(int v, double s)
{
    // Adding 0.5 rounds non-negative products half up: 7 at scale 1.5 is 10.5, giving 11.
    return ClampToPixels(v * s + 0.5);
}

int ScaleLength(int v, double s)
{
    // Truncates without rounding, so lengths may come out one pixel shorter than ScaleCoord would
    // give.
    return ClampToInt(v * s);
}

int ScaleFont(int base, double s, int offset)
{
    // The base is rounded after scaling, and the offset is added in 64 bits before the final
    // clamp.
    return ClampToInt(static_cast<long long>(ClampToInt(base * s + 0.5)) + offset);
}

Rect ScaleRect(const Rect& r, double s)
{
    Rect out;
    out.left = ScaleCoord(r.left, s);
    out.top = ScaleCoord(r.top, s);
    out.right = ScaleCoord(r.right, s);
    out.bottom = ScaleCoord(r.bottom, s);
    return out;
}

Rect CheckBoxRect(int x, int y, double s, double d)
{
    Rect r;
    // The box is 13 * d pixels square; at s = 1 and d = 1, (100, 50) gives left 100.5, truncated
    // to 100, and top 50.5, truncated to 50.
    r.left = ClampToPixels(x * s - 13.0 * d + 13.5);
    r.top = ClampToPixels(y * s - 6.5 * d + 7.0);
    r.right = ClampToInt(r.left + 13.0 * d);
    r.bottom = ClampToInt(r.top + 13.0 * d);
    return r;
}

Rect FitPicture(int pw, int ph, int boxWidth, int boxHeight)
{
    Rect whole{0, 0, boxWidth, boxHeight};
    if (pw <= 0 || ph <= 0 || boxWidth <= 0 || boxHeight <= 0) return whole;
    const long long W = boxWidth, H = boxHeight;
    // Compare the picture's shape with the box's, not with a square, so a
    // photo keeps its proportions in any box; in a square box this is the
    // plain landscape/portrait choice.
    const long long wide = pw * H, tall = ph * W;
    if (wide > tall) {
        // Example: a 400 x 200 picture in a 300 x 300 box is wide; the fitted height (600005 / 400
        // = 1500 tenths) leaves spare = (3000 - 1500 + 5) / 10 = 150, so the picture spans y 75 to
        // 225. The tenths round the spare to the nearest pixel.
        const long long spare = (H * 10 - (ph * W * 10 + 5) / pw + 5) / 10;
        return Rect{0, static_cast<int>(spare >> 1), boxWidth,
                    static_cast<int>((spare >> 1) + H - spare)};
    }
    if (tall > wide) {
        const long long spare = (W * 10 - (pw * H * 10 + 5) / ph + 5) / 10;
        // The half split goes to the left, and an odd pixel of spare ends up on the right.
        return Rect{static_cast<int>(spare >> 1), 0,
                    static_cast<int>((spare >> 1) + W - spare), boxHeight};
    }
    // Shapes that match exactly fill the whole box.
    return whole;
}

const wchar_t* ButtonPictureSuffix(int picture)
{
    static const wchar_t* const kSuffixes[kButtonPictureCount] = {
        L"N", L"H", L"D", L"TN", L"TH", L"TD", L"U"};
    // An index outside the table gives an empty suffix.
    return (picture >= 0 && picture < kButtonPictureCount) ? kSuffixes[picture] : L"";
}

int ChooseButtonPicture(bool hover, bool checked, bool pressed, bool disabled,
                        bool hasDisabledPicture)
{
    // Pressed wins even over disabled; disabled counts only when a disabled picture exists;
    // checked picks the checked variant of each state.
    if (pressed) return checked ? kCheckedPressed : kPressed;
    if (disabled && hasDisabledPicture) return kDisabled;
    if (hover) return checked ? kCheckedHover : kHover;
    return checked ? kCheckedNormal : kNormal;
}

Rect ThumbSquare(const Rect& thumb)
{
    // Trims top and bottom by half the height-width difference: a 10 x 24 thumb loses 7 on each
    // side, becoming 10 x 10; a wider-than-tall thumb grows instead, and an odd difference leaves
    // one extra pixel.
    const long long k = (static_cast<long long>(thumb.Height()) - thumb.Width()) / 2;
    Rect r = thumb;
    r.top = ClampToInt(r.top + k);
    r.bottom = ClampToInt(r.bottom - k);
    return r;
}

Rect ChannelRect(const Rect& item)
{
    Rect r = item;
    r.top = ClampToInt(r.top + 3LL);
    r.bottom = ClampToInt(r.bottom - 1LL);
    // A vertical channel widens by one pixel on each side; otherwise top and bottom are taken
    // again from item, dropping the trims above.
    if (r.Height() > r.Width()) {
        r.left = ClampToInt(r.left - 1LL);
        r.right = ClampToInt(r.right + 1LL);
    } else {
        r.top = item.top + 2;
        r.bottom = item.bottom;
    }
    return r;
}

Rect RestRect(const Rect& channel, int position, int minimum, int maximum)
{
    Rect r = channel;
    if (maximum <= minimum) return r;   // empty range: all of it is rest
    long long p = position;
    if (p < minimum) p = minimum;
    if (p > maximum) p = maximum;
    const long long range = static_cast<long long>(maximum) - minimum;
    // The rest starts at the position: a horizontal channel 200 wide over 0 ... 100 at position 25
    // has its left edge 50 pixels in.
    if (channel.Height() > channel.Width())
        r.top = ClampToInt(channel.top + (p - minimum) * channel.Height() / range);
    else
        r.left = ClampToInt(channel.left + (p - minimum) * channel.Width() / range);
    return r;
}

} // namespace skin
