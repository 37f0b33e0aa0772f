// The sender's side of the profile request between two copies of the panel
// (profile_request.h), for "Mirvale.exe /P n".
#pragma once

#include "profile_command.h"
#include "profile_request.h"

#include <windows.h>

#include <string>

namespace profilerequest {

// The registered message of the completion notice.
UINT DoneMessage();

struct SendResult {
    int exitCode;           // profilecmd::kExit...
    std::wstring message;   // why not, for the user; empty on success
    bool busy = false;      // the panel was busy: the same request may succeed later
};

// Sends command to the running panel's window and waits up to waitMs for its
// completion notice.
SendResult SendToRunningPanel(HWND panel, const profilecmd::Command& command, DWORD waitMs);

} // namespace profilerequest
