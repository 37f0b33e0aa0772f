// Identifiers of the main window: its controls, timers, menu commands and
// the panel's own window messages. Portable.
#pragma once

namespace mainwnd {

// Controls (section "Button" of the layout file unless noted).
constexpr int kMinimize = 12313;
constexpr int kLogo = 12314;
constexpr int kClose = 12315;
constexpr int kBrand = 12316;
constexpr int kRestoreAll = 12317;
constexpr int kBios = 12318;
constexpr int kNvControlPanel = 12320;
constexpr int kSettingPage = 12321;
constexpr int kOverclockPage = 12322;
constexpr int kMasterMode = 12323;
constexpr int kFanPage = 12324;
constexpr int kLightingPage = 12325;
constexpr int kStatusPage = 12326;
constexpr int kInfoPage = 12327;
constexpr int kInfo = 12328;
constexpr int kProfile = 12329;
constexpr int kFirstProfile = 12330;       // profiles 1..6: 12330..12335
constexpr int kGpuSelect = 12336;
constexpr int kFirstGadget = 12337;        // gadgets 1..8: 12337..12344
constexpr int kGpuName = 12345;
constexpr int kProfileLabel = 12346;
constexpr int kPhoto = 12347;

// The page buttons in the order ShowPage walks them.
constexpr int kPageButtonCount = 6;
constexpr int kPageButtons[kPageButtonCount] = {kSettingPage, kOverclockPage, kFanPage,
                                                kLightingPage, kStatusPage, kInfoPage};

// Timers.
constexpr unsigned kReadingsTimer = 12303;       // "Interval" seconds
constexpr unsigned kFanCurveTimer = 12304;       // 5 s
constexpr unsigned kLightingTimer = 12306;       // 200 ms
constexpr unsigned kHealthTimer = 12308;         // 30 s
constexpr unsigned kDynamicLightTimer = 12310;   // 100 ms
constexpr unsigned kCrashGuardTimer = 12309;     // once, 180 s after raised clock offsets

// Menu commands: tray menu, About item of the system menu, GPU menu.
constexpr int kTrayQuit = 12299;
constexpr int kTrayOpen = 12301;
constexpr int kTrayLogFolder = 12297;            // shows the folder of logs and crash dumps
constexpr int kTrayReadingsLog = 12298;          // starts or stops the readings log
constexpr int kAboutCommand = 16;                // system-menu commands 16..31
constexpr int kFirstGpuCommand = 12639;          // + GPU index
constexpr int kMaxGpuMenuItems = 99;

// The panel's own messages (all posted).
constexpr unsigned kTrayMessage = 2048;          // tray callback; "show yourself"
constexpr unsigned kBusyUnitMessage = 2049;      // clock-offset worker begin/end
constexpr unsigned kBusyPeriodMessage = 2050;    // four 16-bit words
constexpr unsigned kWaitBoxMessage = 2051;       // commands to the wait box
// From the scanner's result window: show the overclock page's curve editor
// for GPU wParam (0-based). Posted; any other program may post it too, and it
// only opens a window.
constexpr unsigned kOpenCurveMessage = 2052;
// Posted to itself after a busy begin (WM_APP + 1): when by then no busy
// unit and no save to flash runs, the work was synchronous and has ended.
constexpr unsigned kBusyCheckMessage = 0x8001;

constexpr long kShowRequestParam = 0x10202;      // 2048 from a second copy or the scanner
constexpr long kBusyUnitBeginParam = 0x10001;
constexpr long kBusyUnitEndParam = 0x10000;

// Tray icon identity.
constexpr unsigned kTrayIconId = 1;

} // namespace mainwnd
