// Gadgets, small tiles, labels over them, the warning box with the health
// watch on the virtual card, and the wait box, as real windows (run on a
// virtual display by gadget_window_test.sh).
#include "gadget.h"
#include "health_watch.h"
#include "small_ctrl.h"
#include "top_zone.h"
#include "transparent_static2.h"
#include "wait_box_dlg.h"
#include "warning_msg_dlg.h"

#include "registry_sandbox.h"

#include "app_settings.h"
#include "gpu_table.h"
#include "own_machine_win.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"
#include "sim/state/vgpu_state.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

// AddGlobalTestEnvironment hands the environment to gtest, which runs its SetUp before the first
// test and its TearDown after the last; the lambda given to OwnMachine calls ShutdownNvAPI.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"gadget-window", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

// The host fills its page with this colour; LabelOverTile compares screen pixels against it to
// tell page from tile.
const COLORREF kPageColour = RGB(0x40, 0x80, 0x20);

void Pump(int milliseconds = 60)
{
    // Dispatches every queued message, then sleeps in 10 ms slices until the deadline; the body
    // runs at least once even for 0 ms. The deadline test subtracts unsigned and casts to int, so
    // a GetTickCount wrap during the wait still ends the loop on time.
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    MSG msg;
    do {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

std::wstring WindowsPath(const char* path)
{
    std::string p = path;
    std::wstring w(p.begin(), p.end());
    for (auto& c : w) if (c == L'/') c = L'\\';
    if (!w.empty() && w[0] == L'\\') w = L"Z:" + w;
    if (!w.empty() && w.back() != L'\\') w += L'\\';
    return w;
}

// A top-level window painted in one colour that records the notifications
// and panel messages its children send.
class Host : public skin::CustomWnd {
public:
    bool Make(int x, int y, int w, int h)
    {
        // A visible popup with no parent at (x, y) of size w by h; WS_CLIPCHILDREN keeps the page
        // fill off the child controls.
        return CreateCustom(0, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT{x, y, x + w, y + h},
                            nullptr, 0);
    }
    // One entry per WM_COMMAND from a child, in arrival order.
    std::vector<std::pair<int, int>> commands;   // (id, code)
    // wParam and lParam of each message 2050, in order; the wait-box tests read the end of a run
    // from here.
    std::vector<std::pair<WPARAM, LPARAM>> panelMessages;
    // Left-button presses on the host itself, in its client coordinates; SmallTile checks that a
    // tile forwards its click here.
    std::vector<POINT> clicks;

protected:
    bool OnPaint() override
    {
        // The whole client area is filled, so no separate erase is needed.
        skin::PaintScope paint(hwnd_);
        Fill(paint.Dc());
        return true;
    }
    bool OnPrintClient(HDC dc) override
    {
        // WM_PRINTCLIENT gets the same fill as painting, so drawing asked for through it matches
        // what is on screen.
        Fill(dc);
        return true;
    }
    // Reports the background as erased without drawing it; OnPaint covers every pixel anyway.
    bool OnEraseBackground(HDC, bool* erased) override
    {
        *erased = true;
        return true;
    }
    bool OnCommand(int id, int code) override
    {
        commands.emplace_back(id, code);
        return true;
    }
    bool OnLButtonDown(POINT pt, UINT) override
    {
        clicks.push_back(pt);
        return true;
    }
    bool OnAppMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        // Only message 2050 is recorded and answered with 0; returning false leaves every other
        // message unhandled here.
        if (msg != 2050) return false;
        panelMessages.emplace_back(wParam, lParam);
        *result = 0;
        return true;
    }

private:
    void Fill(HDC dc) const
    {
        skin::Brush brush(CreateSolidBrush(kPageColour));
        RECT rc = ClientRect();
        FillRect(dc, &rc, brush.Get());
    }
};

// The real skin with a text file of the test's own.
class SkinOfTest : public ::testing::Environment {
public:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The text file carries the process id so concurrent runs in one temp folder do not share
        // it. Label07 renames reading 6, and the empty Label01 checks that an empty entry falls
        // back to the built-in name.
        textFile_ = std::wstring(temp) + L"gadget-window-" + std::to_wstring(GetCurrentProcessId()) + L".loc";
        WritePrivateProfileStringW(L"Gadget", L"Label07", L"HOT SPOT", textFile_.c_str());
        WritePrivateProfileStringW(L"Gadget", L"Label01", L"", textFile_.c_str());
        SkinPaths paths;
        // SKIN_UI is the real skin folder given at build time; only the text file belongs to the
        // test.
        paths.uiFolder = WindowsPath(SKIN_UI);
        paths.layoutFile = paths.uiFolder + L"Mirvale.cfg";
        paths.textFile = textFile_;
        SetSkinPaths(paths);
        // GDI+ starts after the paths are set and before the skin fonts are registered, and stays
        // up until TearDown.
        gdiplus_ = new GdiplusSession;
        RegisterSkinFonts(paths.uiFolder);
    }
    void TearDown() override
    {
        // The session ends before the text file is removed, the reverse of SetUp.
        delete gdiplus_;
        DeleteFileW(textFile_.c_str());
    }

private:
    std::wstring textFile_;
    GdiplusSession* gdiplus_ = nullptr;
};
// Registered after kMachine; gtest sets global environments up in registration order and tears
// them down in reverse.
const auto* const kSkin = ::testing::AddGlobalTestEnvironment(new SkinOfTest);

