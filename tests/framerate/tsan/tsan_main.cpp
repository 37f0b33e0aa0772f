// The monitor race under ThreadSanitizer: a data race ends the run with its
// report; a torn set of readings is printed and fails.
#include <cstdio>

#include "monitor_stress.h"

int main() {
    const std::string failure = RunMonitorStress(3000);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    std::puts("3000 whole sets taken while the lists were resized");
    return 0;
}
