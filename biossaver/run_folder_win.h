// The private folder of one run: the tool, the image and the log live in a
// folder with a random name that only this run creates, so no other
// program's files are ever written over or deleted, and no file of ours can
// be planted there in advance.
#pragma once

#include <string>

namespace tessaro {

// Creates a new folder with a unique name in the user's temporary folder.
// Returns its path without a trailing backslash, or an empty text.
std::wstring CreateRunFolder();

// Deletes `folder` and everything in it. Links inside are removed, never
// followed. Returns false when anything is left.
bool DeleteFolderTree(const std::wstring& folder);

// DeleteFileW / RemoveDirectoryW that wait up to about two seconds while the
// entry is still in use: a process that has just ended may keep its image
// file or current folder open for a moment.
bool DeleteFileWhenFree(const std::wstring& path);
bool RemoveFolderWhenFree(const std::wstring& folder);

} // namespace tessaro
