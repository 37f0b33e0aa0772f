// Deleting what a run made without ever following a link or junction: every
// entry is opened as itself and deleted through that handle, so what was
// checked is what goes. An entry the system will not open as itself (Wine
// follows Unix links where Windows opens the link) is left where it is.
#pragma once

#include <string>

namespace tessaro {

// Deletes the file or folder `path` and everything in it. A link, inside or
// in place of `path` itself, is removed as a link where the system allows
// it and never entered. Waits up to about two seconds for an entry still in
// use (a process that has just ended may hold its image or current folder
// for a moment). Returns false when anything is left; true when nothing
// was there.
bool DeleteFolderTree(const std::wstring& path);

// The same for one file (a folder given here goes with all it holds).
inline bool DeleteFileWhenFree(const std::wstring& path) { return DeleteFolderTree(path); }

} // namespace tessaro
