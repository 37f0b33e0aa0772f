// The window framework and the skinned dialog with real windows (run on a
// virtual display by skin_window_test.sh): reflection to typed handlers,
// Enter and Esc, modal loops, sizing and placement, page minimising,
// button types and forwarded clicks.
#include "button_ctrl.h"
#include "ccdlg.h"
#include "control_static.h"
#include "message_loop.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"
#include "slider_control2.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// Each narrow character of SKIN_FIXTURES is widened one to one and forward slashes become
// backslashes. A path that then starts with a backslash gets drive Z:, so "/src/fx" and "pic.png"
// give "Z:\src\fx\pic.png".
std::wstring Fixture(const wchar_t* name)
{
    std::string dir = SKIN_FIXTURES;
    std::wstring w(dir.begin(), dir.end());
    for (auto& c : w) if (c == L'/') c = L'\\';
    if (!w.empty() && w[0] == L'\\') w = L"Z:" + w;
    return w + L"\\" + name;
}

// Drains the queue three times with a 20 ms sleep after each pass, so messages posted during one
// pass's dispatching are handled before the test checks state. Each message goes to
// skin::PreTranslate first and is dispatched only when that returns false.
void Pump()
{
    MSG msg;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!skin::PreTranslate(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        Sleep(20);
    }
}

// A layout in a folder of the test's own: every picture is the 100 x 51 fixture.
class SkinWindows : public ::testing::Test {
protected:
    // Runs once for the suite. It makes a temp folder named after the process id, points the skin
    // paths at it, copies the 100 x 51 fixture in as pic.png, writes the layout and starts GDI+.
    static void SetUpTestSuite()
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = new std::wstring(std::wstring(temp) + L"skin-window-" +
                                   std::to_wstring(GetCurrentProcessId()) + L"\\");
        CreateDirectoryW(folder_->c_str(), nullptr);
        SetSkinPathsFromFolder(*folder_);
        CreateDirectoryW(GetSkinPaths().uiFolder.c_str(), nullptr);
        CopyFileW(Fixture(L"pic100x51.png").c_str(), (GetSkinPaths().uiFolder + L"pic.png").c_str(), FALSE);
        // For each of Plain, Toggle and Two, section T gets a position line such as "Plain=20,
        // 30". It also gets seven picture lines, PlainN through PlainU, all naming pic.png and
        // ending in CRLF.
        std::string layout = "[Static]\r\nTextDlgLabel=10, 10, 300, 40\r\n[T]\r\n";
        for (const char* key : {"Plain", "Toggle", "Two"}) {
            layout += std::string(key) + "=20, 30\r\n";
            for (const char* suffix : {"N", "H", "D", "TN", "TH", "TD", "U"})
                layout += std::string(key) + suffix + "=pic.png\r\n";
        }
        // BigFrame's box 300, 20, 700, 420 is 400 x 400, which the frame test halves to 200 x 200
        // at scale 0.5.
        layout += "Slider=20, 100, 220, 130\r\nFrame=300, 20\r\nFrame0=pic.png\r\n"
                  "BigFrame=300, 20, 700, 420\r\nBigFrame0=pic.png\r\n";
        // CREATE_ALWAYS truncates any layout left by an earlier run with the same process id.
        HANDLE file = CreateFileW(GetSkinPaths().layoutFile.c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, layout.data(), static_cast<DWORD>(layout.size()), &written, nullptr);
        CloseHandle(file);
        gdiplus_ = new GdiplusSession;
    }
    // Files go before folders, and the ui folder before the outer one, because RemoveDirectoryW
    // removes only empty directories.
    static void TearDownTestSuite()
    {
        delete gdiplus_;
        DeleteFileW(GetSkinPaths().layoutFile.c_str());
        DeleteFileW((GetSkinPaths().uiFolder + L"pic.png").c_str());
        RemoveDirectoryW(GetSkinPaths().uiFolder.c_str());
        RemoveDirectoryW(folder_->c_str());
        delete folder_;
    }
    static std::wstring* folder_;
    static GdiplusSession* gdiplus_;
};
std::wstring* SkinWindows::folder_ = nullptr;
GdiplusSession* SkinWindows::gdiplus_ = nullptr;

