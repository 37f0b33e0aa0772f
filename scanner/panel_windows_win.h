// The panel programs' windows that zentrac tells about its scan: before it,
// command 12310 (which the panels ignore); after it, the "show yourself"
// request that a left click on their tray icon gives, then the foreground.
#pragma once

#include <windows.h>

#include <vector>

// Top-level dialog windows (class "#32770") titled as one of the panels.
std::vector<HWND> FindPanelWindows();

constexpr int kScanStartsCommand = 12310;
constexpr UINT kShowPanelMessage = 0x800;
constexpr LPARAM kShowPanelParam = 0x10202;

// Asks this suite's running panel (never a second copy) to open its curve
// editor on GPU gpuIndex (0-based). False when no panel runs.
constexpr UINT kOpenCurveMessage = 2052;
bool OpenCurveEditorInPanel(int gpuIndex);

void TellPanelsScanStarts(const std::vector<HWND>& panels);
void BringPanelsBack(const std::vector<HWND>& panels);
