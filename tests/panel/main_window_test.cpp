// The main window in this process on the virtual card: busy units from the
// clock-offset workers hold the profile buttons and end with the wait box's
// "complete"; a busy begin whose work started no unit still ends; a worker
// writes its domain's offset into the card.
#include "main_dlg.h"

#include "clocks.h"
#include "gpu_table.h"
#include "main_ids.h"
#include "own_machine_win.h"
#include "sim/state/vgpu_state.h"
#include "skin_files.h"
#include "skin_fonts.h"
#include "skin_image.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// gtest takes ownership of the environment and sets it up before the first test. The pointer is
// kept only so that the registration runs during static initialisation.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"panel-main", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

// The wait box as the main window sees it: a window that records the
// commands of message 2051.
std::vector<LPARAM> g_waitBoxCommands;
// This runs on the test thread, so commands are recorded only while a test pumps messages.
// Commands with lParam 99 are left out of the record, so the expected vectors list only the
// others, such as {1, 0} for start, then complete.
LRESULT CALLBACK RecordWaitBox(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == mainwnd::kWaitBoxMessage && lParam != 99) g_waitBoxCommands.push_back(lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Each Open calls this. From the second call on, RegisterClassW fails because the class already
// exists; CreateWindowW still finds the class registered by the first call.
HWND MakeWaitBox()
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordWaitBox;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PanelTestWaitBox";
    RegisterClassW(&wc);
    return CreateWindowW(L"PanelTestWaitBox", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Pumps this thread's queue, where the main window and the wait box receive their messages,
// checking done() every 5 ms. It returns false once more than limitMs has passed. The unsigned
// subtraction keeps the timeout right across a GetTickCount wrap. A done() that never holds turns
// it into a pump of fixed length.
template <typename Done>
bool PumpUntil(Done done, DWORD limitMs = 10000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > limitMs) return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    return true;
}

// A clock-offset job that waits until the test lets it go.
std::atomic<bool> g_letGo{false};
// g_jobs counts the jobs that got past the hold, so a test can tell how many units actually ran to
// the end.
std::atomic<int> g_jobs{0};
ClockOffsetWorkers::Request g_lastRequest;
void HeldJob(const ClockOffsetWorkers::Request& request)
{
    g_lastRequest = request;
    while (!g_letGo) Sleep(5);
    ++g_jobs;
}

class MainWindowTest : public ::testing::Test {
protected:
    // Leaves a ready window with no busy period running and an empty command record, so each test
    // sees only the commands its own steps cause.
    void Open(const char* scenario)
    {
        std::string error;
        ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
        ASSERT_TRUE(SetSkinPathsFromFolder(testsupport::OutputFolder() + L"\\dist\\"));
        ASSERT_TRUE(gdiplus_.Ok());
        g_waitBoxCommands.clear();
        waitBox_ = MakeWaitBox();
        PanelPages pages;
        pages.setting = &setting_;
        pages.overclock = &overclock_;
        pages.fan = &fan_;
        pages.lighting = &lighting_;
        pages.status = &status_;
        pages.info = &info_;
        main_ = std::make_unique<CMainDlg>(pages, CMainDlg::StartOptions{});
        main_->SetWaitBox(waitBox_);
        CCDlg::Placement centred;
        main_->SetSkin(L"Kestrovan", (GetSkinPaths().uiFolder + L"bg.jpg").c_str(), centred,
                       1920, 1280, 0, SW_SHOW, false);
        ASSERT_TRUE(main_->Create(CMainDlg::kTemplateId, nullptr));
        ASSERT_TRUE(PumpUntil([&] { return main_->IsReady(); })) << "the window never got ready";
        // The applies made at start-up open a busy period of their own. Waiting it out, then
        // clearing the record, keeps its wait-box commands out of every test.
        ASSERT_TRUE(PumpUntil([&] { return !main_->BusyPeriodRuns(); })) << "start-up applies";
        g_waitBoxCommands.clear();
    }

    void TearDown() override
    {
        // Releases any job still held so its worker can return; a held job would otherwise spin on
        // g_letGo for ever while the window is torn down.
        g_letGo = true;
        if (main_) main_->Destroy();
        main_.reset();
        if (waitBox_) DestroyWindow(waitBox_);
        ShutdownNvAPI();
    }

    // True only if all five profile buttons, kFirstProfile through kFirstProfile + 4, are enabled.
    bool ProfileButtonsEnabled() const
    {
        for (int id = mainwnd::kFirstProfile; id < mainwnd::kFirstProfile + 5; ++id)
            if (!IsWindowEnabled(GetDlgItem(main_->GetSafeHwnd(), id))) return false;
        return true;
    }

    GdiplusSession gdiplus_;
    HWND waitBox_ = nullptr;
    PanelPage setting_{141};
    OverclockPage overclock_;
    FanPage fan_;
    LightingPanelPage lighting_;
    PanelPage status_{139};
    PanelPage info_{147};
    // Declared last, so it is destroyed before the pages and the GDI+ session it was handed.
    std::unique_ptr<CMainDlg> main_;
};

TEST_F(MainWindowTest, ProfileButtonsWaitForTheClockOffsetWorkers)
{
    ASSERT_NO_FATAL_FAILURE(Open("default"));
    main_->SetClockOffsetJob(HeldJob);
    g_letGo = false;
    g_jobs = 0;
    // A profile apply disables the buttons and hands its offsets over.
    main_->DisableProfileButtons();
    // These are two units, one on domain 0 and one on domain 4. Each job holds on g_letGo, so the
    // busy period has to stay open until the test lets go.
    main_->ApplyClockOffset(0, 0, 150, false);
    main_->ApplyClockOffset(0, 4, 300, false);
    ASSERT_TRUE(PumpUntil([&] { return main_->BusyPeriodRuns(); }));
    // A 300 ms pump whose condition never holds. It gives a premature end or complete time to show
    // up before the checks.
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(main_->BusyPeriodRuns());
    EXPECT_FALSE(ProfileButtonsEnabled());
    EXPECT_TRUE(g_waitBoxCommands.empty()) << "no complete while units run";

    g_letGo = true;
    ASSERT_TRUE(PumpUntil([&] { return !main_->BusyPeriodRuns(); }));
    // Both held jobs finished, and only after the second did the single complete (0) reach the
    // wait box.
    EXPECT_EQ(g_jobs, 2);
    EXPECT_TRUE(ProfileButtonsEnabled());
    EXPECT_EQ(g_waitBoxCommands, (std::vector<LPARAM>{0})) << "one complete when the last ends";
}

TEST_F(MainWindowTest, BusyBeginWithoutAUnitStillEnds)
{
    // A Save on a legacy card writes synchronously and starts no worker.
    ASSERT_NO_FATAL_FAILURE(Open("legacy"));
    PostMessageW(main_->GetSafeHwnd(), mainwnd::kBusyPeriodMessage, busy::kBeginWParam,
                 busy::kBeginLParam);
    // With no unit to wait for, the begin alone must lead to start (1), then complete (0).
    ASSERT_TRUE(PumpUntil([&] { return g_waitBoxCommands.size() >= 2; }));
    EXPECT_EQ(g_waitBoxCommands, (std::vector<LPARAM>{1, 0})) << "start, then complete";
    EXPECT_FALSE(IsWindowEnabled(main_->GetSafeHwnd())) << "disabled until the box has run";
    EXPECT_FALSE(IsWindowEnabled(overclock_.GetSafeHwnd()));
    // The box ran out: the panel is back.
    PostMessageW(main_->GetSafeHwnd(), mainwnd::kBusyPeriodMessage, busy::kFinishedWParam,
                 busy::kFinishedLParam);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(main_->GetSafeHwnd()) != FALSE; }));
    EXPECT_TRUE(IsWindowEnabled(overclock_.GetSafeHwnd()));
}

