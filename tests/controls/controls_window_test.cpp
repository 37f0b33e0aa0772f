// The fan-curve editor and the history graph as real windows (run on a
// virtual display by controls_window_test.sh): mouse messages move points
// and end an edit with the notification the fan page relies on; the
// pictures show grid, points, readout and trace where the maths puts them.
#include "histogram_ctrl.h"
#include "polycurve_ctrl.h"
#include "skin_files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// A top-level window that records the button releases its children post.
class Parent : public skin::CustomWnd {
public:
    struct Release {
        UINT keys;
        POINT pt;
    };
    std::vector<Release> releases;
    std::vector<POINT> presses;

protected:
    bool OnLButtonDown(POINT pt, UINT) override
    {
        presses.push_back(pt);
        return true;
    }
    bool OnLButtonUp(POINT pt, UINT keys) override
    {
        releases.push_back(Release{keys, pt});
        return true;
    }
};

class Controls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent_.CreateCustom(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                         RECT{20, 20, 1000, 700}, nullptr, 0));
    }
    Parent parent_;
};

// ---- Fan-curve editor ----------------------------------------------------

class CurveEditor : public Controls {
protected:
    void SetUp() override
    {
        Controls::SetUp();
        // Client 668 x 375: plot (45, 30)-(645, 330); x = 45 + 6 %, y = 330 - 3 %.
        ASSERT_TRUE(curve_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, RECT{10, 10, 678, 385},
                                  parent_.GetSafeHwnd(), 12441, 1.0, 0));
        Pump();
    }
    void Send(UINT msg, int x, int y, WPARAM keys = 0)
    {
        SendMessageW(curve_.GetSafeHwnd(), msg, keys, At(x, y));
    }
    COLORREF Pixel(int x, int y) const { return GetPixel(curve_.PictureDc(), x, y); }
    int Temperature(int i) const { int t = 0, s = 0; curve_.GetPoint(i, &t, &s); return t; }
    int Speed(int i) const { int t = 0, s = 0; curve_.GetPoint(i, &t, &s); return s; }

    CPolycurveCtrl curve_;
};

TEST_F(CurveEditor, DrawsGridAxesAndInnerPoints)
{
    ASSERT_NE(curve_.PictureDc(), nullptr);
    EXPECT_EQ(Pixel(2, 200), CPolycurveCtrl::kBackgroundColour);
    // Point 3 (50 %, 50 %) at (345, 180): its square in the curve colour.
    EXPECT_EQ(Pixel(345 - 3, 180 - 3), CPolycurveCtrl::kCurveColour);
    EXPECT_EQ(Pixel(345 + 2, 180 + 2), CPolycurveCtrl::kCurveColour);
    // Axes and a tick below the X axis at a grid line.
    EXPECT_EQ(Pixel(45, 100), CPolycurveCtrl::kAxisColour);
    EXPECT_EQ(Pixel(300, 330), CPolycurveCtrl::kAxisColour);
    EXPECT_EQ(Pixel(165, 332), CPolycurveCtrl::kAxisColour);
    // A dotted vertical grid line at 40 %: grid pixels along it, nothing else.
    int grid = 0;
    for (int y = 31; y < 200; ++y) {
        const COLORREF c = Pixel(285, y);
        if (c == CPolycurveCtrl::kGridColour) ++grid;
        else if (c != CPolycurveCtrl::kBackgroundColour) ADD_FAILURE() << "pixel at y " << y;
    }
    EXPECT_GT(grid, 40);
}

// Pixels in the readout's place (top right, above the plot) not background.
int ReadoutPixels(HDC dc)
{
    int n = 0;
    for (int y = 2; y < 26; ++y)   // above the squares of the points on the top limit
        for (int x = 420; x < 645; ++x) n += GetPixel(dc, x, y) != RGB(0, 0, 0);
    return n;
}