// What a window draws of itself (WM_PRINTCLIENT) as pixels.
std::vector<COLORREF> Print(HWND hwnd, RECT* size = nullptr)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    skin::WindowDc screen(nullptr);
    skin::BitmapDc memory;
    if (!memory.Create(screen.Get(), rc.right, rc.bottom)) return {};
    // Black first, so any part the window leaves undrawn shows black rather than what the bitmap
    // held.
    skin::Brush black(CreateSolidBrush(RGB(0, 0, 0)));
    FillRect(memory.Get(), &rc, black.Get());
    // PRF_CLIENT asks for the client area only, matching the bitmap sized from GetClientRect.
    SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Get()), PRF_CLIENT);
    std::vector<COLORREF> pixels;
    // Row-major: pixel (x, y) sits at y * width + x, the indexing SameIn and the tests use.
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 0; x < rc.right; ++x) pixels.push_back(GetPixel(memory.Get(), x, y));
    if (size) *size = rc;
    return pixels;
}

// Pixels of a window as it is on screen.
COLORREF ScreenPixel(HWND hwnd, int x, int y)
{
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    skin::WindowDc screen(nullptr);
    // Reads the screen, not the window's own drawing, so it sees whatever is composed at that
    // point, overlapping windows included.
    return GetPixel(screen.Get(), pt.x, pt.y);
}

bool SameIn(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b, int width, const RECT& r)
{
    // Only the pixels inside r are compared; both vectors must share the width and r must lie
    // inside them.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (a[y * width + x] != b[y * width + x]) return false;
    return true;
}

// ---- CGadget -----------------------------------------------------------------

TEST(GadgetTile, PlacedAndSizedFromTheSkinAtBothScales)
{
    struct Case {
        double scale;
        // At scale 2/3 the skin's 286, 106 and 345 by 135 become 191, 71 and 230 by 90: 286 × 2/3
        // = 190.67 and 106 × 2/3 = 70.67 are rounded to the nearest integer, not down.
        RECT expected;
    } const cases[] = {{1.0, {286, 106, 286 + 345, 106 + 135}},
                       {1280.0 / 1920.0, {191, 71, 191 + 230, 71 + 90}}};
    for (const Case& c : cases) {
        Host host;
        ASSERT_TRUE(host.Make(0, 0, 1300, 700));
        CGadget g;
        // The last two arguments are the reading and the value, as GetReading and GetValue
        // confirm; with no layout path the rectangle still comes from the skin SkinOfTest set.
        ASSERT_TRUE(g.CreateFromSkin(host.GetSafeHwnd(), 12337, nullptr, L"Gadget", L"Gadget1", nullptr,
                                     c.scale, 0, 6, 26));
        const RECT r = g.WindowRectInParent();
        EXPECT_EQ(r.left, c.expected.left) << c.scale;
        EXPECT_EQ(r.top, c.expected.top) << c.scale;
        EXPECT_EQ(r.right, c.expected.right) << c.scale;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.scale;
        EXPECT_EQ(GetDlgCtrlID(g.GetSafeHwnd()), 12337);
        EXPECT_EQ(g.GetReading(), 6);
        EXPECT_EQ(g.GetValue(), 26);
    }
}

TEST(GadgetTile, NamesFromTheTextFileOrBuiltIn)
{
    Host host;
    ASSERT_TRUE(host.Make(0, 0, 800, 400));
    CGadget g;
    ASSERT_TRUE(g.CreateFromSkin(host.GetSafeHwnd(), 12337, nullptr, L"Gadget", L"Gadget1", nullptr, 1.0, 0, 0, 0));
    // Labels count from one, so Label07 names reading 6; all three entries come from the text file
    // SkinOfTest wrote.
    EXPECT_EQ(g.ReadingName(6), L"HOT SPOT");     // Label07 renames the temperature
    EXPECT_EQ(g.ReadingName(0), L"GPU CLK");      // an empty Label01 keeps the built-in name
    EXPECT_EQ(g.ReadingName(9), L"GPU USAGE");    // no Label10 in this text file
}

