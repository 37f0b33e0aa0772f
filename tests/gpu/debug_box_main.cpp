// Test program: two debug-mode refusals in one apply with the real message
// box, then a re-armed one. Prints a line before each check so the test can
// follow, and how many of the checks reported the refusal.
#include <cstdio>

#include "gpu_table.h"

int main() {
    int refused = 0;
    std::printf("first\n");
    std::fflush(stdout);
    refused += CheckDebugModeStatus(-217, "int __cdecl SetPstates20NvAPI(int,int,int,int)");
    std::printf("second\n");
    std::fflush(stdout);
    refused += CheckDebugModeStatus(-217, "int __cdecl clientClkVfPointOffset(int,int,int)");
    ArmDebugModeWarning(1);
    std::printf("rearmed\n");
    std::fflush(stdout);
    refused += CheckDebugModeStatus(-217, "int __cdecl clientClkVfPointOffset(int,int,int)");
    std::printf("done refused=%d\n", refused);
    std::fflush(stdout);
    return refused == 3 ? 0 : 1;
}