TEST_F(CurveEditor, DragMovesAPointAndEndsTheEditWithANotification)
{
    EXPECT_EQ(ReadoutPixels(curve_.PictureDc()), 0) << "readout before any hover";
    // Hover: point 3 becomes the selected one and the readout appears.
    Send(WM_MOUSEMOVE, 346, 181);
    EXPECT_EQ(curve_.GetSelected(), 3);
    EXPECT_EQ(curve_.GetReadout(), L" 50% @  50'C");
    EXPECT_GT(ReadoutPixels(curve_.PictureDc()), 20);
    EXPECT_TRUE(parent_.releases.empty());

    Send(WM_LBUTTONDOWN, 345, 180, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), curve_.GetSafeHwnd());
    Send(WM_MOUSEMOVE, 45 + 6 * 45, 330 - 3 * 60, MK_LBUTTON);
    EXPECT_EQ(Temperature(3), 45);
    EXPECT_EQ(Speed(3), 60);
    EXPECT_EQ(curve_.GetReadout(), L" 60% @  45'C");
    EXPECT_EQ(Pixel(315, 150), CPolycurveCtrl::kCurveColour);
    EXPECT_EQ(Pixel(345 - 3, 180 - 3), CPolycurveCtrl::kBackgroundColour) << "old square left behind";
    Send(WM_LBUTTONUP, 315, 150);
    EXPECT_EQ(GetCapture(), nullptr);
    Pump();
    ASSERT_EQ(parent_.releases.size(), 1u);
    EXPECT_EQ(parent_.releases[0].keys, static_cast<UINT>(MK_LBUTTON));
    EXPECT_EQ(parent_.releases[0].pt.x, 315);   // the control's own client coordinates
    EXPECT_EQ(parent_.releases[0].pt.y, 150);

    // A move without the button moves nothing; a click off the points starts no drag.
    Send(WM_MOUSEMOVE, 500, 40);
    EXPECT_EQ(Temperature(3), 45);
    Send(WM_LBUTTONDOWN, 500, 300, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), nullptr);
    Send(WM_LBUTTONUP, 500, 300);
    Pump();
    EXPECT_EQ(parent_.releases.size(), 1u);
}

TEST_F(CurveEditor, AQuickSecondClickStillGrabsAndEndsAreNeverGrabbed)
{
    // The class has double clicks: the second press of a quick pair arrives as one.
    Send(WM_LBUTTONDBLCLK, 225, 255, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), curve_.GetSafeHwnd());
    Send(WM_MOUSEMOVE, 225, 200, MK_LBUTTON);
    Send(WM_LBUTTONUP, 225, 200);
    EXPECT_EQ(Speed(2), 43);
    // The end points: pressing on them captures nothing.
    Send(WM_LBUTTONDOWN, 45, 330, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), nullptr);
    Send(WM_LBUTTONDOWN, 645, 30, MK_LBUTTON);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CurveEditor, ADragCutShortStillEndsTheEdit)
{
    Send(WM_LBUTTONDOWN, 345, 180, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 345, 120, MK_LBUTTON);
    ASSERT_EQ(Speed(3), 70);
    ReleaseCapture();   // another window takes the mouse
    Pump();
    ASSERT_EQ(parent_.releases.size(), 1u);
    // No stray notification for a later release.
    Send(WM_LBUTTONUP, 345, 120);
    Pump();
    EXPECT_EQ(parent_.releases.size(), 1u);
}

TEST_F(CurveEditor, ADisabledEditorLeavesRealClicksToItsParent)
{
    // The fan page relies on this: a click on a disabled editor selects User.
    curve_.Enable(false);
    SetForegroundWindow(parent_.GetSafeHwnd());
    Pump();
    POINT on{345, 180};   // point 3
    ClientToScreen(curve_.GetSafeHwnd(), &on);
    SetCursorPos(on.x, on.y);
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, clicks, sizeof(INPUT)), 2u);
    for (int i = 0; i < 20 && parent_.presses.empty(); ++i) Pump();
    ASSERT_EQ(parent_.presses.size(), 1u);
    POINT expected = on;
    ScreenToClient(parent_.GetSafeHwnd(), &expected);
    EXPECT_EQ(parent_.presses[0].x, expected.x);
    EXPECT_EQ(parent_.presses[0].y, expected.y);
    EXPECT_EQ(curve_.GetSelected(), 0);
    EXPECT_EQ(Speed(3), 50);
}

