/*
 * Builds a test page with two fan-curve editors and two history graphs, placing each control from
 * the layout file with the page's scale and font offset. OnInitDialog creates and configures the
 * controls, writes the curves' points as text and starts a 100 ms feed timer, plus a 300 ms map
 * timer only when a map file was given. Each feed tick pushes one synthetic value into both
 * graphs, and each finished drag counts an edit and refreshes the curve text. The map timer
 * rewrites the map file with window rectangles, curve points, selection, readouts, the edit count
 * and whether each graph has a range.
 */
#include "gallery_plots_page.h"

#include "skin_files.h"
#include "skin_fonts.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// OnTimer tells the two timers apart by these ids and OnDestroy kills both, so the two values must
// differ.
const UINT_PTR kMapTimer = 1;
const UINT_PTR kFeedTimer = 2;
// Section of the layout file under which every control's rectangle key is read.
const wchar_t kSection[] = L"GalleryPlots";

// A fan whose duty runs from 30 to 100 % and whose speed from 800 to 3000 RPM.
const int kMinDuty = 30, kMaxDuty = 100;
// The percent editor's speed limits come from the duty pair and the RPM editor's axis from the RPM
// pair, and ShowCurves maps each RPM-curve point onto both ranges, so changing a pair changes the
// editor and the driver text together.
const int kMinRpm = 800, kMaxRpm = 3000;

} // namespace

GalleryPlotsPage::GalleryPlotsPage(std::wstring layoutFile, std::wstring mapFile)
    : CCDlg(139, nullptr), layoutFile_(std::move(layoutFile)), mapFile_(std::move(mapFile))
{
}

bool GalleryPlotsPage::OnInitDialog()
{
    // The base handler runs first; the scale and font offset are read after it and applied to
    // every rectangle and font below.
    CCDlg::OnInitDialog();
    const double s = GetScale();
    const int offset = GetFontOffset();
    const wchar_t* layout = layoutFile_.c_str();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

    // The fan page's two editors of one fan.
    curve_.Create(style, ReadSkinRect(kSection, L"Curve", s, layout), hwnd_, kCurve, s, offset);
    curve_.SetAxisLabel(0, L"Temperature, (C')");
    curve_.SetAxisLabel(1, L"Fan Speed, (%)");
    // The percent editor's speed axis is held to 30..100, the fan's duty range.
    curve_.SetSpeedLimit(0, kMinDuty);
    curve_.SetSpeedLimit(1, kMaxDuty);

    rpmCurve_.Create(style, ReadSkinRect(kSection, L"RpmCurve", s, layout), hwnd_, kRpmCurve, s,
                     offset);
    rpmCurve_.SetAxisLabel(0, L"Temperature, (C')");
    rpmCurve_.SetAxisLabel(1, L"Fan Speed. (RPM)");
    // The RPM editor gets five points and a speed limit of 0..100, while its axis reads 800 to
    // 3000 RPM in steps of (3000 - 800) / 10 = 220.
    rpmCurve_.SetPointCount(5);
    rpmCurve_.SetSpeedLimit(0, 0);
    rpmCurve_.SetSpeedLimit(1, 100);
    rpmCurve_.SetAxisRange(0, kMinRpm, kMaxRpm, (kMaxRpm - kMinRpm) / 10);
    rpmCurve_.SetPins(skin::CurvePins::kTopEnd);
    rpmCurve_.SetRpmReadout(true);

    // The status page's graphs: its colours, a moving value, and one
    // without a valid range (a power maximum of 1).
    graph_.CreateFromSkin(hwnd_, kGraph, layout, s, kSection, L"Graph", 1, 100, 0x1C1C1C, 0x000000,
                          2, 0xFFBF00);
    // Its maximum of 1 is the no-range case; WriteMap reports it through Trace().HasRange() as
    // flatgraph-range.
    flatGraph_.CreateFromSkin(hwnd_, kFlatGraph, layout, s, kSection, L"FlatGraph", 1, 1, 0x1C1C1C,
                              0x000000, 2, 0xFFBF00);
    graph_.SetInterval(200);
    flatGraph_.SetInterval(200);

    // The font is a member, so the handle given to the four texts stays valid for as long as the
    // page exists.
    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, s, offset), FW_HEAVY);
    const COLORREF white = RGB(255, 255, 255);
    curveText_.CreateFromSkin(L"", 0, hwnd_, kCurveText, layout, kSection, L"CurveText",
                              textFont_.Get(), s, white);
    rpmText_.CreateFromSkin(L"", 0, hwnd_, kRpmText, layout, kSection, L"RpmText",
                            textFont_.Get(), s, white);
    graphText_.CreateFromSkin(L"GPU TEMPERATURE:", 0, hwnd_, kGraphText, layout, kSection,
                              L"GraphText", textFont_.Get(), s, white);
    flatText_.CreateFromSkin(L"POWER USAGE (no range):", 0, hwnd_, kFlatText, layout, kSection,
                             L"FlatText", textFont_.Get(), s, white);

    // Filled once here so both curve texts show points before the first drag or timer tick.
    ShowCurves();
    SetTimer(hwnd_, kFeedTimer, 100, nullptr);
    // Without a map file no map timer is set, so WriteMap never runs.
    if (!mapFile_.empty()) SetTimer(hwnd_, kMapTimer, 300, nullptr);
    return true;
}

