// Every text the updater shows, as the user sees it. Portable.
#pragma once

#include <string>

namespace halvex {

extern const wchar_t kDialogTitle[];        // "Firmware Upgrade"
extern const wchar_t kMutexName[];          // "Halvex"
extern const wchar_t kCurrentVersionLabel[];
extern const wchar_t kNewVersionLabel[];
extern const wchar_t kNoDevice[];
extern const wchar_t kNotAvailable[];
extern const wchar_t kPressStart[];
extern const wchar_t kStartCaption[];
extern const wchar_t kDoneCaption[];
extern const wchar_t kInformationCaption[];
extern const wchar_t kWarningCaption[];     // of the other-tools message
extern const wchar_t kCloseToolsText[];
extern const wchar_t kFailureBoxText[];
extern const wchar_t kSuccessBoxText[];
extern const wchar_t kAboutMenuText[];
extern const wchar_t kAboutText[];
extern const wchar_t kBusyClosingText[];

// The text of status 0-12 in the status line; null for 6 (no change) and
// any other number.
const wchar_t* StatusText(int status);

// "Are you sure want to upgrade F/W from 2.4 to 2.5?\n"
std::wstring ConfirmText(int presentVersion, int imageVersion);

// The "/G" number names no GPU of this system.
std::wstring NoSuchGpuText(int gpuNumber, int gpuCount);

} // namespace halvex
