// How nvflash is named and called. Portable: no Windows headers.
#pragma once

#include <string>

namespace tessaro {

// The tool's arguments: the card index, then the image and log paths, each
// between double quotes; the text begins with a blank because the program
// path is passed on its own.
std::wstring ToolArguments(int cardIndex, const std::wstring& imagePath,
                           const std::wstring& logPath);

// Processor architectures as the system reports them.
constexpr unsigned kArchitectureX86 = 0;
constexpr unsigned kArchitectureX64 = 9;

// "nvflash64.exe" on x64, "nvflash.exe" on x86, nullptr on any other
// architecture (no tool is run there).
const wchar_t* ToolFileName(unsigned nativeArchitecture);

// True for a device whose first hardware ID names an NVIDIA PCI device:
// it holds "PCI\VEN_10DE&DEV_" and is more than exactly that text.
bool IsNvidiaHardwareId(const wchar_t* firstHardwareId);

} // namespace tessaro
