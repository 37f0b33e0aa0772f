// Layout and text-file values as a damaged or hand-edited skin may hold them.
// Every line of the input is one value (as the INI reader hands it over: at
// most 259 characters, no line break); it is read with each value syntax and
// what comes out goes through the scaling and geometry rules the controls
// apply to it. Nothing may overflow, and the results must keep their shape.
#include "history_trace.h"
#include "polycurve_model.h"
#include "skin_values.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

std::vector<std::wstring> Values(const uint8_t* data, size_t size)
{
    std::vector<std::wstring> values(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            values.emplace_back();
            continue;
        }
        if (values.back().size() < static_cast<size_t>(skin::kMaxTextCount))
            values.back() += static_cast<wchar_t>(data[i]);
    }
    return values;
}

void ReadWithEverySyntax(const std::wstring& value)
{
    long numbers[8] = {};
    const int count = skin::ParseNumbers(value, numbers, 8);
    Check(count >= 0 && count <= 8);

    int x = 0, y = 0;
    skin::ParsePoint(value, &x, &y);
    Check(count < 1 || x == numbers[0]);
    Check(count < 2 || y == numbers[1]);

    const skin::Rect rect = skin::ParseRect(value);
    Check(rect.left == x && rect.top == y);

    uint32_t colours[7];
    skin::ParseColours(value, colours);

    const unsigned flags = skin::ParseTextFormat(value);
    Check(!(flags & 0xCu) || (flags & 0x20u));

    // The "DIALOG" geometry from the first numbers, as a window computes it.
    const int margin = skin::NormaliseMargin(static_cast<int>(numbers[0]));
    const int shrink = skin::NormaliseShrink(static_cast<int>(numbers[1]), margin);
    Check(shrink > 0);
    const double s = skin::ScaleFromShrink(shrink);
    Check(s > 0.0 && s <= 1.0);
    const int offset = static_cast<int>(numbers[2]);
    (void)skin::ScaleFont(25, s, offset);
    (void)skin::ScaleLength(x, s);

    const skin::Rect scaled = skin::ScaleRect(rect, s);
    for (int dpi : {96, 144, 288}) {
        const skin::Rect box = skin::CheckBoxRect(x, y, s, skin::DpiFactorFromDpi(dpi));
        Check(box.right >= box.left && box.bottom >= box.top);
    }

    const skin::Rect fit = skin::FitPicture(x, y, scaled.Width(), scaled.Height());
    if (x > 0 && y > 0 && scaled.Width() > 0 && scaled.Height() > 0)
        Check(fit.left >= 0 && fit.top >= 0 && fit.right <= scaled.Width() &&
              fit.bottom <= scaled.Height());

    const skin::Rect channel = skin::ChannelRect(scaled);
    const skin::Rect rest = skin::RestRect(channel, static_cast<int>(numbers[4]),
                                           static_cast<int>(numbers[5]),
                                           static_cast<int>(numbers[6]));
    if (channel.Width() >= 0 && channel.Height() >= 0)
        Check(rest.left >= channel.left && rest.left <= channel.right &&
              rest.top >= channel.top && rest.top <= channel.bottom);
    (void)skin::ThumbSquare(scaled);

    // The plots placed in the scaled rectangle, as their client area.
    const skin::Rect client{0, 0, scaled.Width(), scaled.Height()};
    skin::PolycurveModel curve;
    curve.SetPlot(skin::PolycurvePlotRect(client, s));
    curve.SetAxisRange(0, static_cast<int>(numbers[4]), static_cast<int>(numbers[5]),
                       static_cast<int>(numbers[6]));
    for (int i = 0; i < curve.PointCount(); ++i) {
        skin::CurvePercent p;
        Check(curve.GetPoint(i, &p));
    }
    curve.Hover(x, y);
    (void)curve.HitTest(x, y);
    (void)curve.VerticalGridLines();
    (void)curve.HorizontalGridLines();
    (void)curve.Readout(true);

    skin::HistoryTrace trace;
    trace.SetRange(static_cast<int>(numbers[4]), static_cast<int>(numbers[5]));
    trace.AddValue(static_cast<int>(numbers[6]));
    trace.AddValue(x);
    (void)trace.GridColumns(client);
    (void)trace.GridRows(client);
    (void)trace.Tick(client);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const std::wstring& value : Values(data, size))
        ReadWithEverySyntax(value);
    return 0;
}