bool GalleryPlotsPage::OnLButtonUp(POINT, UINT)
{
    // An editor posts this when a drag ends: the edit is complete.
    ++edits_;
    // Refreshing after each drag keeps the curve texts in step with the edit count that the map
    // reports.
    ShowCurves();
    return true;
}

void GalleryPlotsPage::ShowCurves()
{
    std::wstring text = L"CURVE:";
    for (int i = 0; i < curve_.GetPointCount(); ++i) {
        int t = 0, speed = 0;
        curve_.GetPoint(i, &t, &speed);
        text += L"  " + std::to_wstring(t) + L"'C " + std::to_wstring(speed) + L"%";
    }
    curveText_.SetText(text.c_str());

    // What the fan page would send the driver: duty and RPM of one fraction.
    text = L"DRIVER CURVE:";
    // Only points 1 to 3 of the RPM editor's five are listed; each one's speed value is mapped by
    // skin::AxisValueAt onto both the duty range 30..100 and the RPM range 800..3000.
    for (int i = 1; i <= 3; ++i) {
        int t = 0, speed = 0;
        rpmCurve_.GetPoint(i, &t, &speed);
        wchar_t point[96];
        swprintf(point, 96, L"  %d'C %d%% %drpm", t,
                 skin::AxisValueAt(kMinDuty, kMaxDuty, speed),
                 skin::AxisValueAt(kMinRpm, kMaxRpm, speed));
        text += point;
    }
    rpmText_.SetText(text.c_str());
}

void GalleryPlotsPage::Feed()
{
    // Worked value: step 1 gives 50 + int(35 * sin 0.08) = 50 + 2, plus 7919 % 11 - 5 = 10 - 5 =
    // 5, so 57. The sine term lies in -35..35 and the last term in -5..5, so values stay within
    // 10..90.
    ++feedStep_;
    const int value = 50 + static_cast<int>(35 * std::sin(feedStep_ * 0.08)) +
                      (feedStep_ * 7919 % 11) - 5;
    graph_.AddValue(value);
    flatGraph_.AddValue(value);
    // Both graphs get every value, but the number label changes only on every fifth tick, that is
    // every 500 ms at the 100 ms feed timer.
    if (feedStep_ % 5) return;
    wchar_t text[64];
    swprintf(text, 64, L"GPU TEMPERATURE: %d 'C", value);
    graphText_.SetText(text);
}

bool GalleryPlotsPage::OnTimer(UINT_PTR id)
{
    // Any other timer id returns false as not handled here.
    if (id == kFeedTimer) Feed();
    else if (id == kMapTimer) WriteMap();
    else return false;
    return true;
}

void GalleryPlotsPage::WriteMap() const
{
    // Rectangles in screen pixels, points in screen pixels and percent;
    // written whole, then renamed.
    const std::wstring temp = mapFile_ + L".part";
    FILE* file = _wfopen(temp.c_str(), L"w");
    // If the .part file cannot be opened, the map is left as it was.
    if (!file) return;
    fprintf(file, "scale %.4f\n", GetScale());
    // The last entry is the page's owner window, written under the name main.
    const struct {
        const char* name;
        HWND hwnd;
    } windows[] = {{"page", hwnd_},
                   {"curve", curve_.GetSafeHwnd()},
                   {"rpmcurve", rpmCurve_.GetSafeHwnd()},
                   {"graph", graph_.GetSafeHwnd()},
                   {"flatgraph", flatGraph_.GetSafeHwnd()},
                   {"main", GetWindow(hwnd_, GW_OWNER)}};
    for (const auto& w : windows) {
        RECT rc{};
        // A window that does not exist is written as 0 0 0 0.
        if (w.hwnd) GetWindowRect(w.hwnd, &rc);
        fprintf(file, "%s %ld %ld %ld %ld\n", w.name, rc.left, rc.top, rc.right, rc.bottom);
    }
    const struct {
        const char* name;
        const CPolycurveCtrl& control;
    } curves[] = {{"curve", curve_}, {"rpmcurve", rpmCurve_}};
    for (const auto& c : curves) {
        POINT origin{0, 0};
        // The model's point pixels are offset by the control's client origin in screen
        // coordinates, which turns them into screen pixels.
        ClientToScreen(c.control.GetSafeHwnd(), &origin);
        for (int i = 0; i < c.control.GetPointCount(); ++i) {
            const skin::CurvePixel p = c.control.Model().Pixel(i);
            int t = 0, speed = 0;
            c.control.GetPoint(i, &t, &speed);
            fprintf(file, "%s-point %d %ld %ld %d %d\n", c.name, i, origin.x + p.x,
                    origin.y + p.y, t, speed);
        }
        fprintf(file, "%s-selected %d\n", c.name, c.control.GetSelected());
        fprintf(file, "%s-readout %ls\n", c.name, c.control.GetReadout().c_str());
    }
    fprintf(file, "edits %d\n", edits_);
    fprintf(file, "graph-range %d flatgraph-range %d\n", graph_.Trace().HasRange() ? 1 : 0,
            flatGraph_.Trace().HasRange() ? 1 : 0);
    fclose(file);
    MoveFileExW(temp.c_str(), mapFile_.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void GalleryPlotsPage::OnDestroy()
{
    // Both timers are killed before the base teardown so no tick reaches Feed or WriteMap
    // afterwards; killing the map timer when it was never set just fails.
    KillTimer(hwnd_, kMapTimer);
    KillTimer(hwnd_, kFeedTimer);
    CCDlg::OnDestroy();
}
