/*
 * Turns the record into one line of text and back. FormatUnfinished splits deviceId into its high
 * and low halves and prints all three IDs as fixed-width hex. ParseUnfinished reads the same
 * fields, rebuilds deviceId from the halves, and accepts gpu 0-98 and image 1 or 2 only.
 */
#include "unfinished_update.h"

#include <cwchar>

namespace halvex {

std::wstring FormatUnfinished(const UnfinishedUpdate& record)
{
    wchar_t text[64];
    swprintf(text, 64, L"G%d I%d C%04X_%04X_%08X", record.gpu, record.image,
             static_cast<unsigned>(record.deviceId >> 16), static_cast<unsigned>(record.deviceId & 0xFFFF),
             static_cast<unsigned>(record.subsystemId));
    return text;
}

bool ParseUnfinished(const std::wstring& text, UnfinishedUpdate* record)
{
    int gpu = -1, image = -1;
    unsigned device = 0, vendor = 0, subsystem = 0;
    wchar_t rest = 0;
    // The trailing %lc matches only when something follows the subsystem ID, which raises the
    // count to 6. Any extra character, even a space, therefore rejects the line, and a cut-off
    // line gives fewer than 5.
    if (swscanf(text.c_str(), L"G%d I%d C%4x_%4x_%8x%lc", &gpu, &image, &device, &vendor, &subsystem, &rest) != 5)
        return false;
    if (gpu < 0 || gpu > 98 || (image != 1 && image != 2))
        return false;
    record->gpu = gpu;
    record->image = image;
    record->deviceId = (static_cast<uint32_t>(device) << 16) | vendor;
    record->subsystemId = subsystem;
    return true;
}

} // namespace halvex
