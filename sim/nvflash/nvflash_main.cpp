// nvflash stand-in: reads a virtual card's video BIOS from the machine state
// into a file and writes a log, for the command line the BIOS saver uses.
// Exit code 0 on success, 1 on any failure (then no image is written).
#include "flash_args.h"
#include "flash_log.h"
#include "vgpu_state.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool WriteWholeFile(const std::wstring& path, const void* data, size_t length)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr) &&
                    written == length;
    CloseHandle(file);
    if (!ok)
        DeleteFileW(path.c_str());
    return ok;
}

std::string Narrow(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

void WriteLog(const std::wstring& path, const std::string& text)
{
    if (!path.empty())
        WriteWholeFile(path, text.data(), text.size());
}

// Tests make the read take time, to watch the caller wait:
//   NVFLASH_STANDIN_DELAY_MS=N     sleep N ms first;
//   NVFLASH_STANDIN_GO_FILE=PATH   wait (up to two minutes) until PATH exists.
void SimulateReadTime()
{
    if (const char* delay = std::getenv("NVFLASH_STANDIN_DELAY_MS"))
        Sleep(static_cast<DWORD>(std::strtoul(delay, nullptr, 10)));
    if (const char* go = std::getenv("NVFLASH_STANDIN_GO_FILE")) {
        for (int i = 0; i < 1200 && GetFileAttributesA(go) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(100);
    }
}

} // namespace

int main()
{
    nvflash::FlashArgs args;
    std::string error;
    if (!nvflash::ParseFlashArgs(GetCommandLineW(), &args, &error)) {
        // Without a parsed --log there is nowhere to write but the console.
        fprintf(stderr, "nvflash: %s\n", error.c_str());
        return 1;
    }
    SimulateReadTime();
    const int count = vgpu::GpuCount();
    vgpu::BiosInfo bios;
    std::vector<uint8_t> rom;
    if (args.index < 0 || args.index >= count || !vgpu::ReadBios(args.index, &bios, &rom)) {
        WriteLog(args.log, nvflash::NoCardLog(args.index, count));
        return 1;
    }
    if (!WriteWholeFile(args.image, rom.data(), rom.size())) {
        WriteLog(args.log, nvflash::ErrorLog("cannot write " + Narrow(args.image)));
        return 1;
    }
    WriteLog(args.log, nvflash::SavedLog(args.index, bios.eeprom, bios.sizeBytes, Narrow(args.image)));
    return 0;
}