TEST_F(CurveEditor, RpmEditorReadsOutRpmAndKeepsItsLastPointAtFullSpeed)
{
    ASSERT_TRUE(curve_.SetPointCount(5));
    curve_.SetSpeedLimit(0, 0);
    curve_.SetSpeedLimit(1, 100);
    curve_.SetAxisRange(0, 800, 3000, 220);
    curve_.SetPins(skin::CurvePins::kTopEnd);
    curve_.SetRpmReadout(true);
    // Points 1-3 at 10/0, 50/50, 90/100 %. Drag point 3 to the bottom: it stays on top.
    Send(WM_LBUTTONDOWN, 585, 30, MK_LBUTTON);
    Send(WM_MOUSEMOVE, 585, 330, MK_LBUTTON);
    Send(WM_LBUTTONUP, 585, 330);
    EXPECT_EQ(Speed(3), 100);
    Send(WM_MOUSEMOVE, 345, 180);
    EXPECT_EQ(curve_.GetReadout(), L"1900rpm @  50'C");
    const skin::CurvePercent stored[3] = {{40, 0}, {20, 0}, {60, 0}};
    ASSERT_TRUE(curve_.SetInnerPoints(stored, 3));
    EXPECT_EQ(Temperature(1), 20);
    EXPECT_EQ(Speed(3), 100);
    EXPECT_EQ(curve_.SetPoint(4, 50, 50), 0);
}

// ---- History graph ---------------------------------------------------------

const COLORREF kGrid = RGB(0x1C, 0x1C, 0x1C);
const COLORREF kLine = RGB(0, 191, 255);

class HistoryGraph : public Controls {
protected:
    static void SetUpTestSuite()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        layout_ = new std::wstring(std::wstring(temp) + L"controls-graph-" +
                                   std::to_wstring(GetCurrentProcessId()) + L".cfg");
        const std::string text = "[Status]\r\nGraph=10, 10, 210, 110\r\n";
        HANDLE file = CreateFileW(layout_->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        CloseHandle(file);
    }
    static void TearDownTestSuite()
    {
        DeleteFileW(layout_->c_str());
        delete layout_;
    }
    // 200 x 100 client; 1-pixel trace so single pixels tell where it is.
    bool Make(CHistogramCtrl& graph, int minimum, int maximum)
    {
        return graph.CreateFromSkin(parent_.GetSafeHwnd(), 12594, layout_->c_str(), 1.0,
                                    L"Status", L"Graph", minimum, maximum, kGrid, RGB(0, 0, 0), 1,
                                    kLine);
    }
    static int LinePixels(const CHistogramCtrl& graph)
    {
        int n = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) n += GetPixel(graph.PictureDc(), x, y) == kLine;
        return n;
    }
    static std::wstring* layout_;
};
std::wstring* HistoryGraph::layout_ = nullptr;

TEST_F(HistoryGraph, PlotsTheAverageAndScrollsWithItsGrid)
{
    CHistogramCtrl graph;
    ASSERT_TRUE(Make(graph, 1, 100));
    ASSERT_EQ(graph.ClientRect().right, 200);
    HDC dc = graph.PictureDc();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetPixel(dc, 12, 5), kGrid);
    EXPECT_EQ(GetPixel(dc, 5, 12), kGrid);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));

    for (int v : {40, 50, 60}) graph.AddValue(v);
    graph.Tick();
    EXPECT_EQ(GetPixel(dc, 187, 50), kLine);   // flat first segment at 50
    for (int tick = 0; tick < 4; ++tick) graph.Tick();   // no values: flat on
    // After 5 ticks the column that was at 25 is at 10; the first segment moved 12 left.
    EXPECT_EQ(GetPixel(dc, 10, 5), kGrid);
    EXPECT_NE(GetPixel(dc, 25, 5), kGrid);
    EXPECT_EQ(GetPixel(dc, 187 - 12, 50), kLine);
    EXPECT_EQ(GetPixel(dc, 187, 50), kLine);
    // The rightmost columns stay empty but for the grid rows.
    EXPECT_EQ(GetPixel(dc, 197, 5), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 197, 12), kGrid);

    graph.AddValue(100);
    graph.Tick();
    graph.Tick();
    EXPECT_EQ(GetPixel(dc, 187, 0), kLine);   // the maximum plots at the top

    // Clear: an empty picture, then a flat first segment.
    graph.Clear();
    EXPECT_EQ(LinePixels(graph), 0);
    graph.AddValue(80);
    graph.Tick();
    dc = graph.PictureDc();   // a new picture
    EXPECT_EQ(GetPixel(dc, 186, 20), kLine);
    EXPECT_EQ(GetPixel(dc, 188, 20), kLine);
}

