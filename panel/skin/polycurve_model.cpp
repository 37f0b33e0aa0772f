/*
 * Computes the fan-curve editor's geometry and behaviour: the plot rectangle, conversion between
 * client pixels and whole percents, the default curve, pinned points, hit testing, dragging, grid
 * lines and readout text. PolycurveModel keeps its points as pixels in points_, and SetPlot,
 * SetPointCount and SetSpeedLimit each rebuild them from DefaultPixel through ResetPoints;
 * percents are derived from pixels only when read back. SetPlot must come before SetSpeedLimit and
 * point edits, because it puts both limits back on the plot's bottom and top, and PixelOf and
 * DragSelectedTo measure against plot_. EvaluateCurve, AxisValueAt and the Format helpers need no
 * model.
 */
#include "polycurve_model.h"

#include <algorithm>
#include <cwchar>

namespace skin {
namespace {

int ClampPercent(int v)
{
    return std::min(100, std::max(0, v));
}

// ceil(part * whole / 100) for part >= 0 and whole >= 0.
int CeilPercentOf(int part, int whole)
{
    // Adding 99 before dividing rounds up: 10% of 95 is 950 hundredths, and (950 + 99) / 100 gives
    // 10. The long long product keeps large parts or wholes from overflowing int.
    return static_cast<int>((static_cast<long long>(part) * whole + 99) / 100);
}

long long FloorDiv(long long a, long long b)
{
    // Division truncates towards zero, so the quotient is stepped down once when there is a
    // remainder and the signs differ: -7 / 2 gives -3, remainder -1, so q becomes -4. b must not
    // be 0.
    long long q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Lines from `from` every (extent + 1) / divisions pixels while within extent.
std::vector<int> GridLines(int from, int extent, const AxisRange& axis)
{
    std::vector<int> lines;
    if (extent < 0) return lines;
    // One division (a step as wide as the range) has a line at each end.
    const long long range = static_cast<long long>(axis.max) - axis.min;
    // divisions is range / step, at least 1 and at most extent + 1, so spacing never drops below
    // one pixel; axis.step must be positive, which SetAxisRange and the AxisRange defaults keep.
    // Example: extent 300, range 100, step 10 gives 10 divisions, spacing 301 / 10 = 30, and 11
    // lines at from, from + 30, ... from + 300.
    const int divisions = static_cast<int>(std::max<long long>(1, std::min<long long>(range / axis.step, extent + 1)));
    const int spacing = std::max(1, divisions == 1 ? extent : (extent + 1) / divisions);
    for (int v = from; v <= from + extent; v += spacing) lines.push_back(v);
    return lines;
}

std::wstring Format(const wchar_t* format, int a, int b)
{
    wchar_t text[64];
    // Both formats in this file take exactly two ints, and the output is limited to the
    // 64-character buffer.
    std::swprintf(text, 64, format, a, b);
    return text;
}

} // namespace

Rect PolycurvePlotRect(const Rect& client, double scale)
{
    // Example at scale 1 with client (0, 0, 400, 300): left 45, bottom 255, right 45 + 10 *
    // floor(333 / 10) = 375, top 255 - 10 * floor(226 / 10) = 35, a 330 x 220 plot. FloorDiv
    // rounds a negative span downwards before the clamps below.
    const int m = ScaleCoord(45, scale);
    Rect plot;
    plot.left = client.left + m;
    plot.bottom = client.bottom - m;
    plot.right = plot.left +
        10 * static_cast<int>(FloorDiv(client.right - ScaleCoord(23, scale) - plot.left + 1, 10));
    plot.top = plot.bottom -
        10 * static_cast<int>(FloorDiv(plot.bottom - ScaleCoord(30, scale) - client.top + 1, 10));
    // A client too small for any plot leaves an empty one, never an inverted one.
    plot.right = std::max(plot.right, plot.left);
    plot.top = std::min(plot.top, plot.bottom);
    return plot;
}

int AxisValueAt(int min, int max, int percent)
{
    // The long long product keeps (max - min) * percent from overflowing; the result truncates
    // towards zero, so min 0, max 3000 at 37% gives 1110.
    return static_cast<int>(min + (static_cast<long long>(max) - min) * percent / 100);
}

int EvaluateCurve(const CurvePercent* points, int count, int temperature)
{
    // Walks the segments in order: a temperature strictly inside one is interpolated and returned;
    // one at or below a segment's start returns that start's speed; one at or past its end records
    // the end's speed and continues. A single point returns its own speed.
    if (!points || count <= 0) return 0;
    const long long t = temperature;
    int result = points[0].speed;
    for (int i = 0; i + 1 < count; ++i) {
        const long long t1 = points[i].temperature, s1 = points[i].speed;
        const long long t2 = points[i + 1].temperature, s2 = points[i + 1].speed;
        if (t1 < t && t < t2) {
            // The interpolated rise in hundredths, rounded up to a whole percent.
            const long long rise = FloorDiv((t - t1) * (s2 - s1) * 100, t2 - t1);
            return static_cast<int>(s1 + FloorDiv(rise + 99, 100));
        }
        // Two points at this very temperature give the higher speed, and the walk continues so a
        // later segment can still decide.
        if (t == t1 && t == t2) {
            result = static_cast<int>(std::max(s1, s2));
        } else if (t >= t2) {
            result = static_cast<int>(s2);
        } else {
            return static_cast<int>(s1);
        }
    }
    return result;
}

std::wstring FormatTickLabel(int value)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%3d", value);
    return text;
}

std::wstring FormatPercentReadout(int speed, int temperature, wchar_t unit)
{
    // The apostrophe stands for the degree sign and the unit is appended: 45% at 60 degrees C
    // reads " 45% @  60'C".
    return Format(L"%3d%% @ %3d'", speed, temperature) + unit;
}

std::wstring FormatRpmReadout(int rpm, int temperature, wchar_t unit)
{
    return Format(L"%4drpm @ %3d'", rpm, temperature) + unit;
}

PolycurveModel::PolycurveModel()
{
    // A default plot gives points_ defined values, limits and a default curve before any real plot
    // is set.
    SetPlot(Rect{});
}

void PolycurveModel::SetPlot(const Rect& plot)
{
    plot_ = plot;
    // Old limits and pixels belong to the previous plot, so both limits go back to 0% (bottom) and
    // 100% (top).
    lowestY_ = plot.bottom;
    highestY_ = plot.top;
    ResetPoints();
}

bool PolycurveModel::SetPointCount(int count)
{
    // A refused count leaves the points, count and selection unchanged.
    if (count < kMinCurvePoints || count > kMaxCurvePoints) return false;
    count_ = count;
    // The old selection could lie beyond the new count.
    selected_ = 0;
    ResetPoints();
    return true;
}

void PolycurveModel::SetSpeedLimit(int which, int percent)
{
    // Rounded up like PixelOf: 33% of a 220-pixel plot is 72.6, so the limit sits 73 pixels above
    // the bottom. Any which other than 0 sets the upper limit.
    const int y = plot_.bottom - CeilPercentOf(ClampPercent(percent), plot_.Height());
    if (which == 0) lowestY_ = y;
    else highestY_ = y;
    ResetPoints();
}

bool PolycurveModel::SetAxisRange(int which, int min, int max, int step)
{
    if (min >= max || step <= 0) return false;
    // Any which other than 1 selects the Y axis.
    AxisRange& axis = which == 1 ? xAxis_ : yAxis_;
    // A step wider than the range would label past the axis' end: one division.
    const long long range = static_cast<long long>(max) - min;
    // Example: min 0, max 50, step 80 stores step 50, a single division.
    axis = AxisRange{min, max, static_cast<int>(std::min<long long>(step, range))};
    return true;
}

// Point 0 sits at the plot's left and point n - 1 at its right; point 1 is at 10% of the width on
// the lower limit and point n - 2 at 90% on the upper one; the rest are spaced evenly between them
// in both x and y. With n = 7 and width 330, points 1 to 5 lie at left + 33, 99, 165, 231 and 297.
CurvePixel PolycurveModel::DefaultPixel(int i) const
{
    const int w = plot_.Width();
    const int n = count_;
    const CurvePixel first{plot_.left + CeilPercentOf(10, w), lowestY_};
    const CurvePixel last{plot_.left + CeilPercentOf(90, w), highestY_};
    if (i == 0) return CurvePixel{plot_.left, lowestY_};
    if (i == n - 1) return CurvePixel{plot_.right, highestY_};
    if (i == n - 2) return last;   // wins over point 1 when n = 3
    if (i == 1) return first;
    // The division by n - 3 is reached only for n of 5 or more, since smaller counts return at the
    // cases above.
    const int k = i - 1;
    return CurvePixel{first.x + (last.x - first.x) * k / (n - 3),
                      first.y - k * (first.y - last.y) / (n - 3)};
}

void PolycurveModel::ResetPoints()
{
    // Only the first count_ entries are written; entries beyond them keep older values.
    for (int i = 0; i < count_; ++i) points_[i] = DefaultPixel(i);
}

CurvePercent PolycurveModel::DefaultPoint(int i) const
{
    if (i < 0 || i >= count_) return CurvePercent{};
    const CurvePixel p = DefaultPixel(i);
    return CurvePercent{TemperaturePercent(p.x), SpeedPercent(p.y)};
}

CurvePixel PolycurveModel::PixelOf(int temperature, int speed) const
{
    // Percents are clamped and rounded up to pixels; for a plot at least 100 pixels wide,
    // TemperaturePercent and SpeedPercent give the same whole percent back. Example: 37% of 330 is
    // 122.1, so x = left + 123, and 123 * 100 / 330 truncates to 37.
    return CurvePixel{plot_.left + CeilPercentOf(ClampPercent(temperature), plot_.Width()),
                      plot_.bottom - CeilPercentOf(ClampPercent(speed), plot_.Height())};
}

CurvePixel PolycurveModel::PinnedPixel(int i, CurvePixel p) const
{
    // Only y is changed. With n = 3, point 1 is also point n - 2, and the upper limit is applied
    // second, so it wins.
    if (pins_ == CurvePins::kBothEnds && i == 1) p.y = lowestY_;
    if (pins_ != CurvePins::kNone && i == count_ - 2) p.y = highestY_;
    return p;
}

bool PolycurveModel::SetPoint(int i, int temperature, int speed)
{
    // The end points 0 and n - 1 never move through this call.
    if (i < 1 || i > count_ - 2) return false;
    points_[i] = PinnedPixel(i, PixelOf(temperature, speed));
    return true;
}

bool PolycurveModel::SetInnerPoints(const CurvePercent* points, int count)
{
    if (!points || count != count_ - 2) return false;
    // Works on a copy, so the caller's array is never reordered.
    std::vector<CurvePercent> inner(points, points + count);
    for (CurvePercent& p : inner) {
        p.temperature = ClampPercent(p.temperature);
        p.speed = ClampPercent(p.speed);
    }
    // The stable sort keeps the given order of points with equal temperature.
    std::stable_sort(inner.begin(), inner.end(), [](const CurvePercent& a, const CurvePercent& b) {
        return a.temperature < b.temperature;
    });
    for (int i = 0; i < count; ++i)
        points_[i + 1] = PinnedPixel(i + 1, PixelOf(inner[i].temperature, inner[i].speed));
    return true;
}

bool PolycurveModel::GetPoint(int i, CurvePercent* out) const
{
    // out may be null; only the result is reported then.
    if (i < 0 || i >= count_) {
        if (out) *out = CurvePercent{};
        return false;
    }
    if (out) *out = CurvePercent{TemperaturePercent(points_[i].x), SpeedPercent(points_[i].y)};
    return true;
}

int PolycurveModel::TemperaturePercent(int x) const
{
    const int w = plot_.Width();
    // A zero-width plot reads 0 rather than dividing by zero; x is not clamped, so a pixel left of
    // the plot gives a negative percent. Example: 100 pixels into a 330-wide plot gives 30.
    return w > 0 ? static_cast<int>(static_cast<long long>(x - plot_.left) * 100 / w) : 0;
}

int PolycurveModel::SpeedPercent(int y) const
{
    const int h = plot_.Height();
    // y grows downwards, so the speed is measured up from the bottom edge.
    return h > 0 ? static_cast<int>(static_cast<long long>(plot_.bottom - y) * 100 / h) : 0;
}

int PolycurveModel::HitTest(int x, int y) const
{
    // Only inner points can be hit; each square is half-open, [p.x - 3, p.x + 3) by [p.y - 3, p.y
    // + 3), and where squares overlap the lower index wins.
    for (int i = 1; i <= count_ - 2; ++i) {
        const CurvePixel& p = points_[i];
        if (x >= p.x - 3 && x < p.x + 3 && y >= p.y - 3 && y < p.y + 3) return i;
    }
    return -1;
}

bool PolycurveModel::Hover(int x, int y)
{
    const int hit = HitTest(x, y);
    // Moving off every point keeps the previous selection, so Readout still shows the last point
    // hovered.
    if (hit < 0 || hit == selected_) return false;
    selected_ = hit;
    return true;
}

bool PolycurveModel::DragSelectedTo(int px, int py)
{
    const int s = selected_;
    if (s < 1 || s > count_ - 2) return false;
    int x = std::min(plot_.right, std::max(plot_.left, px));
    // highestY_ is the smaller y, so y is clamped between the upper and the lower limit before the
    // pin is applied.
    int y = std::min(lowestY_, std::max(highestY_, py));
    y = PinnedPixel(s, CurvePixel{x, y}).y;

    // One whole temperature percent from each neighbour, in as few pixels as that takes.
    const int d = plot_.Width() / 100 + 1;
    const CurvePixel& prev = points_[s - 1];
    const CurvePixel& next = points_[s + 1];
    // Too close to the previous point: x snaps to the first pixel right of it whose truncated
    // percent is higher, at most d pixels away. Example in a 330-wide plot with prev at offset 99
    // (30%): offsets 100 to 102 still read 30, so x becomes offset 103 (31%).
    if (x < prev.x + d) {
        int k = 1;
        while (k < d && TemperaturePercent(prev.x + k) <= TemperaturePercent(prev.x)) ++k;
        x = prev.x + k;
    }
    // Checked after the previous-point rule, so when both neighbours are close this rule decides
    // x.
    if (x > next.x - d) {
        int k = 1;
        while (k < d && TemperaturePercent(next.x - k) >= TemperaturePercent(next.x)) ++k;
        x = next.x - k;
    }
    // Not above the next point, not below the previous one.
    if (y < next.y) y = next.y;
    // The previous-point check comes last, so its bound stands if the two conflict.
    if (y > prev.y) y = prev.y;

    const CurvePixel moved{x, y};
    // An unchanged position reports false.
    if (points_[s] == moved) return false;
    points_[s] = moved;
    return true;
}

std::vector<int> PolycurveModel::VerticalGridLines() const
{
    return GridLines(plot_.left, plot_.Width(), xAxis_);
}

std::vector<int> PolycurveModel::HorizontalGridLines() const
{
    return GridLines(plot_.top, plot_.Height(), yAxis_);
}

std::wstring PolycurveModel::Readout(bool rpm) const
{
    // selected_ is 0 until a point is hovered, and Select can store any index, hence the range
    // check.
    if (selected_ <= 0 || selected_ >= count_) return std::wstring();
    CurvePercent p;
    GetPoint(selected_, &p);
    // The temperature percent is shown as degrees C, or converted to F: 60 gives (1080 + 324) / 10
    // = 140.
    const int shown = ShownTemperature(p.temperature);
    const wchar_t unit = fahrenheit_ ? L'F' : L'C';
    // The speed percent is mapped onto the Y-axis range with the same AxisValueAt conversion the
    // fan page uses.
    if (rpm) return FormatRpmReadout(AxisValueAt(yAxis_.min, yAxis_.max, p.speed), shown, unit);
    return FormatPercentReadout(p.speed, shown, unit);
}

} // namespace skin