TEST_F(MainWindowTest, BusyBeginWithAUnitEndsWithTheUnit)
{
    ASSERT_NO_FATAL_FAILURE(Open("default"));
    main_->SetClockOffsetJob(HeldJob);
    g_letGo = false;
    PostMessageW(main_->GetSafeHwnd(), mainwnd::kBusyPeriodMessage, busy::kBeginWParam,
                 busy::kBeginLParam);
    // The unit starts after the begin, so the complete has to wait for this held job instead of
    // following the begin at once.
    main_->ApplyClockOffset(0, 0, 50, false);
    PumpUntil([] { return false; }, 500);
    EXPECT_EQ(g_waitBoxCommands, (std::vector<LPARAM>{1})) << "the worker still runs";
    g_letGo = true;
    ASSERT_TRUE(PumpUntil([&] { return g_waitBoxCommands.size() >= 2; }));
    EXPECT_EQ(g_waitBoxCommands, (std::vector<LPARAM>{1, 0}));
}

TEST_F(MainWindowTest, WorkerWritesTheDomainOffsetIntoTheCard)
{
    ASSERT_NO_FATAL_FAILURE(Open("default"));
    main_->ApplyClockOffset(0, 0, 120, false);
    ASSERT_TRUE(PumpUntil([&] { return main_->BusyPeriodRuns(); }));
    ASSERT_TRUE(PumpUntil([&] { return !main_->BusyPeriodRuns(); }));
    // The single offset of 120 on domain 0 shows up in both queried entries of the card.
    EXPECT_EQ(clientClkControl(0, clientClkInfo(0, 0, 0, 6)), 120);
    EXPECT_EQ(clientClkControl(0, clientClkInfo(0, 0, 0, 7)), 120);
}

} // namespace
