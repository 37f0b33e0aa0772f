/*
 * Runs the fan page, with up to three columns, one per fan. Each column chooses automatic, a fixed
 * duty from a slider, or a user curve in one of two stacked editors: percent for a curve the panel
 * runs, RPM for a driver curve. RefreshFanPage reads each fan's card and stored settings and shows
 * the stored mode. User actions go through ApplyAndSaveProfile: it saves the page to the store,
 * reloads it, applies each column by its stored mode, then saves the profile. A refused or
 * unreadable apply sends the fan, the store and the page back to automatic.
 */
#include "fan_dlg.h"

#include "app_settings.h"
#include "fan_modes.h"
#include "fans.h"
#include "gpu_info.h"
#include "settings_store.h"
#include "skin_files.h"
#include "skin_fonts.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

using namespace fanpage;

namespace {

// Architectures whose two-fan boards carry their fans the other way round.
constexpr uint32_t kSwapArchitectures[] = {0x110, 0x120, 0x130, 0x160, 0x170, 0x190};

// Which of a column's controls sits at which item key.
enum class Placement { kRect, kCheckBox, kPoint };

// Example: two columns, slot 1 gives ItemFan21; LayOut passes 2 for one or two columns.
std::wstring ItemKey(int columns, int column)
{
    return L"ItemFan" + std::to_wstring(columns) + std::to_wstring(column);
}

bool SwapApplies(int gpu, int columns, bool forbidden)
{
    // Only one- or two-column layouts can swap, and a failed kind or architecture read keeps the
    // normal order.
    if (columns >= 3 || forbidden) return false;
    uint32_t kind = 0;
    if (GetGpuKindNvAPI(gpu, &kind) != 0 || kind != 1) return false;
    uint32_t arch = 0, impl = 0, rev = 0;
    if (GetArchInfoNvAPI(gpu, &arch, &impl, &rev) != 0) return false;
    return std::find(std::begin(kSwapArchitectures), std::end(kSwapArchitectures), arch) !=
           std::end(kSwapArchitectures);
}

// The index of id in a three-entry ID table, or -1.
int ColumnOfButton(const int (&ids)[3], int id)
{
    for (int c = 0; c < 3; ++c)
        if (ids[c] == id) return c;
    return -1;
}

} // namespace

// Definitions of the static constexpr arrays outside the class, which is needed before C++17 when
// they are odr-used, as OnClicked does by taking their addresses.
constexpr int FanDlg::kAutoButton[3];
constexpr int FanDlg::kFixedButton[3];
constexpr int FanDlg::kUserButton[3];
constexpr int FanDlg::kFanStopButton[3];
constexpr int FanDlg::kSlider[3];
constexpr int FanDlg::kValueText[3];
constexpr int FanDlg::kPercentEditor[3];
constexpr int FanDlg::kRpmEditor[3];
constexpr int FanDlg::kFanStopLabel[3];
constexpr int FanDlg::kAutoLabel[3];
constexpr int FanDlg::kHysteresisSlider[3];
constexpr int FanDlg::kDelaySlider[3];
constexpr int FanDlg::kHeading[3];

void FanDlg::MoveControl(HWND control, RECT r, POINT origin)
{
    // The rect is relative to the column, and origin moves it onto the page. No repaint is asked
    // for here because LayOut invalidates the whole page at its end.
    if (!control) return;
    MoveWindow(control, r.left + origin.x, r.top + origin.y, r.right - r.left, r.bottom - r.top, FALSE);
}

// Without a host the page works on GPU 0.
int FanDlg::Gpu() const { return Host() ? Host()->SelectedGpu() : 0; }

bool FanDlg::OnInitDialog()
{
    CCDlg::OnInitDialog();
    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, GetScale(), GetFontOffset()), FW_HEAVY);
    swapForbidden_ = settings::IsFanSwapDisabled(settings::kCompany, settings::kApp);
    for (int c = 0; c < kColumnCount; ++c) CreateColumn(c);
    saveNotice_.Create(hwnd_, kSaveNotice, kLayoutSection, L"TextStaticSaveNotice", textFont_.Get(), GetScale());
    // Without GPUs, one column is still laid out, but its controls stay hidden from CreateColumn.
    if (Host() && Host()->GpuCount() > 0) RefreshFanPage(true);
    else LayOut(1);
    return true;
}

