// Writing a clock offset into a whole VF domain of 255 points on the virtual
// card: driver calls made and wall time, for the layer's walk and for the
// point-by-point walk (clientClkControl + clientClkVfPointOffset per point).
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "clocks.h"
#include "gpu_table.h"
#include "nvapi_binding.h"
#include "sim/state/vgpu_state.h"

namespace {

// Sets one key of the virtual card's state; on failure it prints the key with the error text and
// returns false.
bool Set(const std::string& key, const std::string& value) {
    std::string error;
    if (vgpu::SetKey(key, value, &error))
        return true;
    std::printf("machine key %s: %s\n", key.c_str(), error.c_str());
    return false;
}

bool OneDomainCard() {
    const char* keys[][2] = {
        {"gpus", "1"},
        {"gpu0.clocks.generation", "vf"},
        {"gpu0.vf.graphics.present", "1"},
        {"gpu0.vf.graphics.domain", "0"},
        {"gpu0.vf.graphics.offset_min_khz", "-1000000"},
        {"gpu0.vf.graphics.offset_max_khz", "1000000"},
        {"gpu0.vf.graphics.first", "0"},
        {"gpu0.vf.graphics.last", "254"},
        {"gpu0.vf.fill", "0 254 700000 1250000 600000 3000000"},
    };
    // Keys are set in order and the first failing one stops the set-up; first 0 and last 254 give
    // the 255 points the benchmark writes.
    for (auto& k : keys)
        if (!Set(k[0], k[1]))
            return false;
    return true;
}

// The literal walk: every point is looked at and written on its own.
void PointByPoint(int gpu, int domain, int offsetMHz) {
    int first = clientClkInfo(gpu, domain, 0, 6), last = clientClkInfo(gpu, domain, 0, 7);
    // Each point's current offset is read and only differing points are written, so a second walk
    // with the same offset makes reads but no writes.
    for (int point = last; point >= first; --point)
        if (clientClkControl(gpu, point) != offsetMHz)
            clientClkVfPointOffset(gpu, point, offsetMHz);
}

template <class Walk>
void Measure(const char* name, int offsetMHz, Walk walk) {
    // Driver calls are the difference of NvApiCallCount around the walk and time comes from
    // steady_clock, so only the walk itself is measured.
    uint64_t calls = NvApiCallCount();
    auto start = std::chrono::steady_clock::now();
    walk(offsetMHz);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("  %-36s offset %4d MHz: %5llu driver calls, %8.2f ms\n", name, offsetMHz,
                static_cast<unsigned long long>(NvApiCallCount() - calls), ms);
}

} // namespace

int main() {
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // The state file is named per process in the temp directory and deleted at the end, so
    // separate runs never share a card.
    std::wstring path = std::wstring(dir) + L"gpubench-" + std::to_wstring(GetCurrentProcessId()) + L".state";
    SetEnvironmentVariableW(L"VGPU_STATE", path.c_str());
    SetEnvironmentVariableW(L"VGPU_SCENARIOS", (path + L".none").c_str());
    vgpu::SetTimeRunning(false);
    int rc = 1;
    // InitializeNvAPI must report exactly one GPU, the card set up above.
    if (OneDomainCard() && InitializeNvAPI() == 1) {
        std::printf("Whole-domain VF offset, 255 points, virtual card:\n");
        auto layer = [](int mhz) { SetVfDomainOffset(0, 0, mhz); };
        auto literal = [](int mhz) { PointByPoint(0, 0, mhz); };
        // Each walk runs twice with one offset: the first pass changes the points, the second
        // finds them already set. The point walk uses 150 so its first pass differs from the 100
        // the layer walk left.
        Measure("layer walk, every point changes", 100, layer);
        Measure("layer walk, nothing changes", 100, layer);
        Measure("point by point, every point changes", 150, literal);
        Measure("point by point, nothing changes", 150, literal);
        rc = 0;
    } else {
        std::printf("the virtual card's nvapi64.dll is not installed in the system directory\n");
    }
    ShutdownNvAPI();
    DeleteFileW(path.c_str());
    return rc;
}
