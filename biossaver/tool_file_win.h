// The tool carried as RCDATA 130: expanded from its libx payload and written
// where only this run can change it until it has started.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tessaro {

struct ExpandedTool {
    std::unique_ptr<uint8_t[]> bytes;
    size_t length = 0;
};

// Loads RCDATA 130 of `module` and decodes it. False when the resource is
// missing or the stream is broken (`tool` stays empty).
bool ExpandToolPayload(HMODULE module, ExpandedTool& tool);

// Creates `path` anew (an existing file is a failure, never overwritten),
// writes `tool` to it, and returns a read handle that lets others read and
// run the file but not change, rename or delete it; what it reads back has
// been checked to be exactly `tool`. INVALID_HANDLE_VALUE on failure, with
// any partly written file removed.
HANDLE WriteLockedToolFile(const wchar_t* path, const ExpandedTool& tool);

} // namespace tessaro