// Creates each control of column c once, at skin positions relative to the column. LayOut moves
// them by the column's origin afterwards, and the column starts hidden.
void FanDlg::CreateColumn(int c)
{
    Column& col = columns_[c];
    const double s = GetScale();
    const HFONT font = textFont_.Get();
    const std::wstring texts[3] = {ReadSkinText(kTextSection, L"Auto", L"Auto (default fan curve)"),
                                   ReadSkinText(kTextSection, L"Fixed", L"Fixed Fan Speed"),
                                   ReadSkinText(kTextSection, L"User", L"User defined fan curve")};
    const wchar_t* checkKeys[3] = {L"CheckAuto", L"CheckFixed", L"CheckUser"};
    const int ids[3] = {kAutoButton[c], kFixedButton[c], kUserButton[c]};
    for (int b = 0; b < 3; ++b) {
        const RECT r = ReadSkinCheckBoxRect(kLayoutSection, checkKeys[b], s, GetDpiFactor());
        // Auto check boxes toggle themselves on a click; ShowMode then sets all three checks to
        // the chosen mode.
        col.modeButtons[b] = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, r.left,
                                             r.top, r.right - r.left, r.bottom - r.top, hwnd_,
                                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids[b])), nullptr, nullptr);
    }
    wchar_t heading[64];
    swprintf(heading, 64, L"%ls %d", ReadSkinText(kTextSection, L"FanHeading", L"Fan").c_str(), c + 1);
    col.heading.CreateFromSkin(heading, 0, hwnd_, kHeading[c], nullptr, kLayoutSection, L"TextlabelFanHeading",
                               font, s, kHeadingColour);
    col.labels[0].CreateFromSkin(texts[0].c_str(), 0, hwnd_, kAutoLabel[c], nullptr, kLayoutSection, L"TextlabelAuto",
                                 font, s, kLabelColour);
    col.labels[1].CreateFromSkin(texts[1].c_str(), 1, hwnd_, -1, nullptr, kLayoutSection, L"TextlabelFixed", font, s,
                                 kLabelColour);
    col.labels[2].CreateFromSkin(texts[2].c_str(), 0, hwnd_, -1, nullptr, kLayoutSection, L"TextlabelUser", font, s,
                                 kLabelColour);
    col.unit.CreateFromSkin(L"%", 0, hwnd_, -1, nullptr, kLayoutSection, L"TextunitFixed", font, s, kMutedColour);
    col.value.CreateFromSkin(L"100", 2, hwnd_, kValueText[c], nullptr, kLayoutSection, L"TextvalueFixed", font, s,
                             kLabelColour);
    const std::wstring stop = ReadSkinText(kTextSection, L"FanStop", L"Fan Stop");
    col.fanStopLabel.CreateFromSkin(stop.c_str(), 2, hwnd_, kFanStopLabel[c], nullptr, kLayoutSection,
                                    L"TextStaticFanStop", font, s, kLabelColour);
    col.slider.CreateFromSkin(0, hwnd_, kSlider[c], nullptr, kLayoutSection, L"SliderFixed", s,
                              CSliderControl2::kThumbColour, CSliderControl2::kThumbPressedColour,
                              CSliderControl2::kRestColour, 254, 0, 100, 50);
    const RECT plot = ReadSkinRect(kLayoutSection, L"Polycurve", s);
    col.percent.Create(WS_CHILD | WS_TABSTOP, plot, hwnd_, kPercentEditor[c], s, GetFontOffset());
    // Both editors share one plot rect and lie on top of each other; ShowMode shows only the
    // active one.
    col.rpm.Create(WS_CHILD | WS_TABSTOP, plot, hwnd_, kRpmEditor[c], s, GetFontOffset());
    col.fanStop.CreateFromSkin(L"", hwnd_, kFanStopButton[c], nullptr, kLayoutSection, L"ButtonFanStop", nullptr, font,
                               s, CCButton::kTwoState);
    const std::wstring xLabel = ReadSkinText(kTextSection, L"AxisXLabel", L"Temperature, (C')");
    const std::wstring yLabel = ReadSkinText(kTextSection, L"AxisYLabel", L"Fan Speed, (%)");
    col.percent.SetAxisLabel(0, xLabel.c_str());
    col.percent.SetAxisLabel(1, yLabel.c_str());
    col.rpm.SetAxisLabel(0, xLabel.c_str());
    col.rpm.SetAxisLabel(1, L"Fan Speed. (RPM)");
    col.rpm.SetPointCount(kRpmPoints);
    col.rpm.SetPins(skin::CurvePins::kTopEnd);
    col.rpm.SetRpmReadout(true);
    CreateHoldControls(c);
    ShowColumn(c, false);
}

