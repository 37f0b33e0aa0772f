// The private folder of one run: the tool, the image and the log live in a
// folder with a random name that only this run creates and that only
// administrators and the system may change, so no other program's files are
// ever written over or deleted, and no file can be planted or swapped there
// by the user's other programs while an elevated tool runs from it.
#pragma once

#include "safe_delete_win.h"

#include <windows.h>

#include <string>

namespace tessaro {

class RunFolder {
public:
    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder() { Release(); }

    // Creates a new folder with a unique name in the user's temporary
    // folder, checks its security and keeps it open so that it can be
    // neither renamed nor deleted (nor a link put in its place) until
    // Release. False, with nothing left, on any failure.
    bool Create();

    // Its path without a trailing backslash; empty when none.
    const std::wstring& Path() const { return path_; }

    // Lets go of the folder so that it can be deleted; the path stays.
    void Release();

private:
    std::wstring path_;
    HANDLE hold_ = INVALID_HANDLE_VALUE;
};

// Whether the name of `folder` (its last part) is one CreateRunFolder gives.
bool IsRunFolderName(const std::wstring& folder);

} // namespace tessaro