TEST_F(HistoryGraph, WithoutAValidRangeItScrollsButNeverPlotsEvenWhileHidden)
{
    CHistogramCtrl graph;
    ASSERT_TRUE(Make(graph, 1, 1));   // a power maximum of 1
    graph.Show(SW_HIDE);
    EXPECT_EQ(graph.SetInterval(10), 0);
    for (int i = 0; i < 20; ++i) {
        graph.AddValue(1);
        graph.AddValue(7);
        Pump();
    }
    EXPECT_EQ(graph.SetInterval(0), 10);
    EXPECT_EQ(LinePixels(graph), 0);
    EXPECT_FALSE(graph.Trace().HasRange());

    // A valid range later (after a GPU change) plots in the page's colours.
    graph.SetRange(1, 100);
    graph.AddValue(50);
    graph.Tick();
    EXPECT_EQ(GetPixel(graph.PictureDc(), 187, 50), kLine);
}

TEST_F(HistoryGraph, ANewColourStartsAnEmptyPictureAndTicksGoOn)
{
    CHistogramCtrl graph;
    ASSERT_TRUE(Make(graph, 1, 100));
    graph.AddValue(50);
    graph.Tick();
    graph.SetBackgroundColour(RGB(40, 0, 0));
    EXPECT_EQ(GetPixel(graph.PictureDc(), 5, 5), RGB(40, 0, 0));
    EXPECT_EQ(LinePixels(graph), 0);
    graph.AddValue(50);
    graph.Tick();
    EXPECT_EQ(GetPixel(graph.PictureDc(), 187, 50), kLine);
    EXPECT_EQ(GetPixel(graph.PictureDc(), 198, 40), RGB(40, 0, 0));
}

// A graph out of sight keeps its trace but draws nothing until it is seen:
// the picture it then shows is the one it would have drawn tick by tick,
// after a few ticks and after more ticks than the picture is wide.
TEST_F(HistoryGraph, OutOfSightItDrawsOnceWhenSeenTheSamePixels)
{
    for (int ticks : {5, 40, 200}) {
        SCOPED_TRACE(ticks);
        CHistogramCtrl drawn, waited;
        ASSERT_TRUE(Make(drawn, 1, 100));
        ASSERT_TRUE(Make(waited, 1, 100));
        waited.Show(SW_HIDE);
        for (int t = 0; t < ticks; ++t) {
            const int v = 1 + (t * 37) % 100;
            drawn.AddValue(v);
            waited.AddValue(v);
            drawn.Tick();
            ASSERT_NE(drawn.PictureDc(), nullptr);   // drawn at every tick
            waited.Tick();
        }
        HDC a = drawn.PictureDc();
        HDC b = waited.PictureDc();
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) differing += GetPixel(a, x, y) != GetPixel(b, x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_GT(LinePixels(waited), 0);
    }
}

TEST(HistoryGraphLayout, TakesItsScaledRectangleFromTheSkin)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring layout = std::wstring(temp) + L"controls-graph-scaled-" +
                                std::to_wstring(GetCurrentProcessId()) + L".cfg";
    const std::string text = "[Status]\r\nHistogramGpuClk=30, 60, 930, 360\r\n";
    HANDLE file = CreateFileW(layout.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);

    Parent parent;
    ASSERT_TRUE(parent.CreateCustom(0, WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 900, 600},
                                    nullptr, 0));
    CHistogramCtrl graph;
    ASSERT_TRUE(graph.CreateFromSkin(parent.GetSafeHwnd(), 12594, layout.c_str(), 1280 / 1920.0,
                                     L"Status", L"HistogramGpuClk", 1, 100, kGrid, 0, 2, kLine));
    const RECT at = graph.WindowRectInParent();
    EXPECT_EQ(at.left, 20);
    EXPECT_EQ(at.top, 40);
    EXPECT_EQ(at.right, 620);
    EXPECT_EQ(at.bottom, 240);
    EXPECT_EQ(GetWindowLongW(graph.GetSafeHwnd(), GWL_STYLE) & 0xFFFF0000, 0x50010000);
    DeleteFileW(layout.c_str());
}

} // namespace
