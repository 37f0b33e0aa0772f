// gpuinfo [/G<n>] [setting value...]
//   without a setting: prints every GPU (or GPU n, 1-based)
//   with a setting:    applies it to GPU n (default 1); see Usage()
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "gpu_table.h"
#include "gpuinfo.h"

namespace {

void Usage() {
    std::puts(
        "usage: gpuinfo [/G<n>]                      print every GPU, or GPU n (1-based)\n"
        "       gpuinfo [/G<n>] <setting> <value>    apply one setting to GPU n (default 1)\n"
        "settings:\n"
        "  core-offset <MHz>     graphics clock offset (VF curve or P-states 2.0)\n"
        "  mem-offset <MHz>      memory clock offset\n"
        "  boost <percent>       voltage boost\n"
        "  overvolt <mV>         P-states 2.0 over-voltage\n"
        "  power <percent>       power target\n"
        "  temp <C>              temperature target\n"
        "  priority <0|1>        temperature target priority\n"
        "  frl <fps>             driver-wide frame-rate limit, 0 = none\n"
        "  fan <id> <percent|auto>    fixed duty or automatic control\n"
        "  fanstop <id> <0|1>    whether the fan may stand still\n"
        "  fancurve <policy> <t1> <d1> <r1> <t2> <d2> <r2> <t3> <d3> <r3>");
}

// "/G<n>" gives index n - 1; -1 when the argument is no GPU switch.
int GpuSwitch(const wchar_t* arg) {
    // Accepts / or - followed by G or g: "/G2" gives 1, while "/G0", "/G" (no digits, so n is 0),
    // "/G9x" and any n above kMaxGpus give -1.
    if ((arg[0] != L'/' && arg[0] != L'-') || (arg[1] != L'G' && arg[1] != L'g'))
        return -1;
    wchar_t* end = nullptr;
    long n = std::wcstol(arg + 2, &end, 10);
    return (end && *end == 0 && n >= 1 && n <= kMaxGpus) ? static_cast<int>(n - 1) : -1;
}

// A console tool tells of the debug-mode refusal on its console.
void PrintDebugModeWarning(const wchar_t* text, const wchar_t* caption) {
    std::printf("%s: %s", Narrow(caption).c_str(), Narrow(text).c_str());
}

void PrintWhyNoGpus() {
    // Three cases are told apart: the library not loaded, a recorded start-up failure, or a driver
    // that lists no GPUs.
    if (!IsNvAPILoaded()) {
        std::puts("nvapi64.dll was not found in the system directory (no NVIDIA display driver)");
        return;
    }
    NvFailure f = LastNvFailure();
    if (f.signature)
        std::printf("the driver failed to start (status %d)\n", f.status);
    else
        std::puts("the driver lists no GPUs");
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    int gpu = -1;
    int first = 1;
    // Help is handled before NvAPI is loaded, so it works without a driver.
    if (argc > 1 && (std::wcscmp(argv[1], L"/?") == 0 || std::wcscmp(argv[1], L"--help") == 0)) {
        Usage();
        return 0;
    }
    if (argc > 1 && GpuSwitch(argv[1]) >= 0) {
        gpu = GpuSwitch(argv[1]);
        first = 2;
    }

    // The console handler is installed before InitializeNvAPI, so any debug-mode warning from then
    // on goes to the console.
    SetDebugModeBox(&PrintDebugModeWarning);
    uint32_t count = InitializeNvAPI();
    // Driver facts and the GPU count print in both modes, before any setting is applied.
    PrintDriver();
    std::printf("GPUs: %u\n", count);
    if (count == 0)
        PrintWhyNoGpus();
    int rc = 0;
    if (first < argc) {
        // Without /G the setting goes to GPU 0; ApplySetting checks the index against the count
        // itself.
        rc = ApplySetting(gpu < 0 ? 0 : gpu, argc - first, argv + first);
        if (rc == 2)
            Usage();
    } else if (gpu >= 0) {
        // An explicit /G beyond the detected count is reported and the exit code is 1.
        if (static_cast<uint32_t>(gpu) >= count) {
            std::printf("no GPU %d\n", gpu + 1);
            rc = 1;
        } else {
            PrintGpu(gpu);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i)
            PrintGpu(static_cast<int>(i));
    }
    ShutdownNvAPI();
    std::fflush(stdout);
    return rc;
}
