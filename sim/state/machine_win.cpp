// The shared machine: a memory-mapped state file and its named mutex, opened
// once per process and kept until the process (or DLL) goes away.
#include <windows.h>

#include <cctype>
#include <cstring>
#include <cwctype>
#include <memory>
#include <mutex>

#include "physics.h"
#include "rom.h"
#include "scenario.h"
#include "state_keys.h"
#include "state_log.h"
#include "vgpu_state.h"

namespace vgpu {
namespace {

std::wstring EnvVar(const wchar_t* name)
{
    wchar_t buffer[1024];
    DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
    // An unset variable or one of 1024 or more characters both come back empty.
    if (n == 0 || n >= 1024) return {};
    return std::wstring(buffer, n);
}

std::wstring ModuleFolder()
{
    HMODULE module = nullptr;
    // Finds the module holding this code without adding a reference, so the default scenario
    // folder sits next to it.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ModuleFolder), &module);
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
    // A path that does not fit falls back to the current folder.
    if (n == 0 || n >= MAX_PATH) return L".";
    std::wstring p(path, n);
    size_t slash = p.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : p.substr(0, slash);
}

std::wstring DefaultStatePath()
{
    std::wstring data = EnvVar(L"ProgramData");
    if (data.empty()) data = L"C:\\ProgramData";
    std::wstring folder = data + L"\\VirtualGpu";
    // The result is ignored; the folder may already exist.
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\machine.state";
}

std::string Narrow(const std::wstring& w)
{
    std::string out;
    // Each character above 127 becomes '?'; used for messages and file names.
    for (wchar_t c : w) out += c < 128 ? char(c) : '?';
    return out;
}

std::wstring Widen(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

bool ReadWholeFile(const std::wstring& path, std::string* text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    // Files of 1 MiB or more are refused.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart < (1 << 20);
    if (ok) {
        text->resize(size_t(size.QuadPart));
        DWORD got = 0;
        // An empty file succeeds without a read.
        ok = text->empty() || (ReadFile(file, &(*text)[0], DWORD(text->size()), &got, nullptr) &&
                               got == text->size());
    }
    CloseHandle(file);
    return ok;
}

std::wstring ScenarioFolder()
{
    std::wstring env = EnvVar(L"VGPU_SCENARIOS");
    return env.empty() ? ModuleFolder() + L"\\scenarios" : env;
}

bool ValidName(const std::string& name)
{
    // Only 1..60 letters, digits, '-' or '_', so a name cannot leave the scenario folder.
    if (name.empty() || name.size() > 60) return false;
    for (char c : name)
        if (!(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

// Fills `scratch` from the named scenario file; nothing shared is touched.
bool BuildScenario(const std::string& name, State& scratch, std::string* error)
{
    if (!ValidName(name)) {
        if (error) *error = "bad scenario name '" + name + "'";
        return false;
    }
    std::wstring path = ScenarioFolder() + L"\\" + Widen(name) + L".scenario";
    std::string text;
    if (!ReadWholeFile(path, &text)) {
        if (error) *error = "no scenario " + Narrow(path);
        return false;
    }
    std::string why, expanded;
    // Included parts are .part files in the same folder, checked by the same name rule.
    auto loadPart = [](const std::string& part, std::string* partText) {
        return ValidName(part) && ReadWholeFile(ScenarioFolder() + L"\\" + Widen(part) + L".part", partText);
    };
    // Includes are expanded before any text is applied; either failure is reported with the
    // scenario's file name in front.
    if (!ExpandIncludes(text, loadPart, &expanded, &why) ||
        !ApplyScenarioText(scratch, name, expanded, &why)) {
        if (error) *error = name + ".scenario " + why;
        return false;
    }
    return true;
}

// Everything but the header and the two logs, which outlive a scenario.
void ReplaceMachine(State& target, const State& source)
{
    // Copies the byte range [from, to) at the same offset in both structs.
    auto copy = [&](size_t from, size_t to) {
        std::memcpy(reinterpret_cast<char*>(&target) + from,
                    reinterpret_cast<const char*>(&source) + from, to - from);
    };
    // The two ranges skip the header and the two logs, which sit between the cards and fvsdkBlock;
    // this depends on the field order in State.
    copy(sizeof(Header), offsetof(State, callLog));
    copy(offsetof(State, fvsdkBlock), sizeof(State));
    // Reset so the next CatchUp does not step the new machine over the time spent building it.
    target.anchorTickMs = GetTickCount64();
}

class SharedMachine {
public:
    ~SharedMachine()
    {
        if (view_) UnmapViewOfFile(view_);
        if (mapping_) CloseHandle(mapping_);
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
        if (mutex_) CloseHandle(mutex_);
    }

    // Opens at most once per process: a success returns at once on later calls, a failure is not
    // retried.
    bool Open()
    {
        std::lock_guard<std::mutex> guard(openLock_);
        if (view_) return true;
        if (tried_) return false;
        tried_ = true;
        path_ = EnvVar(L"VGPU_STATE");
        if (path_.empty()) path_ = DefaultStatePath();
        wchar_t full[MAX_PATH];
        // The full path makes relative and absolute spellings of one file name the same mutex.
        DWORD n = GetFullPathNameW(path_.c_str(), MAX_PATH, full, nullptr);
        if (n > 0 && n < MAX_PATH) path_ = full;

        // One mutex per state file, named after the path.
        uint32_t hash = 2166136261u;
        // FNV-1a over the lower-cased path, so C:\X and c:\x share one mutex.
        for (wchar_t c : path_) hash = (hash ^ uint32_t(towlower(c))) * 16777619u;
        wchar_t name[64];
        swprintf(name, 64, L"VirtualGpuMachine-%08X", hash);
        mutex_ = CreateMutexW(nullptr, FALSE, name);
        if (!mutex_) return false;
        // The file is mapped under the mutex, so only one process creates or rebuilds it.
        if (!Acquire()) return false;
        bool ok = MapFile();
        ReleaseMutex(mutex_);
        return ok;
    }

    bool Acquire()
    {
        // Waits up to 30 s; WAIT_ABANDONED, left by a process that ended while holding the mutex,
        // still counts as owned.
        DWORD r = WaitForSingleObject(mutex_, 30000);
        return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    void Release() { ReleaseMutex(mutex_); }
    State* state() const { return static_cast<State*>(view_); }
    const std::wstring& path() const { return path_; }

private:
    // Under the mutex: maps the file, replacing one of another layout.
    bool MapFile()
    {
        file_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) return false;
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file_, &size)) return false;
        // Any size other than exactly sizeof(State) marks a new or foreign file; it is grown or
        // cut to that size and rebuilt.
        bool fresh = size.QuadPart != LONGLONG(sizeof(State));
        if (fresh) {
            LARGE_INTEGER want;
            want.QuadPart = sizeof(State);
            if (!SetFilePointerEx(file_, want, nullptr, FILE_BEGIN) || !SetEndOfFile(file_))
                return false;
        }
        mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READWRITE, 0, 0, nullptr);
        if (!mapping_) return false;
        view_ = MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(State));
        if (!view_) return false;
        State& s = *state();
        // A rebuild zeroes the view, writes the header and ResetState's values, then lays the
        // "default" scenario on top if it builds; otherwise ResetState's values stay.
        if (fresh || s.header.magic != kStateMagic || s.header.layout != kStateLayout ||
            s.header.totalBytes != sizeof(State)) {
            std::memset(view_, 0, sizeof(State));
            s.header = Header{kStateMagic, kStateLayout, sizeof(State)};
            ResetState(s);
            // On the heap because State holds two logs of 2048 entries of over 500 bytes each,
            // over 1 MB apiece.
            std::unique_ptr<State> scratch(new State);
            scratch->header = s.header;
            if (BuildScenario("default", *scratch, nullptr)) ReplaceMachine(s, *scratch);
            s.anchorTickMs = GetTickCount64();
        }
        return true;
    }

    std::mutex openLock_;
    bool tried_ = false;
    std::wstring path_;
    HANDLE mutex_ = nullptr;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    void* view_ = nullptr;
};

SharedMachine& Machine()
{
    // A function-local static: built on first use, destroyed at process exit or DLL unload, which
    // closes the view and handles.
    static SharedMachine machine;
    return machine;
}

// Brings simulated time up to date under the lock.
void CatchUp(State& s)
{
    uint64_t tick = GetTickCount64();
    // Time advances only while running and only if the tick moved forward; the anchor moves in any
    // case, so paused time is never stepped later.
    if (s.timeRunning && tick > s.anchorTickMs) StepMachine(s, tick - s.anchorTickMs);
    s.anchorTickMs = tick;
}

} // namespace

MachineLock::MachineLock()
{
    SharedMachine& m = Machine();
    // If opening or acquiring fails, state_ stays null and the destructor releases nothing.
    if (!m.Open() || !m.Acquire()) return;
    state_ = m.state();
    // Every lock first brings simulated time up to now, so each reader sees current values.
    CatchUp(*state_);
}

MachineLock::~MachineLock()
{
    if (state_) Machine().Release();
}

void* MachineLock::i2cBlock(int gpu) const
{
    if (!state_ || gpu < 0 || gpu >= kMaxGpus) return nullptr;
    return state_->i2cBlocks[gpu];
}

void* MachineLock::fvsdkBlock() const
{
    return state_ ? state_->fvsdkBlock : nullptr;
}

std::wstring StatePath()
{
    // path_ is set before the mutex is created, so the resolved path is returned even when a later
    // step of Open failed.
    Machine().Open();
    return Machine().path();
}

bool LoadScenario(const std::string& name, std::string* error)
{
    // The scenario is built outside the lock: a bad one leaves the shared machine untouched, and
    // the lock is held only for the copy.
    std::unique_ptr<State> scratch(new State);
    std::memset(static_cast<void*>(scratch.get()), 0, sizeof(State));
    if (!BuildScenario(name, *scratch, error)) return false;
    MachineLock lock;
    if (!lock.ok()) {
        if (error) *error = "cannot open the machine state " + Narrow(StatePath());
        return false;
    }
    ReplaceMachine(lock.state(), *scratch);
    return true;
}

bool ReloadScenario(std::string* error)
{
    std::string name;
    {
        MachineLock lock;
        if (!lock.ok()) {
            if (error) *error = "cannot open the machine state";
            return false;
        }
        // strnlen because the name may fill all 64 bytes with no terminator.
        name.assign(lock.state().scenario, strnlen(lock.state().scenario, sizeof lock.state().scenario));
    }
    // A machine with no recorded scenario reloads "default".
    return LoadScenario(name.empty() ? "default" : name, error);
}

std::vector<std::string> ScenarioNames()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((ScenarioFolder() + L"\\*.scenario").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string file = Narrow(data.cFileName);
        // Drops the 9 characters of ".scenario".
        names.push_back(file.substr(0, file.size() - 9));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

bool SetKey(const std::string& key, const std::string& value, std::string* error)
{
    MachineLock lock;
    if (!lock.ok()) {
        if (error) *error = "cannot open the machine state";
        return false;
    }
    if (!ApplyStateKey(lock.state(), key, value, error)) return false;
    // Settled before the lock is released, so no reader sees the key changed but the machine
    // unsettled.
    SettleAll(lock.state());
    return true;
}

bool GetKey(const std::string& key, std::string* value)
{
    MachineLock lock;
    return lock.ok() && ReadStateKey(lock.state(), key, value);
}

std::string DumpKeys()
{
    MachineLock lock;
    return lock.ok() ? DumpState(lock.state()) : std::string();
}

void Mark()
{
    MachineLock lock;
    if (!lock.ok()) return;
    // Both marks move to the next sequence, so LogSinceMark shows only entries written after this
    // call.
    lock.state().callLog.mark = lock.state().callLog.next;
    lock.state().i2cLog.mark = lock.state().i2cLog.next;
}

std::vector<std::string> LogSinceMark(LogKind kind)
{
    MachineLock lock;
    if (!lock.ok()) return {};
    return LogLines(kind == LogKind::kCalls ? lock.state().callLog : lock.state().i2cLog);
}

void LogCall(LogKind kind, const std::string& text)
{
    MachineLock lock;
    if (!lock.ok()) return;
    State& s = lock.state();
    // Entries are stamped with simulated time, not wall time.
    AppendLog(kind == LogKind::kCalls ? s.callLog : s.i2cLog, s.nowMs, text);
}

bool SetTimeRunning(bool running)
{
    MachineLock lock;
    if (!lock.ok()) return false;
    lock.state().timeRunning = running ? 1 : 0;
    return true;
}

bool AdvanceTime(uint64_t ms)
{
    MachineLock lock;
    if (!lock.ok()) return false;
    // Steps even while time is stopped; the constructor's CatchUp has already run.
    StepMachine(lock.state(), ms);
    return true;
}

uint64_t NowMs()
{
    MachineLock lock;
    return lock.ok() ? lock.state().nowMs : 0;
}

int GpuCount()
{
    MachineLock lock;
    return lock.ok() ? int(lock.state().gpuCount) : 0;
}

bool ReadGpu(int gpu, GpuReadings* out)
{
    MachineLock lock;
    if (!lock.ok() || gpu < 0 || uint32_t(gpu) >= lock.state().gpuCount || !out) return false;
    const Gpu& g = lock.state().gpus[gpu];
    *out = GpuReadings{};
    // kHz to MHz, truncating: 1837500 kHz gives 1837.
    out->graphicsClockMHz = g.currentKHz[0] / 1000;
    out->memoryClockMHz = g.currentKHz[1] / 1000;
    // Q8: 16640 / 256 gives 65.0 °C.
    out->temperatureC = g.tempQ8 / 256.0;
    out->usagePercent = g.usage[0];
    out->coreVoltageMV = g.coreVoltageUV / 1000;
    out->fanCount = g.fanCount;
    for (uint32_t f = 0; f < g.fanCount && f < uint32_t(kMaxFans); ++f) {
        out->fanDutyPercent[f] = g.fans[f].duty;
        out->fanRpm[f] = g.fans[f].rpm;
    }
    // Drawn power is in 1/1000 % of the default: 85000 Pcm of 250000 mW gives 85000 * 250000 /
    // 100000 = 212500 mW, so 212.5 W; only the first channel is read, and 0 when there is none.
    out->boardPowerW = g.powerChannelCount
                           ? double(g.powerDrawnPcm[0]) * g.powerDefaultMw / 100000.0 / 1000.0
                           : 0.0;
    return true;
}

bool ReadBios(int gpu, BiosInfo* info, std::vector<uint8_t>* rom)
{
    Bios bios;
    {
        MachineLock lock;
        if (!lock.ok() || gpu < 0 || uint32_t(gpu) >= lock.state().gpuCount) return false;
        // The BIOS fields are copied under the lock and the ROM built after its release, so
        // BuildRom never holds the machine.
        bios = lock.state().gpus[gpu].bios;
    }
    if (info) {
        info->partNumber.assign(bios.partNumber, strnlen(bios.partNumber, sizeof bios.partNumber));
        info->eeprom.assign(bios.eeprom, strnlen(bios.eeprom, sizeof bios.eeprom));
        info->sizeBytes = bios.sizeBytes;
    }
    if (rom) *rom = BuildRom(bios);
    return true;
}

} // namespace vgpu