TEST(GadgetTile, TemperatureInFahrenheitShowsTheConvertedValue)
{
    Host host;
    ASSERT_TRUE(host.Make(0, 0, 800, 400));
    // The three tiles overlap on the host, but Print draws each alone through WM_PRINTCLIENT, so
    // the overlap does not reach the compared pixels.
    CGadget fahrenheit, celsius79, celsius26;
    ASSERT_TRUE(fahrenheit.CreateFromSkin(host.GetSafeHwnd(), 1, nullptr, L"Gadget", L"Gadget1", nullptr, 1.0, 0, 6, 26));
    ASSERT_TRUE(celsius79.CreateFromSkin(host.GetSafeHwnd(), 2, nullptr, L"Gadget", L"Gadget1", nullptr, 1.0, 0, 6, 79));
    ASSERT_TRUE(celsius26.CreateFromSkin(host.GetSafeHwnd(), 3, nullptr, L"Gadget", L"Gadget1", nullptr, 1.0, 0, 6, 26));
    fahrenheit.SetFahrenheit(true);
    RECT size{};
    const std::vector<COLORREF> f = Print(fahrenheit.GetSafeHwnd(), &size);
    const std::vector<COLORREF> c79 = Print(celsius79.GetSafeHwnd());
    const std::vector<COLORREF> c26 = Print(celsius26.GetSafeHwnd());
    // Pixel boxes of the value and the unit in a tile at scale 1.0: the Fahrenheit tile must draw
    // 79 exactly as the Celsius tile given 79 does, but not its unit, and must differ from the
    // tile given 26.
    const RECT value{84, 45, 241, 125}, unit{262, 98, 330, 124};
    EXPECT_TRUE(SameIn(f, c79, size.right, value)) << "26 C is drawn as 79";
    EXPECT_FALSE(SameIn(f, c79, size.right, unit)) << "the unit is 'F";
    EXPECT_FALSE(SameIn(f, c26, size.right, value));

    wchar_t text[64] = {};
    GetWindowTextW(fahrenheit.GetSafeHwnd(), text, 64);
    EXPECT_STREQ(text, L"HOT SPOT: 79 'F") << "what the tile says it shows";

    fahrenheit.SetFahrenheit(false);
    GetWindowTextW(fahrenheit.GetSafeHwnd(), text, 64);
    EXPECT_STREQ(text, L"HOT SPOT: 26 'C");
    // Back in Celsius the whole tile matches the one given 26, so the conversion never altered the
    // stored value.
    EXPECT_TRUE(SameIn(Print(fahrenheit.GetSafeHwnd()), c26, size.right, RECT{0, 0, size.right, size.bottom}));
    // Other readings keep their numbers.
    fahrenheit.SetReading(12);
    celsius26.SetReading(12);
    fahrenheit.SetFahrenheit(true);
    EXPECT_TRUE(SameIn(Print(fahrenheit.GetSafeHwnd()), Print(celsius26.GetSafeHwnd()), size.right, value));
}

// The reading menu, driven by keys queued for its loop; inspect looks at
// the open menu first.
struct MenuRun {
    // -1 means the menu was never seen open.
    int itemCount = -1;
    std::vector<std::wstring> names;
    int checkedCommand = 0;
};
// The thread timer's callback has no user data, so the run being filled is reached through this
// pointer, set only while InspectMenu runs.
MenuRun* g_run = nullptr;

void CALLBACK InspectAndClose(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer can fire before the menu window exists; the callback then returns and fires again
    // later. Once found, the timer is killed so each menu is inspected once, the checked item's
    // command is kept, and EndMenu closes the menu without a choice.
    HWND menuWindow = FindWindowW(L"#32768", nullptr);
    if (!menuWindow) return;
    KillTimer(nullptr, id);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
    if (menu && g_run) {
        g_run->itemCount = GetMenuItemCount(menu);
        for (int i = 0; i < g_run->itemCount; ++i) {
            const UINT id2 = GetMenuItemID(menu, i);
            if (id2 == 0 || id2 == static_cast<UINT>(-1)) continue;   // separator
            wchar_t text[64] = {};
            GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
            g_run->names.push_back(text);
            if (GetMenuState(menu, i, MF_BYPOSITION) & MF_CHECKED) g_run->checkedCommand = static_cast<int>(id2);
        }
    }
    EndMenu();
}

MenuRun InspectMenu(CGadget& g)
{
    MenuRun run;
    g_run = &run;
    // Set before ChooseReading, which does not return while its menu is open; the menu's own
    // message loop dispatches the timer.
    SetTimer(nullptr, 0, 150, &InspectAndClose);
    g.ChooseReading();
    g_run = nullptr;
    return run;
}

