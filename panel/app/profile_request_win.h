// Both ends of the profile request between two copies of the panel
// (profile_request.h): the sender's side for "Mirvale.exe /P n", and the
// check the running panel makes of who sent it.
#pragma once

#include "profile_command.h"
#include "profile_request.h"

#include <windows.h>

#include <string>

namespace profilerequest {

// The registered message of the completion notice.
UINT DoneMessage();

// True when sender is a window of process claimedPid, and that process runs
// the program at imagePath (case ignored) in this process's session. As far
// as Win32 lets a receiver know its sender: the window's real process, its
// image and its session; the payload's own claims count for nothing else.
bool IsCopyOfProgram(HWND sender, DWORD claimedPid, const std::wstring& imagePath);

struct SendResult {
    int exitCode;           // profilecmd::kExit...
    std::wstring message;   // why not, for the user; empty on success
    bool busy = false;      // the panel was busy: the same request may succeed later
};

// Sends command to the running panel's window and waits up to waitMs for its
// completion notice.
SendResult SendToRunningPanel(HWND panel, const profilecmd::Command& command, DWORD waitMs);

} // namespace profilerequest
