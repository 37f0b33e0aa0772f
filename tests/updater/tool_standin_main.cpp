// Stands in for another graphics-card tool (built under the names of the
// tools Halvex looks for): a windowless program that waits until it is ended,
// two minutes at most so it never outlives a failed test for long.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    Sleep(120000);
    return 0;
}
