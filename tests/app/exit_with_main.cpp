// A helper for the elevated-start tests: ends at once with the exit code
// given as its first argument (0 without one). Windowless, like the sleeper.
#include <windows.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    return static_cast<int>(std::wcstol(commandLine, nullptr, 10));
}
