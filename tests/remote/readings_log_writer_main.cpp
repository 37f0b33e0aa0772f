// Test helper: writes readings-log rows into the file it is given as fast as
// it can, until something ends the process.
#include "readings_log.h"

#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 2) return 2;
    ReadingsLog log;
    std::wstring error;
    if (!log.Start(args[1], &error)) return 1;
    const auto read = [](int gpu, int32_t values[readingslog::kReadingCount]) {
        for (int i = 0; i < readingslog::kReadingCount; ++i) values[i] = gpu * 100000 + i * 1111;
    };
    for (;;)
        if (!log.WriteTick(ReadingsLog::Now(), 4, read, &error)) return 1;
}