void QueueKeys(HWND target, int downs, WPARAM last)
{
    // Posted before the menu opens, the keys wait in the queue until the menu loop reads them;
    // each down moves one entry and the last key ends the menu.
    for (int i = 0; i < downs; ++i) PostMessageW(target, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(target, WM_KEYDOWN, last, 0);
}

TEST(GadgetMenu, OffersFifteenSeventeenOrTwentyWithTheCurrentOneChecked)
{
    Host host;
    ASSERT_TRUE(host.Make(0, 0, 800, 400));
    SetForegroundWindow(host.GetSafeHwnd());
    CGadget g;
    ASSERT_TRUE(g.CreateFromSkin(host.GetSafeHwnd(), 12339, nullptr, L"Gadget", L"Gadget1", nullptr, 1.0, 0, 7, 0));
    struct Case {
        bool frameRate, manyFans;
        int readings;
    } const cases[] = {{false, false, 15}, {false, true, 17}, {true, false, 20}, {true, true, 20}};
    for (const Case& c : cases) {
        g.SetFrameRateMode(c.frameRate);
        g.SetManyFans(c.manyFans);
        const MenuRun run = InspectMenu(g);
        // n readings with a separator between each pair make 2n - 1 items, e.g. 15 readings give
        // 29.
        EXPECT_EQ(run.itemCount, 2 * c.readings - 1) << "readings with separators between";
        ASSERT_EQ(static_cast<int>(run.names.size()), c.readings);
        // Entry 6 carries the text file's Label07 name and the last matches ReadingName, so the
        // menu and the tile name readings alike.
        EXPECT_EQ(run.names[6], L"HOT SPOT");
        EXPECT_EQ(run.names.back(), g.ReadingName(c.readings - 1));
        // The gadget was made with reading 7, so the checked command is 12738 + 7.
        EXPECT_EQ(run.checkedCommand, 12738 + 7);
    }
}

TEST(GadgetMenu, ChoiceIsShownAndEveryMenuTellsTheParent)
{
    Host host;
    ASSERT_TRUE(host.Make(0, 0, 800, 400));
    SetForegroundWindow(host.GetSafeHwnd());
    CGadget g;
    ASSERT_TRUE(g.CreateFromSkin(host.GetSafeHwnd(), 12339, nullptr, L"Gadget", L"Gadget3", nullptr, 1.0, 0, 7, 0));
    // Lets the new window finish its start-up messages before keys are queued for the menu.
    Pump();
    // Ten steps down from the top: "GPU USAGE".
    QueueKeys(g.GetSafeHwnd(), 10, VK_RETURN);
    // The first down selects the first entry, so ten downs land on reading 9; ChooseReading
    // returns the choice and the gadget keeps it.
    EXPECT_EQ(g.ChooseReading(), 9);
    EXPECT_EQ(g.GetReading(), 9);
    ASSERT_EQ(host.commands.size(), 1u);
    EXPECT_EQ(host.commands[0], std::make_pair(12339, CGadget::kReadingChosen));

    // Closed without a choice: the reading stays, the parent still hears of it.
    QueueKeys(g.GetSafeHwnd(), 0, VK_ESCAPE);
    // Escape keeps reading 9, yet the parent still gets a second notification.
    EXPECT_EQ(g.ChooseReading(), 9);
    EXPECT_EQ(host.commands.size(), 2u);

    // A double-click opens it too.
    QueueKeys(g.GetSafeHwnd(), 1, VK_RETURN);
    // SendMessage runs the double-click, and the menu it opens, before returning; one down selects
    // the first entry, reading 0.
    SendMessageW(g.GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(g.GetReading(), 0);
    EXPECT_EQ(host.commands.size(), 3u);
}

// ---- The top zone ------------------------------------------------------------

TEST(TopZone, EightGadgetsWithDefaultsAndDemoValuesInTwoRows)
{
    Host host;
    ASSERT_TRUE(host.Make(0, 0, 1900, 500));
    TopZoneGadgets zone;
    ASSERT_TRUE(zone.Create(host.GetSafeHwnd(), 1.0, 0));
    const int readings[8] = {0, 6, 7, 8, 3, 11, 9, 10};
    const int demo[8] = {1177, 26, 1212, 115, 3505, 104, 130, 27};
    for (int k = 1; k <= 8; ++k) {
        CGadget& g = zone.Gadget(k);
        // Gadget k has control id 12336 + k, so 12337 to 12344.
        EXPECT_EQ(GetDlgCtrlID(g.GetSafeHwnd()), 12336 + k);
        EXPECT_EQ(g.GetReading(), readings[k - 1]);
        EXPECT_EQ(g.GetValue(), demo[k - 1]);
        EXPECT_TRUE(g.IsVisible()) << k;
    }
    // Gadgets 5..8 are the second row, each under its partner of the first.
    for (int k = 1; k <= 4; ++k) {
        const RECT upper = zone.Gadget(k).WindowRectInParent();
        const RECT lower = zone.Gadget(k + 4).WindowRectInParent();
        EXPECT_EQ(lower.left, upper.left) << k;
        // GE allows a gap between the rows but not an overlap.
        EXPECT_GE(lower.top, upper.bottom) << k;
    }
    // The values are indexed by reading, so each gadget shows 100 plus its reading, e.g. gadget 2
    // on reading 6 gets 106.
    int values[20];
    for (int i = 0; i < 20; ++i) values[i] = 100 + i;
    zone.ShowReadings(values, false, true, true);
    // Gadget 2 keeps 106 even in Fahrenheit: the value is stored as given and converted only for
    // display.
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(zone.Gadget(k).GetValue(), 100 + readings[k - 1]);
    EXPECT_TRUE(zone.Gadget(2).IsFahrenheit());
    // Only a gadget's "chosen" notification is a choice to store.
    EXPECT_FALSE(zone.OnGadgetCommand(12336, CGadget::kReadingChosen, 0, 1, L"x", L"y"));
    EXPECT_FALSE(zone.OnGadgetCommand(12337, BN_CLICKED, 0, 1, L"x", L"y"));
}

// ---- CSmallCtrl and labels over tiles ----------------------------------------

TEST(SmallTile, NumberTileSizeAndSwatchDisc)
{
    const std::wstring layout = std::wstring(_wgetenv(L"TEMP") ? _wgetenv(L"TEMP") : L"C:\\") +
                                L"\\gadget-small-" + std::to_wstring(GetCurrentProcessId()) + L".cfg";
    // Rectangles are written as left, top, right, bottom.
    WritePrivateProfileStringW(L"Led", L"Temp", L"100, 50, 200, 80", layout.c_str());
    WritePrivateProfileStringW(L"Led", L"Swatch", L"300, 50, 340, 90", layout.c_str());
    WritePrivateProfileStringW(L"Led", L"Small1Icon", L"small-icon-01.png", layout.c_str());
    Host host;
    ASSERT_TRUE(host.Make(0, 0, 600, 300));
    CSmallCtrl number, swatch;
    ASSERT_TRUE(number.CreateFromSkin(host.GetSafeHwnd(), 12562, layout.c_str(), L"Led", L"Temp", nullptr, 1.0, 0,
                                      CSmallCtrl::kNumber, 70));
    ASSERT_TRUE(swatch.CreateFromSkin(host.GetSafeHwnd(), 12565, layout.c_str(), L"Led", L"Swatch", nullptr, 1.0, 0,
                                      CSmallCtrl::kSwatch, 0xFF0000FFu));
    // The number tile takes the background's size at the rectangle's corner.
    RECT r = number.WindowRectInParent();
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    // Temp is 100 by 30, yet the tile is 112 by 36: the number tile keeps only the corner and
    // takes its background's size.
    EXPECT_EQ(r.right - r.left, 112);
    EXPECT_EQ(r.bottom - r.top, 36);
    EXPECT_EQ(number.GetValue(), 70);
    // The swatch takes the rectangle; its top byte (white) is dropped.
    r = swatch.WindowRectInParent();
    // The swatch keeps its rectangle, 300..340 by 50..90, so 40 by 40.
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_EQ(swatch.GetColour(), 0x0000FFu);
    RECT size{};
    std::vector<COLORREF> px = Print(swatch.GetSafeHwnd(), &size);
    // COLORREF holds red in the low byte, so 0x0000FF draws as RGB(255, 0, 0); (20, 20) is the
    // middle of the 40 by 40 tile.
    EXPECT_EQ(px[20 * size.right + 20], RGB(255, 0, 0)) << "the disc's middle";
    // (1, 1) lies about 27 pixels from the middle, beyond r = 18.
    EXPECT_NE(px[1 * size.right + 1], RGB(255, 0, 0)) << "outside the disc (r = 18)";
    swatch.SetColour(0x00FF00);
    px = Print(swatch.GetSafeHwnd());
    EXPECT_EQ(px[20 * size.right + 20], RGB(0, 255, 0));
    // Each kind ignores the other's setter.
    number.SetColour(0x00FF00);
    swatch.SetValue(5);
    EXPECT_EQ(number.GetColour(), 0u);
    EXPECT_EQ(swatch.GetValue(), 0);

    // A click reaches the page as a click at that point of the page.
    SendMessageW(number.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
    // The tile adds its origin (100, 50) to (5, 6), so the host records (105, 56); the pump lets a
    // posted forward arrive.
    Pump();
    ASSERT_EQ(host.clicks.size(), 1u);
    EXPECT_EQ(host.clicks[0].x, 105);
    EXPECT_EQ(host.clicks[0].y, 56);
    DeleteFileW(layout.c_str());
}

TEST(LabelOverTile, ShowsTheTileNotThePage)
{
    const std::wstring layout = std::wstring(_wgetenv(L"TEMP") ? _wgetenv(L"TEMP") : L"C:\\") +
                                L"\\gadget-label-" + std::to_wstring(GetCurrentProcessId()) + L".cfg";
    WritePrivateProfileStringW(L"Led", L"Swatch", L"100, 100, 200, 200", layout.c_str());
    WritePrivateProfileStringW(L"Led", L"Label", L"90, 140, 300, 160", layout.c_str());
    Host host;
    // The host sits at screen (50, 50), so client and screen coordinates differ and ScreenPixel
    // must convert.
    ASSERT_TRUE(host.Make(50, 50, 400, 300));
    CSmallCtrl swatch;
    ASSERT_TRUE(swatch.CreateFromSkin(host.GetSafeHwnd(), 1, layout.c_str(), L"Led", L"Swatch", nullptr, 1.0, 0,
                                      CSmallCtrl::kSwatch, 0x0000FF));
    skin::Font font = CreateSkinFont(kSkinFaceTitle, 12);
    CTransparentStatic2 label;
    ASSERT_TRUE(label.CreateFromSkin(L"", 0, host.GetSafeHwnd(), 2, layout.c_str(), L"Led", L"Label", font.Get(), 1.0,
                                     RGB(255, 255, 255)));
    UpdateWindow(host.GetSafeHwnd());
    // UpdateWindow paints the host at once; the pump lets the tile and the label finish painting
    // before the screen is read.
    Pump(200);
    // Inside the label: over the disc's middle the label shows the disc; beside the tile, the page.
    EXPECT_EQ(ScreenPixel(label.GetSafeHwnd(), 60, 10), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(label.GetSafeHwnd(), 5, 10), kPageColour);
    EXPECT_EQ(ScreenPixel(label.GetSafeHwnd(), 150, 10), kPageColour);
    // The tile changes under the label: the label follows.
    swatch.SetColour(0x00FF00);
    Pump(200);
    EXPECT_EQ(ScreenPixel(label.GetSafeHwnd(), 60, 10), RGB(0, 255, 0));
    // The swatch's own (50, 20), page (150, 120), shows it repainted with the new colour.
    EXPECT_EQ(ScreenPixel(swatch.GetSafeHwnd(), 50, 20), RGB(0, 255, 0)) << "the tile itself";
    DeleteFileW(layout.c_str());
}

// ---- The warning box with the health watch ------------------------------------

class HealthWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the default scenario; the box is owned by main_ and starts hidden,
        // and other_ stands for the window the user works in.
        std::string error;
        ASSERT_TRUE(vgpu::LoadScenario("default", &error)) << error;
        ASSERT_GT(InitializeNvAPI(), 0u);
        ASSERT_TRUE(main_.Make(100, 100, 600, 400));
        ASSERT_TRUE(other_.Make(800, 100, 300, 200));
        ASSERT_TRUE(box_.Create(main_.GetSafeHwnd()));
        EXPECT_FALSE(box_.IsVisible());
    }
    // Pairs with the InitializeNvAPI of SetUp.
    void TearDown() override { ShutdownNvAPI(); }
    static void Set(const char* key, const char* value)
    {
        std::string error;
        ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
    }
    health::Warning Check()
    {
        // Reads the card with settings from the sandbox, then pumps so the box's show, hide and
        // foreground changes are done before the test looks.
        const health::Warning w = CheckGpuHealth(box_, sandbox_.Company(), L"Mirvale");
        Pump();
        return w;
    }
    RegistrySandbox sandbox_;
    Host main_, other_;
    WarningMsgDlg box_;
};

// GetWarningText is compared with these texts whole, so every character must match.
const wchar_t kHotText[] =
    L"The GPU temperature is relatively high please check fan setting and ventilation of your PC environment.";
const wchar_t kFanText[] = L"We have detected the fan is not spinning please check fan setting.";

TEST_F(HealthWatch, HotCardWarnsUnlessMuted)
{
    Set("gpu0.temp", "85");
    EXPECT_EQ(Check(), health::Warning::kHot);
    EXPECT_TRUE(box_.IsVisible());
    EXPECT_EQ(box_.GetWarningText(), kHotText);
    EXPECT_EQ(GetForegroundWindow(), box_.GetSafeHwnd());
    SendMessageW(box_.GetSafeHwnd(), WM_COMMAND, IDOK, 0);   // OK hides it
    EXPECT_FALSE(box_.IsVisible());

    // WarnMsg = 1 mutes the hot warning: the check gives kNone and the box stays hidden with no
    // text.
    settings::WriteAppInt(sandbox_.Company(), L"Mirvale", L"WarnMsg", 1);
    EXPECT_EQ(Check(), health::Warning::kNone);
    EXPECT_FALSE(box_.IsVisible());
    EXPECT_EQ(box_.GetWarningText(), L"");
}

TEST_F(HealthWatch, StoppedFansWarnAlsoOnAHotCardWithTheHotWarningMuted)
{
    Set("gpu0.temp", "80");
    Set("gpu0.fan1.rpm_max", "0");
    Set("gpu0.fan2.rpm_max", "0");
    // Both fans stopped at 80 °C gives the fan warning.
    EXPECT_EQ(Check(), health::Warning::kStoppedFans);
    EXPECT_EQ(box_.GetWarningText(), kFanText);
    SendMessageW(box_.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);

    Set("gpu0.temp", "90");
    settings::WriteAppInt(sandbox_.Company(), L"Mirvale", L"WarnMsg", 1);
    // At 90 °C with the hot warning muted, the stopped fans still warn and the box shows.
    EXPECT_EQ(Check(), health::Warning::kStoppedFans);
    EXPECT_TRUE(box_.IsVisible());
}

TEST_F(HealthWatch, UnreadableTachometerDoesNotWarn)
{
    Set("gpu0.temp", "80");
    // At -5 this status key leaves the tachometer unreadable, so the fans read as unknown and
    // nothing warns.
    Set("fault.status.35AED5E8", "-5");
    EXPECT_EQ(Check(), health::Warning::kNone);
    EXPECT_FALSE(box_.IsVisible());
    // The key is turned off again before the test ends.
    Set("fault.status.35AED5E8", "off");
}

TEST_F(HealthWatch, BoxLeftOpenComesForwardOnlyWhenItsTextChanges)
{
    Set("gpu0.temp", "85");
    Check();
    ASSERT_TRUE(box_.IsVisible());
    // The user works in another window; the same warning again leaves it there.
    SetForegroundWindow(other_.GetSafeHwnd());
    Pump();
    ASSERT_EQ(GetForegroundWindow(), other_.GetSafeHwnd());
    // The same warning a second time leaves the foreground with other_.
    EXPECT_EQ(Check(), health::Warning::kHot);
    EXPECT_EQ(GetForegroundWindow(), other_.GetSafeHwnd());
    EXPECT_TRUE(box_.IsVisible());
    // Cooler again: the open box keeps its text until it is closed.
    Set("gpu0.temp", "50");
    // kNone does not hide an open box, and its hot text stays.
    EXPECT_EQ(Check(), health::Warning::kNone);
    EXPECT_TRUE(box_.IsVisible());
    EXPECT_EQ(box_.GetWarningText(), kHotText);
    EXPECT_EQ(GetForegroundWindow(), other_.GetSafeHwnd());
    // A new warning changes the text and comes forward.
    Set("gpu0.temp", "80");
    Set("gpu0.fan1.rpm_max", "0");
    Set("gpu0.fan2.rpm_max", "0");
    // A different warning replaces the text and brings the box forward.
    EXPECT_EQ(Check(), health::Warning::kStoppedFans);
    EXPECT_EQ(box_.GetWarningText(), kFanText);
    EXPECT_EQ(GetForegroundWindow(), box_.GetSafeHwnd());
}

// ---- The wait box --------------------------------------------------------------

class WaitBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The box is made without an owner and starts hidden.
        ASSERT_TRUE(owner_.Make(200, 150, 800, 500));
        ASSERT_TRUE(box_.Create());
        EXPECT_FALSE(box_.IsVisible());
    }
    // Posts message 2051 with the command word in lParam and, for command 99, the owner in wParam;
    // the tests' notes show the command in the low word and its argument in the high word, e.g.
    // 0x640003 is command 3 with 100.
    void Command(LPARAM lParam, WPARAM wParam = 0) { PostMessageW(box_.GetSafeHwnd(), 2051, wParam, lParam); }
    void ConfigureAsTheMainWindow()
    {
        // 99 sets the owner, 0xC80003 a period of 200 ms, command 4 a low of 0, 0xF0005 a high of
        // 15, and 0x960006 the 150 that GetState reports as threshold.
        Command(99, reinterpret_cast<WPARAM>(owner_.GetSafeHwnd()));
        Command(0xC80003);
        Command(4);
        Command(0xF0005);
        Command(0x960006);
        // Posted commands take effect only once pumped.
        Pump();
    }
    Host owner_;
    WaitBoxDlg box_;
};

