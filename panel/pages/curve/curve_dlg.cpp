/*
 * Runs the curve editor window. Open builds the window once, reloads the selected GPU's curve into
 * the editor and starts a one-second timer that marks the point nearest the card's reported
 * voltage. Button clicks go to the editor, after which the view is redrawn and UpdateButtons
 * enables the buttons from read_, applying_, dragging and the editor's changes. Apply sends only
 * the changed points through the host inside a busy period and sets applying_, which stays set
 * until ReloadFromCard clears it.
 */
#include "curve_dlg.h"

#include "gpu_info.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_values.h"
#include "vf_curve_points.h"

#include <algorithm>
#include <cstdlib>

using namespace vfcurve;

namespace {

constexpr wchar_t kSection[] = L"Curve";
constexpr COLORREF kBackground = RGB(0x1A, 0x1D, 0x23);
constexpr COLORREF kNoticeColour = RGB(0xF5, 0xB0, 0x32);
constexpr COLORREF kHintColour = RGB(0x8B, 0x93, 0xA1);
constexpr wchar_t kHint[] =
    L"Drag a point (Shift: every point, Ctrl: it and those right of it); arrows 1 MHz, Page Up/Down 10 MHz";
constexpr UINT_PTR kRunningTimer = 1;
constexpr UINT kRunningPeriodMs = 1000;
constexpr int kGraphicsDomain = 0;

} // namespace

bool CCurveDlg::ReadCardCurve(int gpu, Curve* curve)
{
    VfCurvePoints points;
    if (!ReadVfCurvePoints(gpu, kGraphicsDomain, kMaxPoints, &points)) return false;
    Curve read;
    read.voltageUV = points.voltageUV;
    read.offsetMHz = points.offsetMHz;
    read.minOffsetMHz = points.minOffsetMHz;
    read.maxOffsetMHz = points.maxOffsetMHz;
    // Integer division drops the remainder: 1987500 kHz becomes 1987 MHz.
    for (int khz : points.baseKHz) read.baseMHz.push_back(khz / 1000);
    *curve = std::move(read);
    return true;
}

bool CCurveDlg::Open(PanelHost& host, Owner* owner, HWND ownerWindow, double scale)
{
    host_ = &host;
    owner_ = owner;
    // The window and its controls are made only on the first Open; later Opens reuse them.
    if (!IsWindow() && !CreateWindowAndControls(ownerWindow, scale)) return false;
    gpu_ = -1;   // read whatever GPU is selected now
    ReloadFromCard();
    // The running point is followed only while the window is open.
    SetTimer(hwnd_, kRunningTimer, kRunningPeriodMs, nullptr);
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd_);
    SetFocus(view_.GetSafeHwnd());
    return true;
}

bool CCurveDlg::CreateWindowAndControls(HWND ownerWindow, double scale)
{
    const RECT size = ReadSkinPoint(kSection, L"Window", scale);
    // The skin's "Window" point carries the client width in left and the height in top, raised to
    // at least 200 by 150. AdjustWindowRectEx then grows it to the outer size for the caption and
    // border.
    RECT frame{0, 0, std::max(200L, size.left), std::max(150L, size.top)};
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred over the panel.
    RECT owner{};
    GetWindowRect(host_->MainWindow(), &owner);
    // Example: a panel spanning x 100 to 900 and a 400-pixel-wide window give left (100 + 900 -
    // 400) / 2 = 300.
    const RECT at{(owner.left + owner.right - width) / 2, (owner.top + owner.bottom - height) / 2, 0, 0};
    if (!CreateCustom(0, style, RECT{at.left, at.top, at.left + width, at.top + height}, ownerWindow, 0))
        return false;
    SetWindowTextW(hwnd_, kTitle);

    buttonFont_ = CreateSkinFont(kSkinFaceTitle, skin::ScaleFont(25, scale, 0));
    textFont_ = CreateSkinFont(kSkinFaceBody, skin::ScaleFont(18, scale, 0), FW_HEAVY);
    const RECT graph = ReadSkinRect(kSection, L"Graph", scale);
    if (!view_.Create(graph, hwnd_, kView, scale, &editor_, this)) return false;
    struct ButtonDef {
        CButtonCtrl* button;
        int id;
        const wchar_t* key;
        const wchar_t* textKey;
        const wchar_t* text;
    };
    const ButtonDef buttons[] = {{&flatten_, kFlatten, L"ButtonFlatten", L"Flatten", L"Flatten above"},
                                 {&undo_, kUndo, L"ButtonUndo", L"Undo", L"Undo"},
                                 {&reset_, kReset, L"ButtonReset", L"Reset", L"Reset"},
                                 {&apply_, kApply, L"ButtonApply", L"Apply", L"Apply"}};
    for (const ButtonDef& b : buttons) {
        const std::wstring caption = ReadSkinText(kSection, b.textKey, b.text);
        b.button->CreateFromSkin(caption.c_str(), hwnd_, b.id, nullptr, kSection, b.key, nullptr, buttonFont_.Get(),
                                 scale, CCButton::kPlain);
    }
    notice_.CreateFromSkin(L"", 1, hwnd_, kNotice, nullptr, kSection, L"TextStaticNotice", textFont_.Get(), scale,
                           kNoticeColour);
    return true;
}

