// The GPU handle table, status checking and the debug-mode warning.
#include "gpu_table.h"

#include "nv_records_info.h"
#include "nv_status_text.h"
#include "program_log.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

using gpurec::NvStatus;

namespace {

// Filled by InitializeNvAPI in enumeration order, ordinary GPUs first and then the TCC list, so
// TCC GPUs take the indices after the others. Only the first g_count entries are meaningful, and
// both start and shutdown reset every slot to null.
NvPhysicalGpuHandle g_handles[kMaxGpus];
uint32_t g_count = 0;
// Bumped on every InitializeNvAPI and ShutdownNvAPI, even when start fails. A caller that holds a
// GPU index can compare GetGpuTableGeneration to learn that the table was rebuilt underneath it.
std::atomic<uint32_t> g_generation{0};
bool g_driverStarted = false;   // NvAPI_Initialize succeeded: NvAPI_Unload is owed

// Starts set: the first refusal of a run is shown.
std::atomic<bool> g_debugWarningArmed{true};

void ShowDebugModeBox(const wchar_t* text, const wchar_t* caption) {
    MessageBoxW(nullptr, text, caption, MB_OK | MB_ICONWARNING);
}
// Atomic so that SetDebugModeBox can replace the display while another thread is calling through
// it in CheckDebugModeStatus.
std::atomic<DebugModeBoxFn> g_debugBox{&ShowDebugModeBox};

// Per thread, so one thread's failure cannot overwrite another's before it reads LastNvFailure.
thread_local NvFailure t_lastFailure{0, nullptr};

// A failed enumeration is logged under InitializeNvAPI's name and adds nothing. Handles already
// taken from an earlier enumeration stay in place.
void AppendEnumeration(uint32_t id) {
    NvPhysicalGpuHandle list[gpurec::kMaxEnumGpus] = {};
    uint32_t found = 0;
    NvStatus status = NvApiCall(id, static_cast<NvPhysicalGpuHandle*>(list), &found);
    if (CheckNvStatus(status, "unsigned int __cdecl InitializeNvAPI(void)") != 0)
        return;
    // The driver's count is clamped to the buffer. The loop also stops once the table is full and
    // skips null entries, so g_count counts only non-null handles.
    if (found > gpurec::kMaxEnumGpus)
        found = gpurec::kMaxEnumGpus;
    for (uint32_t i = 0; i < found && g_count < kMaxGpus; ++i)
        if (list[i])
            g_handles[g_count++] = list[i];
}

} // namespace

const wchar_t kDebugModeCaption[] = L"NVIDIA Control Panel - Debug Mode";
const wchar_t kDebugModeText[] =
    L"GPU is in \"Debug Mode\", overclock(OC) is NOT allowed.\nTo exit the \"Debug Mode\", please uncheck the "
    L"option in\n\n NVIDIA Control Panel -> Help -> Debug Mode\n";

// Returns 0 when the library does not load, when the driver refuses to start, or when no GPU is
// found. Clearing the table first means a failed restart leaves none of the old handles.
uint32_t InitializeNvAPI() {
    for (auto& h : g_handles)
        h = nullptr;
    g_count = 0;
    ++g_generation;
    if (!LoadNvAPI()) {
        diag::LogLine("driver", "nvapi64.dll could not be loaded from the system directory");
        return 0;
    }
    if (CheckNvStatus(NvApiCall(nvid::kInitialize), "unsigned int __cdecl InitializeNvAPI(void)") != 0)
        return 0;
    // Set before enumerating, so Shutdown still unloads the driver when both enumerations fail.
    g_driverStarted = true;
    AppendEnumeration(nvid::kEnumPhysicalGPUs);
    AppendEnumeration(nvid::kEnumTCCPhysicalGPUs);
    diag::LogLine("driver", "started, %u GPU(s)", g_count);
    return g_count;
}

void ShutdownNvAPI() {
    for (auto& h : g_handles)
        h = nullptr;
    g_count = 0;
    ++g_generation;
    if (g_driverStarted)
        NvApiCall(nvid::kUnload);   // the driver ends what it runs for us (an overclock scan, say)
    // Cleared so that a second shutdown does not unload again. UnloadNvAPI runs whether or not the
    // driver was started.
    g_driverStarted = false;
    UnloadNvAPI();
}

uint32_t GetGpuCount() { return g_count; }

uint32_t GetGpuTableGeneration() { return g_generation; }

NvPhysicalGpuHandle GetGpuHandle(int gpu) {
    if (gpu < 0 || static_cast<uint32_t>(gpu) >= g_count)
        return nullptr;
    return g_handles[gpu];
}

int CheckNvStatus(NvStatus status, const char* signature) {
    return CheckNvStatus(status, signature, "driver", nullptr);
}

// Returns 0 for success and 1 otherwise, after recording the failure for this thread and logging
// it. With both a meaning M and a subject S, the detail reads "M; S", cut to 159 characters. With
// only one of them, the detail is that one; with neither, it is empty.
int CheckNvStatus(NvStatus status, const char* signature, const char* category, const char* subject) {
    if (status == gpurec::kNvOk)
        return 0;
    t_lastFailure = NvFailure{status, signature};
    char name[96];
    gpurec::WrapperName(signature, name, sizeof name);
    const char* meaning = gpurec::NvStatusMeaning(status);
    char detail[160];
    if (subject && meaning)
        std::snprintf(detail, sizeof detail, "%s; %s", meaning, subject);
    else
        std::snprintf(detail, sizeof detail, "%s", subject ? subject : meaning ? meaning : "");
    diag::ProcessLog().WriteFailure(category, name, status, detail);
    return 1;
}

NvFailure LastNvFailure() { return t_lastFailure; }

void ClearLastNvFailure() { t_lastFailure = NvFailure{0, nullptr}; }

// Returns 1 only for the debug-mode status. Every other status, failures included, gives 0, so
// callers go on to CheckNvStatus.
int CheckDebugModeStatus(NvStatus status, const char* /*signature*/) {
    if (status != gpurec::kNvDebugMode)
        return 0;
    // exchange: the clock-offset worker and the main thread may both be
    // refused at once, and the user is told once.
    if (g_debugWarningArmed.exchange(false))
        g_debugBox.load()(kDebugModeText, kDebugModeCaption);
    return 1;
}

// Nonzero re-arms the warning so that the next refusal shows it again; zero silences it.
void ArmDebugModeWarning(int flag) { g_debugWarningArmed.store(flag != 0); }

// A null function restores the default message box.
void SetDebugModeBox(DebugModeBoxFn box) { g_debugBox.store(box ? box : &ShowDebugModeBox); }
