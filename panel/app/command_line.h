// Command-line rules of the four programs.
//
// Every program finds its switches by substring search anywhere in the line.
// The GPU switch "/G<n>" carries a 1-based GPU number n = 2 ... 99 and selects
// index n - 1; no match (or n = 0 or 1) selects index 0. The programs differ
// in detail, and each keeps its own rule:
//   panel      upper-cases ASCII letters, looks at the first 259 characters
//              only, and takes the last match for n rising from 2 to 99;
//   updater    upper-cases, the largest n found wins; also "/F", "/F1", "/F2";
//   scanner    upper-cases, the largest n found wins;
//   BIOS saver case-sensitive, the largest n found wins.
// Because every candidate is tried in rising order, "/G21" selects index 20
// ("/G2" matches first, "/G21" later) and "/G100" selects index 9 (it contains
// "/G10"; 100 is out of range).
//
// Portable: no Windows headers. A null line reads as an empty one.
#pragma once

#include <cstdint>
#include <string>

namespace cmdline {

// Characters of the panel's command line that are examined (the rest of a
// longer line is ignored).
constexpr int kPanelExaminedChars = 259;

struct PanelOptions {
    bool startHidden = false; // "/A": start in the tray; exit when a copy runs
    bool restart = false;     // "/R" without "/A": replace a running copy
    bool install = false;     // "/INSTALL": turn autorun on, then exit
    bool uninstall = false;   // "/UNINSTALL": turn autorun off, then exit
    int gpuIndex = 0;         // 0-based selected GPU
};

struct UpdaterOptions {
    int gpuIndex = 0;
    bool force = false;       // "/F" (also set by "/F1" and "/F2")
    int imageOverride = 0;    // 0 none, 1 for "/F1", 2 for "/F2" ("/F2" wins over "/F1")
};

PanelOptions ParsePanelCommandLine(const wchar_t* line);
PanelOptions ParsePanelCommandLine(const char* line);

UpdaterOptions ParseUpdaterCommandLine(const wchar_t* line);
UpdaterOptions ParseUpdaterCommandLine(const char* line);

int ParseScannerGpuIndex(const wchar_t* line);
int ParseScannerGpuIndex(const char* line);

int ParseBiosSaverGpuIndex(const wchar_t* line);
int ParseBiosSaverGpuIndex(const char* line);

// The panel's fan watcher: "Mirvale.exe /WATCHFANS <pid> <window>", which
// the panel starts itself while a fan runs on its own curve (never a user).
// The line must begin with the switch, then the panel's process ID and main
// window as decimal numbers, and nothing else.
struct FanWatchOptions {
    bool watch = false;
    unsigned long panelProcessId = 0;
    uint64_t panelWindow = 0;
};
FanWatchOptions ParseFanWatchSwitch(const wchar_t* line);
std::wstring FanWatchArguments(unsigned long panelProcessId, uint64_t panelWindow);

} // namespace cmdline
