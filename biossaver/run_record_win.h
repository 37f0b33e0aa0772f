// What a run has changed on the machine, noted before it changes it, so that
// a run that is killed, logged off or cut by a power failure is put right by
// the next start: the adapters it switched off and its run folder. The record
// lives under HKEY_LOCAL_MACHINE, where only administrators can write, so no
// program of the user can make a later run delete a folder of its choosing.
#pragma once

#include <string>
#include <vector>

namespace tessaro {

struct RunLeftovers {
    std::wstring runFolder;             // empty: none
    std::vector<std::wstring> adapters; // device instance IDs switched off
};

// Each returns false when the record could not be written.
bool NoteRunFolder(const std::wstring& folder);
bool NoteAdaptersOff(const std::vector<std::wstring>& instanceIds);
bool ForgetAdapters();
bool ForgetRunFolder();

// What an earlier run left noted; empty when nothing.
RunLeftovers ReadRunLeftovers();

} // namespace tessaro
