/*
 * Keeps the record as a text value under the current user's registry key, and reads a card's PCI
 * IDs to compare with it. Reads pass through ParseUnfinished, so a missing or malformed value
 * comes back as false. Writes store FormatUnfinished's text with its terminating zero.
 */
#include "unfinished_update_win.h"

#include <windows.h>

#include "gpu_info.h"

namespace halvex {
namespace {

const wchar_t kKey[] = L"Software\\Dravenor\\Halvex";
const wchar_t kValue[] = L"Unfinished";

} // namespace

bool ReadUnfinished(UnfinishedUpdate* record)
{
    wchar_t text[64] = {};
    DWORD bytes = sizeof text;
    // A value longer than the 64-character buffer fails the read, so it is treated as no record.
    if (RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
        return false;
    return ParseUnfinished(text, record);
}

bool WriteUnfinished(const UnfinishedUpdate& record)
{
    const std::wstring text = FormatUnfinished(record);
    return RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void ClearUnfinished()
{
    // The result is ignored, so clearing a value that is already gone does nothing.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
}

bool ReadCardIds(int gpu, uint32_t* deviceId, uint32_t* subsystemId)
{
    uint32_t revision = 0, extended = 0;
    // Only the device and subsystem IDs are returned; the last two outputs are read into locals
    // and dropped.
    return GetPCIIdentifiersNvAPI(gpu, deviceId, subsystemId, &revision, &extended) == 1;
}

} // namespace halvex
