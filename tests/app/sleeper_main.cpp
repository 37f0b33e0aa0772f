// A helper process for the process-utility tests: waits a minute at most, so
// it never outlives a failed test for long. A windowless GUI program: a
// console one would bring a console host that can outlive it and hold the
// test's output open.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Sleep(60000);
    return 0;
}