TEST_F(WaitBox, WithoutOwnerItIsSmallCentredAndHidden)
{
    RECT r{};
    GetWindowRect(box_.GetSafeHwnd(), &r);
    // Without an owner: 200 by 40, centred across the screen, topmost, with no caption, holding
    // the progress control 12638.
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 40);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 200) / 2);
    EXPECT_TRUE(GetWindowLongPtrW(box_.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongPtrW(box_.GetSafeHwnd(), GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetDlgItem(box_.GetSafeHwnd(), 12638) != nullptr);
}

TEST_F(WaitBox, ARunGlidesBelowTheEndThenFinishesAndTellsTheOwner)
{
    ConfigureAsTheMainWindow();
    EXPECT_EQ(box_.GetOwnerWindow(), owner_.GetSafeHwnd());
    EXPECT_EQ(box_.GetState().threshold, 150);
    Command(0x640003);   // period 100 ms for a short test
    // Command 1 starts a run.
    Command(1);
    Pump(100);
    EXPECT_TRUE(box_.IsVisible());
    RECT box{}, owner{};
    GetWindowRect(box_.GetSafeHwnd(), &box);
    GetWindowRect(owner_.GetSafeHwnd(), &owner);
    // While running, the box is centred on its owner.
    EXPECT_EQ((box.left + box.right) / 2, (owner.left + owner.right) / 2);
    EXPECT_EQ((box.top + box.bottom) / 2, (owner.top + owner.bottom) / 2);

    // 2500 ms is 25 periods of 100 ms, more than the 15 steps to the end, yet the bar stops at 14,
    // one short of high, until the work is reported done.
    Pump(2500);   // far more than 15 steps: it waits just below the end
    EXPECT_EQ(box_.GetBarPosition(), 14);
    EXPECT_TRUE(box_.IsVisible());
    EXPECT_TRUE(owner_.panelMessages.empty());

    // Command 0 ends the run: the box hides and the owner gets one message 2050 with these two
    // words.
    Command(0);   // the work is done
    Pump(600);
    EXPECT_FALSE(box_.IsVisible());
    ASSERT_EQ(owner_.panelMessages.size(), 1u);
    EXPECT_EQ(owner_.panelMessages[0].first, 0x20001u);
    EXPECT_EQ(owner_.panelMessages[0].second, 0x40003);
    // No second end report comes later.
    Pump(400);
    EXPECT_EQ(owner_.panelMessages.size(), 1u) << "one end per run";
}

TEST_F(WaitBox, AnOwnerInTheTrayGetsNoBoxButStillItsEnd)
{
    // The panel hidden in the tray: the box must not come up over the
    // user's program and take the foreground from it.
    ConfigureAsTheMainWindow();
    // A hidden owner stands for the panel in the tray.
    ShowWindow(owner_.GetSafeHwnd(), SW_HIDE);
    const HWND before = GetForegroundWindow();
    Command(0x640003);
    Command(1);
    Pump(300);
    EXPECT_FALSE(box_.IsVisible());
    EXPECT_NE(GetForegroundWindow(), box_.GetSafeHwnd());
    // The foreground stays with whatever window held it before the start.
    EXPECT_EQ(GetForegroundWindow(), before);
    Command(0);
    Pump(600);
    ASSERT_EQ(owner_.panelMessages.size(), 1u) << "the run still ends and says so";
    EXPECT_EQ(owner_.panelMessages[0].first, 0x20001u);
}

TEST_F(WaitBox, DrawnInThePanelsColours)
{
    ConfigureAsTheMainWindow();
    Command(1);
    // Position 7 of 0..15: a pixel near the bar's left end is filled, one near its right end is
    // not.
    Command(0x70002);   // position 7 of 0..15
    Pump(150);
    ASSERT_TRUE(box_.IsVisible());
    HWND bar = GetDlgItem(box_.GetSafeHwnd(), WaitBoxDlg::kProgressId);
    // The filled part in the brand red, the rest in the page face.
    EXPECT_EQ(ScreenPixel(bar, 20, 19), RGB(0xE3, 0x26, 0x2E));
    EXPECT_EQ(ScreenPixel(bar, 190, 19), RGB(0x16, 0x1A, 0x21));
    // The box's corner pixel is the frame colour.
    EXPECT_EQ(ScreenPixel(box_.GetSafeHwnd(), 0, 0), RGB(0x2C, 0x32, 0x3D)) << "the hairline frame";
}

TEST_F(WaitBox, PositionAndPeriodCommands)
{
    ConfigureAsTheMainWindow();
    // 40 is above the high of 15 and is held there.
    Command(0x280002);   // 40: held to high
    Pump();
    EXPECT_EQ(box_.GetBarPosition(), 15);
    // With low raised to 5, position 1 is held up to 5.
    Command(0x50004);    // low 5
    Command(0x10002);    // 1: held to low
    Pump();
    EXPECT_EQ(box_.GetBarPosition(), 5);
    // A 50 ms period is raised to 100.
    Command(0x320003);   // 50 ms: raised to 100
    Pump();
    EXPECT_EQ(box_.GetState().periodMs, 100);
    // These commands change state, but without a start the box stays hidden.
    EXPECT_FALSE(box_.IsVisible()) << "only a start shows it";
}

} // namespace
