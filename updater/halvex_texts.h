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
extern const wchar_t kOtherFamilyCaption[]; // the second question before a forced image of another family
extern const wchar_t kCancelCaption[];      // the button that stops a run before it erases
extern const wchar_t kStoppingText[];       // the status line while a stop is on its way
extern const wchar_t kCannotStopText[];     // a stop that came after the erase began

// The text of status 0-13 in the status line; null for 6 (no change) and
// any other number.
const wchar_t* StatusText(int status);

// The status line while the loader is sought: "Entering update mode,
// attempt 12 of 100" and that the run may still be stopped.
std::wstring EnterAttemptText(int attempt, int attempts);

// The second question before a forced image of another controller family.
std::wstring OtherFamilyText(int code, int imageNumber);

// The offer to finish an update that a killed run left unfinished.
std::wstring UnfinishedOfferText(int gpuNumber, int imageVersion);
// The status line once the offer is taken.
std::wstring FinishUpdateText(int imageVersion);

// The status line when the controller already runs the image's version (or
// a newer one): Start stays grey, and this says why.
std::wstring UpToDateText(int code);

// "Are you sure want to upgrade F/W from 2.4 to 2.5?\n"
std::wstring ConfirmText(int presentVersion, int imageVersion);

// The "/G" number names no GPU of this system.
std::wstring NoSuchGpuText(int gpuNumber, int gpuCount);

} // namespace halvex