// A page with one button and one slider, recording what its typed handlers saw.
class RecordingPage : public CCDlg {
public:
    RecordingPage() : CCDlg(139, nullptr) {}
    int clicked = 0;
    int scrolledId = 0;
    int dblClicks = 0;
    POINT dblClickAt{};
    CButtonCtrl button;
    CSliderControl2 slider;
    CControlStatic frame;

protected:
    // Calls the base first, then creates children on hwnd_ from section T at the page's scale.
    // These are button 500 from key Plain, slider 501 from key Slider and picture frame 502 from
    // key Frame.
    bool OnInitDialog() override
    {
        CCDlg::OnInitDialog();
        button.CreateFromSkin(L"GO", hwnd_, 500, nullptr, L"T", L"Plain", nullptr, GetTitleFont(),
                              GetScale(), CCButton::kPlain);
        slider.CreateFromSkin(0, hwnd_, 501, nullptr, L"T", L"Slider", GetScale(), 0xEBEBEB,
                              0xFFFFFF, 0xFEFEFE, 0x0000FE, 0, 10, 5);
        frame.CreateFromSkin(L"", hwnd_, 502, nullptr, L"T", L"Frame", nullptr, GetScale());
        return true;
    }
    // Counts only button 500 and returns false for any other id.
    bool OnClicked(int id) override
    {
        if (id == 500) ++clicked;
        return id == 500;
    }
    bool OnScroll(int id, int, bool) override
    {
        scrolledId = id;
        return true;
    }
    bool OnLButtonDblClk(POINT pt, UINT) override
    {
        ++dblClicks;
        dblClickAt = pt;
        return true;
    }
};

TEST_F(SkinWindows, NotificationsReachTypedHandlers)
{
    RecordingPage page;
    page.SetSkin(L"PAGE", Fixture(L"bg960x540.png").c_str(), {10, 10, 0, 0}, 0, 960, 0, SW_SHOW, false);
    ASSERT_TRUE(page.Create());
    Pump();
    // There is no Pump before the check, so the click must reach OnClicked while SendMessageW is
    // still running.
    SendMessageW(page.button.GetSafeHwnd(), BM_CLICK, 0, 0);
    EXPECT_EQ(page.clicked, 1);
    // The trackbar tells its parent about a key step; the page sees its identifier.
    SendMessageW(page.slider.GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(page.scrolledId, 501);
    EXPECT_EQ(page.slider.GetPos(), 6);
    // A double-click on the picture frame reaches the page at screen coordinates.
    RECT frame{};
    GetWindowRect(page.frame.GetSafeHwnd(), &frame);
    // (3, 4) is in the frame's client coordinates and must reach the page on the screen. A frame
    // whose window starts at (310, 40) must therefore report (313, 44).
    SendMessageW(page.frame.GetSafeHwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4));
    Pump();
    EXPECT_EQ(page.dblClicks, 1);
    EXPECT_EQ(page.dblClickAt.x, frame.left + 3);
    EXPECT_EQ(page.dblClickAt.y, frame.top + 4);
}

TEST_F(SkinWindows, EnterAndEscCloseNothing)
{
    RecordingPage page;
    page.SetSkin(L"PAGE", Fixture(L"bg960x540.png").c_str(), {10, 10, 0, 0}, 0, 960, 0, SW_SHOW, false);
    ASSERT_TRUE(page.Create());
    // PreTranslate must swallow both keys aimed at a child, so the dialog manager never turns them
    // into a command or a button press. The final check of clicked confirms the button was not
    // pressed.
    for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
        MSG msg{page.button.GetSafeHwnd(), WM_KEYDOWN, key, 0, 0, {}};
        EXPECT_TRUE(skin::PreTranslate(&msg));
        // Even delivered straight to the dialog, OK and Cancel end nothing.
        SendMessageW(page.GetSafeHwnd(), WM_COMMAND, key == VK_RETURN ? IDOK : IDCANCEL, 0);
        Pump();
        EXPECT_TRUE(page.IsWindow());
    }
    EXPECT_EQ(page.clicked, 0);
}

// Holds the placement and shrink values given to SetSkin, whether the window is centred, and the
// size expected from the 960 x 540 background.
struct PlacementCase {
    CCDlg::Placement placement;
    int shrink;
    bool centred;
    int width, height;
};

TEST_F(SkinWindows, FirstPaintSizesAndPlacesTheWindow)
{
    // On a 1920 x 1080 screen the first case expects left 960 - 240 = 720 and top 540 - 135 = 405.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const PlacementCase cases[] = {
        {{0, 0, 0, 0}, 960, true, 480, 270},           // scale 0.5, centred
        {{0, 0, 1920, 1080}, 960, false, 480, 270},    // only an all-zero placement centres
        {{40, 30, 0, 0}, 1920, false, 960, 540},
        {{40, 30, 0, 0}, 4000, false, 640, 360},       // above Margin: 1280
    };
    for (const PlacementCase& c : cases) {
        CCDlg dialog(102, nullptr);
        dialog.SetSkin(L"Main", Fixture(L"bg960x540.png").c_str(), c.placement, 0, c.shrink, 0,
                       SW_SHOWNA, false);
        ASSERT_TRUE(dialog.Create());
        Pump();
        RECT rc{};
        GetWindowRect(dialog.GetSafeHwnd(), &rc);
        EXPECT_EQ(rc.right - rc.left, c.width);
        EXPECT_EQ(rc.bottom - rc.top, c.height);
        const int x = c.centred ? screenW / 2 - c.width / 2 : c.placement.x;
        const int y = c.centred ? screenH / 2 - c.height / 2 : c.placement.y;
        EXPECT_EQ(rc.left, x) << "shrink " << c.shrink;
        EXPECT_EQ(rc.top, y);
        EXPECT_TRUE(dialog.IsVisible());
        // The skinned window must have no caption, and any OK control that template 102 brings
        // must not be visible.
        EXPECT_FALSE(GetWindowLongPtrW(dialog.GetSafeHwnd(), GWL_STYLE) & WS_CAPTION);
        EXPECT_FALSE(GetDlgItem(dialog.GetSafeHwnd(), IDOK) && IsWindowVisible(GetDlgItem(dialog.GetSafeHwnd(), IDOK)));
    }
}

