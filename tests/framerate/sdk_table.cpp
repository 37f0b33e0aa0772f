/*
 * Implements the test support: it builds machine samples and owns the FakeMachine and SDK as
 * function-local statics created on first use. Table wraps each SDK call in a lambda that captures
 * nothing, so it converts to the plain function pointers FvFunctions holds. The SDK reads through
 * Machine().Sample, so each snapshot moves the clock one second. The fetch wrapper counts calls
 * and can replace the answer of a second-step fetch with secondFetchStatus.
 */
#include "sdk_table.h"

namespace sdktest {

std::atomic<int> secondFetchStatus{0};
std::atomic<int> fetchCalls{0};

vgpu::fvsdk::MachineSample MakeMachine(int gpus, int fans, double fps, int gameGpu) {
    vgpu::fvsdk::MachineSample m;
    m.nowMs = 1000000;
    // Reset sets default settings before the game's fps and GPU are overwritten.
    vgpu::fvsdk::Reset(&m.settings);
    m.settings.games[0].fps = fps;
    m.settings.games[0].gpu = gameGpu;
    m.gpuCount = gpus;
    for (int g = 0; g < gpus; ++g) {
        vgpu::fvsdk::GpuSample& s = m.gpus[g];
        s.graphicsMHz = 1500 + 100 * g;
        s.memoryMHz = 7000 + g;
        s.temperatureC = 50.7 + g;
        s.usagePercent = 40 + g;
        s.coreVoltageMV = 900 + g;
        s.boardPowerW = 150.9 + 10 * g;
        s.powerPercent = 60 + g;
        s.memoryUsagePercent = 20 + g;
        s.fanCount = fans;
        for (int f = 0; f < fans; ++f) s.fanRpm[f] = 1000 + 100 * g + 10 * f;
    }
    return m;
}

FakeMachine& Machine() {
    static FakeMachine machine;
    return machine;
}

vgpu::fvsdk::Sdk& TheSdk() {
    // The sampler goes through Machine(), so every Sdk snapshot comes from the machine the test
    // set last.
    static vgpu::fvsdk::Sdk sdk([](vgpu::fvsdk::MachineSample* out) { return Machine().Sample(out); });
    return sdk;
}

FvFunctions Table() {
    FvFunctions f{};
    f.getVersion = [](uint32_t* v) { return TheSdk().GetVersion(v); };
    f.openSession = [](fv::Session* s) { return TheSdk().OpenSession(s); };
    f.closeSession = [](fv::Session s) { return TheSdk().CloseSession(s); };
    f.subscribe = [](fv::Session s, const uint32_t* ids, uint32_t n) { return TheSdk().Subscribe(s, ids, n); };
    f.unsubscribe = [](fv::Session s) { return TheSdk().Unsubscribe(s); };
    f.poll = [](fv::Session s) { return TheSdk().Poll(s); };
    f.fetch = [](fv::Session s, fv::FetchEntry* e, uint32_t n) {
        ++fetchCalls;
        // A call counts as a second step when its first entry has a buffer; a null array or a zero
        // count is never one.
        const bool second = e && n && e[0].buffer;
        // The real fetch always runs, so buffers and counts are filled even when the status is
        // forced.
        const int status = TheSdk().Fetch(s, e, n);
        const int forced = secondFetchStatus.load();
        // A forced status of 0 passes the SDK's own answer through.
        return second && forced ? forced : status;
    };
    f.getMetricCount = [](uint32_t* n) { return TheSdk().GetMetricCount(n); };
    f.getMetricInfo = [](uint32_t i, fv::MetricInfo* info) { return TheSdk().GetMetricInfo(i, info); };
    f.getAdapterCount = [](uint32_t* n) { return TheSdk().GetAdapterCount(n); };
    f.getStatusText = [](int st, char* t, uint32_t c) { return vgpu::fvsdk::Sdk::GetStatusText(st, t, c); };
    f.setPollInterval = [](fv::Session s, uint32_t ms) { return TheSdk().SetPollInterval(s, ms); };
    f.getPollInterval = [](fv::Session s, uint32_t* ms) { return TheSdk().GetPollInterval(s, ms); };
    f.pause = [](fv::Session s) { return TheSdk().Pause(s); };
    f.resume = [](fv::Session s) { return TheSdk().Resume(s); };
    f.getSubscription = [](fv::Session s, uint32_t* ids, uint32_t* n) { return TheSdk().GetSubscription(s, ids, n); };
    return f;
}

} // namespace sdktest
