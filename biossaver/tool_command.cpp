/*
 * Builds the nvflash call without Windows headers: the argument text, the executable name for the
 * native architecture, and a test of a device's first hardware ID.
 */
#include "tool_command.h"

#include <cwchar>

namespace tessaro {

std::wstring ToolArguments(int cardIndex, const std::wstring& imagePath,
                           const std::wstring& logPath)
{
    return L" --index=" + std::to_wstring(cardIndex) + L" --save --auto \"" + imagePath +
           L"\" --log \"" + logPath + L"\"";
}

const wchar_t* ToolFileName(unsigned nativeArchitecture)
{
    switch (nativeArchitecture) {
    case kArchitectureX64: return L"nvflash64.exe";
    case kArchitectureX86: return L"nvflash.exe";
    default: return nullptr;
    }
}

bool IsNvidiaHardwareId(const wchar_t* firstHardwareId)
{
    static const wchar_t kPrefix[] = L"PCI\\VEN_10DE&DEV_";
    if (!firstHardwareId)
        return false;
    // wcsstr accepts the prefix anywhere in the ID, not only at its start.
    return std::wcsstr(firstHardwareId, kPrefix) != nullptr &&
           std::wcscmp(firstHardwareId, kPrefix) != 0;
}

} // namespace tessaro
