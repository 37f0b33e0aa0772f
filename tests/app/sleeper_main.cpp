// A helper process for the process-utility tests: waits a minute at most, so
// it never outlives a failed test for long.
#include <windows.h>

int main()
{
    Sleep(60000);
    return 0;
}
