// A folder that only administrators and the system may change: Tessaro's run
// folder lies in the user's temporary folder, where every program of the user
// can write, yet an elevated tool runs from it and its image is saved from it.
#pragma once

#include <windows.h>

#include <string>

namespace tessaro {

// Creates `path` (an existing name is a failure) with an owner and a
// protected access list of its own: full control for SYSTEM and the
// Administrators group, nothing for anyone else.
bool CreateAdminOnlyFolder(const std::wstring& path);

// The security the folder is created with, in the system's text form.
const wchar_t* AdminOnlyFolderSecurity();

// Whether `descriptor` has an access list that grants no change to anyone
// but SYSTEM, Administrators and its owner.
bool GrantsChangeOnlyToAdmins(PSECURITY_DESCRIPTOR descriptor);

// Checks the folder open as `folder` (with READ_CONTROL): a real folder, no
// link or junction, and its security as GrantsChangeOnlyToAdmins asks.
bool IsAdminOnlyFolder(HANDLE folder);

} // namespace tessaro