void FanDlg::LayOut(int columns)
{
    const double s = GetScale();
    const double d = GetDpiFactor();
    // A swap needs the architecture rule, the setting not forbidding it, and at least one GPU.
    swapped_ = SwapApplies(Gpu(), columns, swapForbidden_) && Host() && Host()->GpuCount() > 0;
    for (int c = 0; c < kColumnCount; ++c) {
        Column& col = columns_[c];
        // A lone column keeps the first place; two swap places when the rule says so.
        int slot = c + 1;
        // With two columns and the swap, column 0 takes slot 2 and column 1 slot 1; column 2 keeps
        // slot 3.
        if (columns == 2 && c < 2 && swapped_) slot = 2 - c;
        const RECT at = ReadSkinPoint(kLayoutSection, ItemKey(columns < 3 ? 2 : 3, std::min(slot, 3)).c_str(), s);
        const POINT origin{at.left, at.top};
        const wchar_t* checkKeys[3] = {L"CheckAuto", L"CheckFixed", L"CheckUser"};
        for (int b = 0; b < 3; ++b)
            MoveControl(col.modeButtons[b], ReadSkinCheckBoxRect(kLayoutSection, checkKeys[b], s, d), origin);
        MoveControl(col.labels[0].GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextlabelAuto", s), origin);
        MoveControl(col.labels[1].GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextlabelFixed", s), origin);
        MoveControl(col.labels[2].GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextlabelUser", s), origin);
        MoveControl(col.heading.GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextlabelFanHeading", s), origin);
        MoveControl(col.unit.GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextunitFixed", s), origin);
        MoveControl(col.value.GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextvalueFixed", s), origin);
        MoveControl(col.fanStopLabel.GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"TextStaticFanStop", s), origin);
        MoveControl(col.slider.GetSafeHwnd(), ReadSkinRect(kLayoutSection, L"SliderFixed", s), origin);
        const RECT plot = ReadSkinRect(kLayoutSection, L"Polycurve", s);
        MoveControl(col.percent.GetSafeHwnd(), plot, origin);
        MoveControl(col.rpm.GetSafeHwnd(), plot, origin);
        // The fan-stop button keeps the size it was created with; only its top-left corner comes
        // from the skin.
        RECT stop{};
        GetWindowRect(col.fanStop.GetSafeHwnd(), &stop);
        const RECT stopAt = ReadSkinPoint(kLayoutSection, L"ButtonFanStop", s);
        MoveControl(col.fanStop.GetSafeHwnd(),
                    RECT{stopAt.left, stopAt.top, stopAt.left + stop.right - stop.left, stopAt.top + stop.bottom - stop.top},
                    origin);
        AlignLabelsWithBoxes(col);
        LayOutHoldControls(c, origin);
        col.labels[0].ResetBackground();
        col.labels[1].ResetBackground();
        col.labels[2].ResetBackground();
        col.heading.ResetBackground();
        col.unit.ResetBackground();
        col.value.ResetBackground();
        col.fanStopLabel.ResetBackground();
        col.slider.ResetBackground(false);
        // Surplus columns are still moved but hidden; RefreshFanPage shows the present ones.
        if (c >= columns) ShowColumn(c, false);
    }
    laidOutCount_ = columns;
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void FanDlg::ShowColumn(int c, bool show)
{
    Column& col = columns_[c];
    const int command = show ? SW_SHOW : SW_HIDE;
    for (HWND b : col.modeButtons) ShowWindow(b, command);
    for (auto& label : col.labels) label.Show(command);
    col.heading.Show(command);
    col.unit.Show(command);
    col.value.Show(command);
    col.slider.Show(command);
    if (!show) {
        col.percent.Show(SW_HIDE);
        col.rpm.Show(SW_HIDE);
        col.fanStop.Show(SW_HIDE);
        col.fanStopLabel.Show(SW_HIDE);
        ShowHoldControls(c, false);
    }
}

void FanDlg::ReadCards()
{
    // Columns beyond columnCount_ keep whatever card they held before.
    for (int c = 0; c < columnCount_; ++c) columns_[c].card = ReadFanCard(Gpu(), FanIdOfColumn(c));
}

void FanDlg::SetUpEditors(int c)
{
    Column& col = columns_[c];
    const DutyRange limits = SliderRange(col.card.duty);
    if (col.card.hasDriverCurve) {
        // The last argument is a tenth of the RPM span: 800 to 3000 RPM gives 220.
        col.rpm.SetAxisRange(0, col.card.minRpm, col.card.maxRpm, (col.card.maxRpm - col.card.minRpm) / 10);
        col.rpm.SetSpeedLimit(0, 0);
        col.rpm.SetSpeedLimit(1, 100);
    } else {
        // The percent editor is bounded by SliderRange of the duty, the same range LoadFanSettings
        // runs panel points in.
        col.percent.SetSpeedLimit(0, limits.minimum);
        col.percent.SetSpeedLimit(1, limits.maximum);
    }
}

void FanDlg::RefreshFanPage(bool force)
{
    // Nothing can be read without a window, a host and a GPU.
    if (!IsWindow() || !Host() || Host()->GpuCount() <= 0) return;
    columnCount_ = ColumnCountOf(Gpu());
    ReadCards();
    // The page is laid out again only when forced or when the fan count changed, so showing it
    // again keeps positions.
    if (force || columnCount_ != laidOutCount_) LayOut(columnCount_);
    // Column 1, then 3, then 2, as the driver is asked.
    for (int c : {0, 2, 1}) {
        if (c >= columnCount_) continue;
        Column& col = columns_[c];
        // The slider shows the card's duty within its range; what cannot be
        // read leaves it where it was, and the value says "--".
        if (col.card.duty.Readable()) col.slider.SetRange(col.card.duty.minimum, col.card.duty.maximum, false);
        // Never below the range minimum: a read duty of 0 with a minimum of 30 puts the slider at
        // 30.
        if (col.card.currentRead) col.slider.SetPos(std::max(col.card.currentDuty, col.card.duty.minimum));
        const bool known = col.card.duty.Readable() && col.card.currentRead;
        // The text is the slider's position after that clamp, not the raw duty.
        col.value.SetText(known ? std::to_wstring(col.slider.GetPos()).c_str() : L"--");
        // appliedDuty stays -1 unless the fan is manual with a read duty; OnScroll compares
        // against it to skip repeated applies.
        col.appliedDuty = col.card.manual && col.card.currentRead ? col.card.currentDuty : -1;
        // Readable again: the fan is automatic because the store says so.
        if (col.card.duty.Readable() && (col.card.rpmRead || !col.card.hasDriverCurve)) col.rangeUnread = false;
    }
    // LoadFanSettings reads the count and the cards again and fills the stored mode and flag that
    // the loop below shows.
    LoadFanSettings();
    ShowTemperatureUnit();
    for (int c = 0; c < columnCount_; ++c) {
        Column& col = columns_[c];
        ShowColumn(c, true);
        col.fanStop.SetChecked(col.storedFanStop);
        LoadHoldSettings(c);
        // What the store holds is what the page shows: the driver's manual
        // flag cannot tell a fixed duty from a curve the panel runs.
        ShowMode(c, ButtonForStoredMode(col.storedMode));
    }
}

void FanDlg::AlignLabelsWithBoxes(Column& col)
{
    // Measures the font's height once, then centres each mode row's texts vertically on its check
    // box, in page client coordinates.
    TEXTMETRICW metrics{};
    HDC dc = GetDC(hwnd_);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, textFont_.Get());
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const int textHeight = metrics.tmHeight;
    // Auto and User labels sit beside their boxes; Fixed's label, value and
    // unit share its row.
    for (int b = 0; b < 3; ++b) {
        RECT box{};
        if (!GetWindowRect(col.modeButtons[b], &box)) continue;
        // Two points map the screen RECT into page client coordinates.
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&box), 2);
        // Example: a box from 100 to 120 with text height 16 gives top 110 - 8 = 102.
        const int top = (box.top + box.bottom) / 2 - textHeight / 2;
        std::vector<HWND> row{col.labels[b].GetSafeHwnd()};
        if (b == 1) row = {col.labels[1].GetSafeHwnd(), col.value.GetSafeHwnd(), col.unit.GetSafeHwnd()};
        for (HWND label : row) {
            RECT r{};
            if (!label || !GetWindowRect(label, &r)) continue;
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
            // Clear of the box too: at small scales the box is the wider.
            const int left = label == row.front() ? std::max<int>(r.left, box.right + textHeight / 3) : r.left;
            MoveWindow(label, left, top, r.right - left, r.bottom - r.top, FALSE);
        }
    }
}

void FanDlg::ShowTemperatureUnit()
{
    if (!Host()) return;
    const bool fahrenheit = Host()->IsFahrenheit();
    const std::wstring xLabel = fahrenheit ? ReadSkinText(kTextSection, L"AxisXLabelF", L"Temperature, (F')")
                                           : ReadSkinText(kTextSection, L"AxisXLabel", L"Temperature, (C')");
    for (Column& col : columns_) {
        // Both editors of every column follow the unit, hidden ones too, so a later show needs no
        // update.
        for (CPolycurveCtrl* editor : {&col.percent, &col.rpm}) {
            editor->SetFahrenheit(fahrenheit);
            editor->SetAxisLabel(0, xLabel.c_str());
        }
    }
}

void FanDlg::ShowMode(int c, int button)
{
    Column& col = columns_[c];
    col.shownButton = button;
    for (int b = 0; b < 3; ++b)
        SendMessageW(col.modeButtons[b], BM_SETCHECK, b == button ? BST_CHECKED : BST_UNCHECKED, 0);
    // Checks are set for any column, but a column beyond columnCount_ stops here, before its
    // controls are touched.
    if (c >= columnCount_) return;
    col.Inactive().Show(SW_HIDE);
    col.Active().Show(SW_SHOW);
    // The active editor stays visible in every mode but is editable only with User, and the slider
    // only with Fixed.
    col.Active().Enable(button == kButtonUser);
    col.slider.Enable(button == kButtonFixed);
    col.slider.ResetBackground(true);
    // Fan Stop is sent only with the driver's curve, and only where the
    // driver has the switch.
    const bool fanStop = button == kButtonUser && col.card.hasDriverCurve &&
                         getFanArbiterControl(Gpu(), FanIdOfColumn(c), nullptr) == 0;
    // Each time the mode is shown, the box goes back to the stored flag.
    if (fanStop) col.fanStop.SetChecked(col.storedFanStop);
    col.fanStop.Show(fanStop ? SW_SHOW : SW_HIDE);
    col.fanStopLabel.Show(fanStop ? SW_SHOW : SW_HIDE);
    // Hysteresis and delay belong to the curve the panel runs itself.
    ShowHoldControls(c, button == kButtonUser && !col.card.hasDriverCurve);
    ShowAutoNote(c);
}

// The Auto label doubles as a status line. While Auto is shown, an unread range comes first, then
// a manual fan; otherwise, and in other modes, it shows the plain label.
void FanDlg::ShowAutoNote(int c)
{
    Column& col = columns_[c];
    std::wstring text;
    if (col.shownButton == kButtonAuto && col.rangeUnread)
        text = ReadSkinText(kTextSection, L"AutoRangeUnread", L"Auto: the fan's speed range cannot be read");
    else if (col.shownButton == kButtonAuto && col.card.manual)
        text = ReadSkinText(kTextSection, L"AutoNotInForce", L"Not automatic: the fan is held at a fixed speed");
    else
        text = ReadSkinText(kTextSection, L"Auto", L"Auto (default fan curve)");
    col.labels[0].SetText(text.c_str());
}

void FanDlg::FallBackToAutomatic(int gpu, int c)
{
    // The fan and the store go back to automatic in every case. The page's column changes only if
    // the page still shows this GPU and has the column.
    fanmodes::SetFanAutomatic(gpu, FanIdOfColumn(c));
    WriteStoredMode(gpu, c, kModeAuto);
    if (gpu != Gpu() || !IsWindow() || c >= columnCount_) return;
    Column& col = columns_[c];
    col.storedMode = kModeAuto;
    col.card.manual = false;
    col.appliedDuty = -1;
    ShowMode(c, kButtonAuto);
}

// Switches the shown mode of any column that owns the button; nothing is applied or saved.
void FanDlg::SelectMode(int buttonId)
{
    for (int c = 0; c < kColumnCount; ++c) {
        if (kAutoButton[c] == buttonId) ShowMode(c, kButtonAuto);
        if (kFixedButton[c] == buttonId) ShowMode(c, kButtonFixed);
        if (kUserButton[c] == buttonId) ShowMode(c, kButtonUser);
    }
}

skin::CurvePercent FanDlg::ReadCurvePoint(int gpu, int c, const FanCard& card, int i, bool useStored)
{
    skin::CurvePercent p;
    // Takes the stored point when asked and present. Otherwise it takes the driver's point for a
    // driver curve, where a failed read gives an empty point, or the percent editor's default.
    if (!(useStored && ReadStoredPoint(gpu, c, i, &p))) {
        if (card.hasDriverCurve) {
            if (!ReadDriverPoint(gpu, FanIdOfColumn(c), i, card, &p)) p = skin::CurvePercent{};
        } else {
            // Defaults are placed on column 0's percent plot, whichever column asks.
            p = PercentDefaultPoint(columns_[0].percent.Model().Plot(), SliderRange(card.duty), i);
        }
    }
    if (!card.hasDriverCurve && card.duty.Readable())
        p.speed = std::min(card.duty.maximum, std::max(card.duty.minimum, p.speed));
    p.temperature = std::min(100, std::max(0, p.temperature));
    p.speed = std::min(100, std::max(0, p.speed));
    return p;
}

void FanDlg::LoadFanSettings()
{
    if (!IsWindow() || !Host() || Host()->GpuCount() <= 0) return;
    const int gpu = Gpu();
    columnCount_ = ColumnCountOf(gpu);
    ReadCards();
    for (int c = 0; c < columnCount_; ++c) {
        Column& col = columns_[c];
        col.storedMode = ReadStoredMode(gpu, c);
        col.storedFanStop = ReadStoredFanStop(gpu, c);
        SetUpEditors(c);
        // End points are not stored: 5 points leave 3 inner ones, 7 leave 5.
        const int inner = col.card.PointCount() - 2;
        skin::CurvePercent points[kPercentPoints];
        // points[i - 1] holds inner point i.
        for (int i = 1; i <= inner; ++i) points[i - 1] = ReadCurvePoint(gpu, c, col.card, i, true);
        // The editor shows the points the curve runs on.
        skin::CurvePercent run[kPercentPoints];
        if (col.card.hasDriverCurve) {
            // Driver-curve points run in 0 ... 100 percent, panel points inside the slider range.
            // run + 1 below skips run's first entry, so the editor gets only the inner points.
            CurvePointsToRun(points, inner, 0, 100, kDriverCurvePins, run);
        } else {
            const DutyRange limits = SliderRange(col.card.duty);
            CurvePointsToRun(points, inner, limits.minimum, limits.maximum, kPanelCurvePins, run);
        }
        col.Active().SetInnerPoints(run + 1, inner);
    }
}

// The mode comes from the shown button, not the stored one. Only User writes points, the inner
// ones 1 ... count - 2. The fan-stop flag is written for every column.
void FanDlg::SaveFanSettings()
{
    const int gpu = Gpu();
    for (int c = 0; c < columnCount_; ++c) {
        Column& col = columns_[c];
        int mode = kModeAuto;
        if (col.shownButton == kButtonFixed) mode = kModeFixed;
        if (col.shownButton == kButtonUser) {
            mode = StoredModeForUser(col.card.hasDriverCurve);
            CPolycurveCtrl& editor = col.Active();
            for (int i = 1; i <= editor.GetPointCount() - 2; ++i) {
                skin::CurvePercent p;
                editor.GetPoint(i, &p.temperature, &p.speed);
                WriteStoredPoint(gpu, c, i, p);
            }
        }
        WriteStoredMode(gpu, c, mode);
        WriteStoredFanStop(gpu, c, col.fanStop.IsChecked());
    }
}

void FanDlg::ApplyFanSettings()
{
    if (!Host() || Host()->GpuCount() <= 0) return;
    // After the reload, ApplyColumn acts on the stored mode just written, and the editors show the
    // points as the curve runs them.
    SaveFanSettings();
    LoadFanSettings();
    for (int c = 0; c < columnCount_; ++c) ApplyColumn(c);
}

void FanDlg::ApplyColumn(int c)
{
    const int gpu = Gpu();
    const int fanId = FanIdOfColumn(c);
    Column& col = columns_[c];
    switch (col.storedMode) {
    case kModeFixed: {
        // A slider whose range could not be read holds no duty of the card's.
        if (!col.card.duty.Readable()) {
            col.rangeUnread = true;
            FallBackToAutomatic(gpu, c);
            break;
        }
        col.rangeUnread = false;
        // The slider's position is the duty sent, which RefreshFanPage bounded by the card's
        // range.
        const int duty = col.slider.GetPos();
        SetFanSpeedNvAPI(gpu, 1, fanId, duty);
        col.appliedDuty = duty;
        int manual = 0;
        // A duty of 0 is not checked. For any other duty, a mode read back that is not 1 counts as
        // refused; a failed mode read does not.
        if (duty > 0 && TryGetFanSpeedModeNvAPI(gpu, fanId, 0, &manual) && manual != 1) {
            // Refused: the card is on its own control; so are the page and the store.
            FallBackToAutomatic(gpu, c);
        }
        break;
    }
    case kModePanelCurve: {
        // The user's apply starts the hysteresis afresh: an edit shows at once.
        int temperatureC = 0;
        // A failed temperature read, or a hold result of kAutomatic, hands the fan back to
        // automatic.
        const int duty = TryReadTemperatureNvAPI(gpu, 0, &temperatureC)
                             ? fanmodes::HoldPanelCurveDuty(gpu, fanId, EvaluatePanelCurve(gpu, fanId, temperatureC),
                                                            temperatureC, true, settings::kCompany, settings::kApp)
                             : kAutomatic;
        if (duty == kAutomatic)
            fanmodes::SetFanAutomatic(gpu, fanId);
        else
            SetFanSpeedNvAPI(gpu, 1, fanId, duty);
        break;
    }
    case kModeDriverCurve:
        col.rangeUnread = false;
        // Order: speed call, fan-stop switch, then the curve. SendDriverCurve may still fall back
        // to automatic.
        SetFanSpeedNvAPI(gpu, 0, fanId, col.card.duty.minimum);
        setFanArbiterControl(gpu, fanId, col.storedFanStop ? 1 : 0);
        SendDriverCurve(gpu, fanId);
        break;
    default:
        // Any other stored value, kModeAuto and unknown ones alike, means automatic.
        col.rangeUnread = false;
        col.appliedDuty = -1;
        col.card.manual = false;
        fanmodes::SetFanAutomatic(gpu, fanId);
        break;
    }
    // Refreshed after every apply because rangeUnread and manual may have changed.
    ShowAutoNote(c);
}

void FanDlg::ApplyAndSaveProfile()
{
    ApplyFanSettings();
    if (!Host()) return;
    Host()->SaveProfile(Host()->CurrentProfile());
    saveNotice_.TellFrom(*Host());
}

// Works for any GPU, not only the shown one. The column comes from the fan ID, and the card and
// points are read fresh. Clearing hasDriverCurve makes ReadCurvePoint clamp to the duty range and
// use percent defaults. An unknown fan ID gives kAutomatic.
int FanDlg::EvaluatePanelCurve(int gpu, int fanId, int temperatureC)
{
    const int c = ColumnOfFanId(fanId);
    if (c < 0) return kAutomatic;
    // That GPU's own duty range and stored points, whichever GPU the page shows.
    FanCard card = ReadFanCard(gpu, fanId);
    card.hasDriverCurve = false;
    skin::CurvePercent inner[kPercentPoints - 2];
    for (int i = 1; i <= kPercentPoints - 2; ++i) inner[i - 1] = ReadCurvePoint(gpu, c, card, i, true);
    return PanelCurveDuty(inner, kPercentPoints - 2, card.duty, true, temperatureC);
}

void FanDlg::SendDriverCurve(int gpu, int fanId)
{
    const int c = ColumnOfFanId(fanId);
    if (c < 0) return;
    const FanCard card = ReadFanCard(gpu, fanId);
    // fanCount is read here only to pick the policy index.
    int fanCount = 0;
    // A curve made of unreadable limits would be 0 % (or 0 RPM) at every
    // point: never sent. The fan goes back to the driver's own curve, and
    // the store and the page say so (the user's points stay for the next try).
    if (!card.DriverCurveReadable() || !TryGetFanSpeedModeNvAPI(gpu, 0, 10, &fanCount)) {
        if (gpu == Gpu() && IsWindow() && c < columnCount_) columns_[c].rangeUnread = true;
        FallBackToAutomatic(gpu, c);
        return;
    }
    skin::CurvePercent inner[kRpmPoints - 2];
    for (int i = 1; i <= kRpmPoints - 2; ++i) inner[i - 1] = ReadCurvePoint(gpu, c, card, i, true);
    // The last point reaches full speed, as the editor pins it: a curve that
    // stays low up to 100 degree C is never sent.
    skin::CurvePercent run[kRpmPoints];
    CurvePointsToRun(inner, kRpmPoints - 2, 0, 100, kDriverCurvePins, run);
    DriverCurveValue v[kRpmPoints - 2];
    // The three inner run points become the three temperature, duty and RPM triples the driver
    // call takes.
    for (int k = 0; k < kRpmPoints - 2; ++k) v[k] = DriverCurveValueOf(run[k + 1], card.duty, card.minRpm, card.maxRpm);
    const int policy = DriverPolicyIndex(fanId, fanCount);
    if (SetFanCurveNvAPI(gpu, v[0].temperatureC, v[0].duty, v[0].rpm, v[1].temperatureC, v[1].duty, v[1].rpm,
                         v[2].temperatureC, v[2].duty, v[2].rpm, policy) == 0)
        return;
    // Refused by the driver.
    FallBackToAutomatic(gpu, c);
}

int FanDlg::GetActivePointCount(int gpu, int fanId)
{
    // The same test as ReadFanCard's hasDriverCurve: 5 points with a driver curve, 7 without.
    return getFanPolicyControlNvAPI(gpu, fanId, 1, 0, nullptr) == 0 ? kRpmPoints : kPercentPoints;
}

profiles::CurvePoint FanDlg::GetDriverOrDefaultPoint(int gpu, int fanId, int i)
{
    const int c = ColumnOfFanId(fanId);
    if (c < 0) return profiles::CurvePoint{0, 0};
    // With useStored false, the stored point is never used: it is the driver's point, or the
    // percent default when the fan has no driver curve.
    const skin::CurvePercent p = ReadCurvePoint(gpu, c, ReadFanCard(gpu, fanId), i, false);
    return profiles::CurvePoint{p.temperature, p.speed};
}

void FanDlg::StoreDriverPoints(int fanId)
{
    const int gpu = Gpu();
    const int c = ColumnOfFanId(fanId);
    // Only fans of the columns the selected GPU shows.
    if (c < 0 || c >= ColumnCountOf(gpu)) return;
    const FanCard card = ReadFanCard(gpu, fanId);
    if (!card.hasDriverCurve) return;
    // Copies the driver's current inner points into the store, so a later stored read finds them.
    for (int i = 1; i <= kRpmPoints - 2; ++i) {
        const profiles::CurvePoint p = GetDriverOrDefaultPoint(gpu, fanId, i);
        WriteStoredPoint(gpu, c, i, skin::CurvePercent{p.temperature, p.speed});
    }
}

bool FanDlg::OnClicked(int id)
{
    // Walks the three mode tables; the table holding id decides the mode.
    for (const int(*ids)[3] : {&kAutoButton, &kFixedButton, &kUserButton}) {
        const int c = ColumnOfButton(*ids, id);
        if (c < 0) continue;
        const int button = ids == &kAutoButton ? kButtonAuto : ids == &kFixedButton ? kButtonFixed : kButtonUser;
        const bool changed = columns_[c].shownButton != button;
        ShowMode(c, button);   // an auto check box unchecks itself on a second click
        // Auto is always sent: the card's fan may be manual whatever the store
        // says (a refused automatic, another tool).
        if (!changed && button != kButtonAuto) return true;
        // Leaving another mode for Auto first stores the driver's own points for that fan.
        if (button == kButtonAuto && changed) StoreDriverPoints(FanIdOfColumn(c));
        ApplyAndSaveProfile();
        return true;
    }
    const int c = ColumnOfButton(kFanStopButton, id);
    if (c >= 0) {
        // The two-state button is toggled here by hand, then applied and saved.
        columns_[c].fanStop.SetChecked(!columns_[c].fanStop.IsChecked());
        ApplyAndSaveProfile();
        return true;
    }
    return false;
}

bool FanDlg::OnScroll(int id, int code, bool /*vertical*/)
{
    if (OnHoldScroll(id, code)) return true;
    const int c = ColumnOfButton(kSlider, id);
    if (c < 0) return false;
    Column& col = columns_[c];
    col.value.SetText(std::to_wstring(col.slider.GetPos()).c_str());
    // sliderDragging_ marks a thumb drag until TB_ENDTRACK; other codes only update the value
    // text.
    if (code == TB_THUMBTRACK) sliderDragging_ = true;
    if (code != TB_ENDTRACK) return true;
    // Example: stored Fixed and released at the applied 60 does not apply; a release at 65, or a
    // stored mode other than Fixed, does.
    sliderDragging_ = false;
    // One apply per release that changes the duty the card was last given.
    if (col.shownButton == kButtonFixed &&
        (col.storedMode != kModeFixed || col.slider.GetPos() != col.appliedDuty))
        ApplyAndSaveProfile();
    return true;
}

// A hit test in page coordinates against the visible slider and editors; hidden controls never
// hit. When -1 is returned, neither flag has been set true.
int FanDlg::ColumnAt(POINT pt, bool* onSlider, bool* onCurve) const
{
    // Columns 1 and 2 only: their disabled controls pass clicks to the page.
    for (int c = 0; c < std::min(columnCount_, 2); ++c) {
        const Column& col = columns_[c];
        auto hit = [&](HWND control) {
            if (!control || !::IsWindowVisible(control)) return false;
            RECT r{};
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&r), 2);
            return PtInRect(&r, pt) != 0;
        };
        *onSlider = hit(col.slider.GetSafeHwnd());
        *onCurve = hit(col.percent.GetSafeHwnd()) || hit(col.rpm.GetSafeHwnd());
        if (*onSlider || *onCurve) return c;
    }
    return -1;
}

bool FanDlg::OnLButtonDown(POINT pt, UINT keys)
{
    bool onSlider = false, onCurve = false;
    const int c = ColumnAt(pt, &onSlider, &onCurve);
    if (c >= 0) {
        // Over the slider the click means Fixed, over a curve it means User, and it applies once;
        // on the mode already shown it is only swallowed.
        const int button = onSlider ? kButtonFixed : kButtonUser;
        if (columns_[c].shownButton != button) {
            ShowMode(c, button);
            ApplyAndSaveProfile();
        }
        return true;
    }
    return CCDlg::OnLButtonDown(pt, keys);
}

bool FanDlg::OnLButtonUp(POINT /*pt*/, UINT keys)
{
    // A curve editor ends a drag with a release that still holds the button
    // flag; a plain release on the page is no edit.
    if (!(keys & MK_LBUTTON)) return false;
    // Applies at most once, at the first User column where the stored mode is not this column's
    // user mode, or an inner point is missing from the store or differs from the editor.
    for (int c = 0; c < columnCount_; ++c) {
        Column& col = columns_[c];
        if (col.shownButton != kButtonUser) continue;
        CPolycurveCtrl& editor = col.Active();
        for (int i = 1; i <= editor.GetPointCount() - 2; ++i) {
            skin::CurvePercent shown, stored;
            editor.GetPoint(i, &shown.temperature, &shown.speed);
            if (col.storedMode != StoredModeForUser(col.card.hasDriverCurve) ||
                !ReadStoredPoint(Gpu(), c, i, &stored) || !(stored == shown)) {
                ApplyAndSaveProfile();
                return true;
            }
        }
    }
    return true;
}

bool FanDlg::OnShowWindow(bool show, int status)
{
    // Showing the page refreshes it without forcing a new layout.
    if (show) RefreshFanPage(false);
    return CCDlg::OnShowWindow(show, status);
}