TEST_F(SkinWindows, MissingBackgroundLeavesTheWindowAlone)
{
    CCDlg dialog(102, nullptr);
    // With the background picture absent, the window must stay hidden even though SW_SHOW was
    // asked for.
    dialog.SetSkin(L"Main", Fixture(L"absent.png").c_str(), {40, 30, 0, 0}, 0, 1920, 0, SW_SHOW, false);
    ASSERT_TRUE(dialog.Create());
    Pump();
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(SkinWindows, MinimisingAPageHidesOnlyThePage)
{
    CCDlg main(102, nullptr);
    main.SetSkin(L"Main", Fixture(L"bg960x540.png").c_str(), {0, 0, 0, 0}, 0, 960, 0, SW_SHOW, false);
    ASSERT_TRUE(main.Create());
    CCDlg page(139, nullptr);
    page.SetSkin(L"TITLE", Fixture(L"bg960x540.png").c_str(), {50, 60, 0, 0}, 0, 480, 0, SW_SHOWNA, true);
    ASSERT_TRUE(page.Create(139, main.GetSafeHwnd()));
    Pump();
    ASSERT_TRUE(page.IsVisible());
    EXPECT_EQ(GetWindow(page.GetSafeHwnd(), GW_OWNER), main.GetSafeHwnd());
    EXPECT_TRUE(GetWindowLongPtrW(page.GetSafeHwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    // Its title label, in the page's title font.
    HWND label = GetDlgItem(page.GetSafeHwnd(), CCDlg::kTitleLabelId);
    ASSERT_NE(label, nullptr);
    wchar_t text[32] = {};
    GetWindowTextW(label, text, 32);
    EXPECT_STREQ(text, L"TITLE");
    EXPECT_EQ(GetDlgItem(main.GetSafeHwnd(), CCDlg::kTitleLabelId), nullptr);

    // The low four bits of WM_SYSCOMMAND's wParam belong to the system, so OR-ing in 3 checks that
    // the page masks them before comparing.
    SendMessageW(page.GetSafeHwnd(), WM_SYSCOMMAND, SC_MINIMIZE | 3, 0);
    Pump();
    EXPECT_FALSE(page.IsVisible());
    EXPECT_TRUE(main.IsVisible());
    EXPECT_FALSE(IsIconic(main.GetSafeHwnd()));
}

TEST_F(SkinWindows, ModalDialogReturnsItsCode)
{
    class Closing : public CCDlg {
    public:
        Closing() : CCDlg(102, nullptr) {}

    protected:
        bool OnInitDialog() override
        {
            CCDlg::OnInitDialog();
            // The message is posted so that EndDialog runs from inside the modal loop, after
            // DoModal has entered it.
            PostMessageW(hwnd_, WM_APP + 1, 0, 0);
            return true;
        }
        bool OnAppMessage(UINT msg, WPARAM, LPARAM, LRESULT*) override
        {
            if (msg != WM_APP + 1) return false;
            EndDialog(42);
            return true;
        }
    };
    CCDlg owner(102, nullptr);
    owner.SetSkin(L"Owner", Fixture(L"bg960x540.png").c_str(), {0, 0, 0, 0}, 0, 960, 0, SW_SHOW, false);
    ASSERT_TRUE(owner.Create());
    Closing dialog;
    dialog.SetSkin(L"Modal", Fixture(L"bg960x540.png").c_str(), {0, 0, 0, 0}, 0, 960, 0, SW_SHOW, false);
    EXPECT_EQ(dialog.DoModal(102, owner.GetSafeHwnd()), 42);
    // When DoModal returns, the dialog window must be gone and the owner enabled.
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_TRUE(IsWindowEnabled(owner.GetSafeHwnd()));
    EXPECT_EQ(dialog.DoModal(9999, nullptr), -1);   // no such template
}

TEST_F(SkinWindows, ButtonTypesAndCheckedState)
{
    RecordingPage page;
    page.SetSkin(L"PAGE", Fixture(L"bg960x540.png").c_str(), {10, 10, 0, 0}, 0, 960, 0, SW_SHOW, false);
    ASSERT_TRUE(page.Create());
    // checkedAfterRelease says whether one press and release leaves the button checked, which is
    // true only for type 1.
    struct Case {
        const wchar_t* key;
        int type;
        bool checkedAfterRelease;
    } const cases[] = {{L"Plain", 0, false}, {L"Toggle", 1, true}, {L"Two", 2, false}};
    int id = 600;
    for (const Case& c : cases) {
        CButtonCtrl button;
        ASSERT_TRUE(button.CreateFromSkin(L"B", page.GetSafeHwnd(), id++, nullptr, L"T", c.key,
                                          nullptr, page.GetTitleFont(), 0.5, c.type));
        EXPECT_EQ(button.GetButtonType(), c.type);
        SendMessageW(button.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        // The release carries no button flag and lands inside the button, which completes one
        // click.
        SendMessageW(button.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ(button.IsChecked(), c.checkedAfterRelease) << c.type;
        button.SetChecked(true);
        EXPECT_TRUE(button.IsChecked());
        UpdateWindow(button.GetSafeHwnd());
        RECT rc{};
        GetWindowRect(button.GetSafeHwnd(), &rc);
        EXPECT_EQ(rc.right - rc.left, 50);   // the 100 x 51 picture at scale 0.5
        // 51 x 0.5 = 25.5 must come out as 25.
        EXPECT_EQ(rc.bottom - rc.top, 25);
    }
}

TEST_F(SkinWindows, PictureFramesTakeThePictureSizeOrFitTheBox)
{
    RecordingPage page;
    page.SetSkin(L"PAGE", Fixture(L"bg960x540.png").c_str(), {10, 10, 0, 0}, 0, 960, 0, SW_SHOW, false);
    ASSERT_TRUE(page.Create());
    CControlStatic natural, fitted;
    // fit 0 at scale 0.5: the 100 x 51 picture's 50 x 25, whatever the rectangle says.
    ASSERT_TRUE(natural.CreateFromSkin(L"", page.GetSafeHwnd(), 700, nullptr, L"T", L"BigFrame",
                                       nullptr, 0.5, 1, 0, 0));
    // The key and scale match the natural frame, but the last argument is 1, so the window takes
    // the box instead of the picture.
    ASSERT_TRUE(fitted.CreateFromSkin(L"", page.GetSafeHwnd(), 701, nullptr, L"T", L"BigFrame",
                                      nullptr, 0.5, 1, 0, 1));
    Pump();
    RECT rc{};
    GetWindowRect(natural.GetSafeHwnd(), &rc);
    EXPECT_EQ(rc.right - rc.left, 50);
    EXPECT_EQ(rc.bottom - rc.top, 25);
    GetWindowRect(fitted.GetSafeHwnd(), &rc);
    EXPECT_EQ(rc.right - rc.left, 200);   // the box: 400 x 400 at 0.5
    EXPECT_EQ(rc.bottom - rc.top, 200);
    // Scaling 100 x 51 to the 200-wide box doubles it to 200 x 102, and centring it vertically
    // leaves (200 - 102) / 2 = 49 above.
    const RECT picture = fitted.PictureRect();   // 100 x 51 fitted into 200 x 200
    EXPECT_EQ(picture.right - picture.left, 200);
    EXPECT_EQ(picture.top, 49);
    EXPECT_EQ(picture.bottom - picture.top, 102);
}

TEST_F(SkinWindows, SkinFontsAreFoundByTheirFamilyNames)
{
    std::string dir = SKIN_UI;
    std::wstring ui(dir.begin(), dir.end());
    for (auto& ch : ui) if (ch == L'/') ch = L'\\';
    if (!ui.empty() && ui[0] == L'\\') ui = L"Z:" + ui;
    ui += L"\\";
    ASSERT_EQ(RegisterSkinFonts(ui), 2);
    for (const wchar_t* face : {kSkinFaceTitle, kSkinFaceValue}) {
        skin::Font font = CreateSkinFont(face, 30);
        ASSERT_TRUE(font);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, font.Get());
        wchar_t got[LF_FACESIZE] = {};
        // GetTextFaceW reports the face GDI actually selected, so a match shows the registered
        // font was found rather than substituted.
        GetTextFaceW(dc, LF_FACESIZE, got);
        SelectObject(dc, previous);
        DeleteDC(dc);
        EXPECT_STREQ(got, face);
    }
    // The faces are unregistered so later tests do not see them.
    UnregisterSkinFonts(ui);
}

} // namespace