void CCurveDlg::ReloadFromCard()
{
    if (!IsWindow() || !host_) return;
    gpu_ = host_->SelectedGpu();
    applying_ = false;
    Curve card;
    // Having no GPU at all counts as a failed read. applying_ is cleared above because a reload is
    // what ends an Apply.
    read_ = host_->GpuCount() > 0 && ReadCardCurve(gpu_, &card);
    // A failed read shows no curve at all rather than a made-up one.
    editor_.Load(read_ ? card : Curve{});
    // Above the graph: how to edit, or why there is nothing to edit.
    notice_.SetTextColour(read_ ? kHintColour : kNoticeColour);
    ShowNotice(read_ ? ReadSkinText(kSection, L"Hint", kHint).c_str()
                     : ReadSkinText(kSection, L"Unread", L"The curve could not be read from the card.").c_str());
    view_.CurveLoaded();
    UpdateRunningPoint();
    UpdateButtons();
}

void CCurveDlg::ShowNotice(const wchar_t* text)
{
    notice_.SetText(text);
    // An empty text hides the notice rather than leaving a blank control.
    notice_.Show(*text ? SW_SHOW : SW_HIDE);
}

void CCurveDlg::UpdateButtons()
{
    // Every button stays disabled without a read curve, while an Apply is pending or during a
    // drag. Flatten also needs a selected point, and Apply needs at least one changed point.
    const bool idle = read_ && !applying_ && !editor_.Dragging();
    flatten_.Enable(idle && view_.SelectedPoint() >= 0);
    undo_.Enable(idle && editor_.CanUndo());
    reset_.Enable(idle);
    apply_.Enable(idle && !editor_.Changed().empty());
}

void CCurveDlg::OnCurveEdited() { UpdateButtons(); }

void CCurveDlg::UpdateRunningPoint()
{
    // The point whose voltage is nearest the core voltage the card reports.
    const Curve& curve = editor_.Edited();
    // The value is -1 when nothing was read or the curve is empty. The reported value is compared
    // with voltages in mV, and a value of 0 or below marks no running point.
    const int mv = read_ && curve.Count() > 0 ? getVoltages2(gpu_) : -1;
    int running = -1;
    if (mv > 0) {
        int best = 0;
        for (int k = 1; k < curve.Count(); ++k)
            if (std::abs(curve.voltageUV[k] / 1000 - mv) < std::abs(curve.voltageUV[best] / 1000 - mv)) best = k;
        running = best;
    }
    view_.SetRunningPoint(running);
}

void CCurveDlg::Apply()
{
    if (!host_ || !read_ || applying_) return;
    // Nothing goes out while a busy period runs, or when the selected GPU changed since the curve
    // was read, because the offsets belong to gpu_.
    if (host_->BusyPeriodRuns() || host_->SelectedGpu() != gpu_) return;
    std::vector<VfPointOffset> points;
    std::vector<VfPointOffset> previous;
    for (const PointOffset& p : editor_.Changed()) {
        points.push_back(VfPointOffset{p.first, p.second});
        // previous holds the card's offset at each changed index, as it was read at the last
        // reload.
        previous.push_back(VfPointOffset{p.first, editor_.Card().offsetMHz[p.first]});
    }
    if (points.empty()) return;
    // It is set before posting, so UpdateButtons disables every button until ReloadFromCard clears
    // it.
    applying_ = true;
    UpdateButtons();
    // As the overclock page's Save: the busy period, then the clock-offset
    // worker; its end saves the active profile and reloads this window.
    host_->PostBusyBegin();
    host_->ApplyCurvePoints(gpu_, kGraphicsDomain, points, true);
    if (owner_) owner_->CurveApplied(gpu_, previous);
}

bool CCurveDlg::OnClicked(int id)
{
    switch (id) {
    case kFlatten:
        editor_.FlattenAbove(view_.SelectedPoint());
        break;
    case kUndo:
        editor_.Undo();
        break;
    case kReset:
        editor_.Reset();
        break;
    case kApply:
        Apply();
        // Apply returns without the redraw and focus below, because the view stays unchanged until
        // the reload.
        return true;
    default:
        return false;
    }
    view_.Redraw();
    UpdateButtons();
    SetFocus(view_.GetSafeHwnd());
    return true;
}

void CCurveDlg::PaintBackground(HDC dc) const
{
    const RECT client = ClientRect();
    skin::Brush background(CreateSolidBrush(kBackground));
    FillRect(dc, &client, background.Get());
}

bool CCurveDlg::OnPaint()
{
    skin::PaintScope paint(hwnd_);
    PaintBackground(paint.Dc());
    return true;
}

bool CCurveDlg::OnPrintClient(HDC dc)
{
    PaintBackground(dc);
    return true;
}

bool CCurveDlg::OnEraseBackground(HDC dc, bool* erased)
{
    // It fills the same colour as OnPaint and marks the erase as done.
    PaintBackground(dc);
    *erased = true;
    return true;
}

bool CCurveDlg::OnTimer(UINT_PTR id)
{
    if (id != kRunningTimer) return false;
    UpdateRunningPoint();
    return true;
}

void CCurveDlg::Close()
{
    if (!IsWindow()) return;
    // The running-point timer stops with the hide. Open starts it again and reloads, which drops
    // unapplied edits.
    KillTimer(hwnd_, kRunningTimer);
    Show(SW_HIDE);
}

bool CCurveDlg::OnClose()
{
    Close();   // the window is kept for the next time
    return true;
}
