// "Mirvale.exe /P n [/Gg]" and "Mirvale.exe /?" (profile_command.h): the
// usage and argument errors in a message box; the request handed to a
// running panel, or, without one, the profile applied by this process.
#pragma once

#include "profile_command.h"
#include "single_instance.h"

#include <functional>

namespace profilecmd {

// Caption of the boxes this command shows (never the panel's own title: a
// second copy looks for the panel by that title).
constexpr const wchar_t* kBoxCaption = L"Kestrovan profile switch";

// Title of the window of a panel started only to apply a profile, for the
// same reason.
constexpr const wchar_t* kApplyWindowTitle = L"Kestrovan profile switch";

// Returns the exit code. applyHere runs this process as a panel that applies
// the profile and ends (it is called with the panel's mutex held, so no
// other copy starts meanwhile) and gives its exit code.
int RunProfileCommand(const Command& command, const InstanceNames& names,
                      const std::function<int()>& applyHere);

// A failure of "/P" told on the caller's console (a script's), when it has one.
void TellConsole(const std::wstring& line);

} // namespace profilecmd
