// vgpuctl: the control tool of the virtual card. Loads scenarios, reads and
// sets machine keys, shows the logs of driver set calls and I2C transfers,
// sets faults and drives simulated time. Output is one value or key=value
// lines, for tests to parse; errors go to stderr with exit code 1.
#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vgpu_state.h"

namespace {

// Printed to stdout for help, and to stderr with exit code 2 when no command or an unknown form of
// a command is given.
const char kUsage[] =
    "usage: vgpuctl COMMAND\n"
    "  scenario NAME            load a scenario (the whole machine is replaced)\n"
    "  reset                    load the current scenario again\n"
    "  scenarios                list the scenarios\n"
    "  get KEY | set KEY VALUE  read or change one key\n"
    "  dump                     every key=value of the machine\n"
    "  mark                     start a new window for the logs\n"
    "  log calls | log i2c      driver set calls or I2C transfers since the mark\n"
    "  fault i2c nth N          the Nth I2C transfer from now fails (once)\n"
    "  fault i2c address ADDR   every transfer to ADDR (8-bit form, e.g. 0x92) fails\n"
    "  fault i2c off            no I2C faults\n"
    "  fault status ID STATUS   interface ID (hex) answers STATUS; 'off' clears\n"
    "  fault loader corrupt GPU the update loader's next answer is corrupted\n"
    "  fault loader silent GPU [0|1]  the update loader stops (or resumes) answering\n"
    "  time run | time freeze | time advance MS | time\n"
    "  path                     the machine state file\n"
    "  install | remove         copy the simulated DLLs into (or out of) the system folder\n";

// Every error path ends here with one prefixed line on stderr and exit code 1, which callers
// return directly as the process status.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "vgpuctl: %s\n", message.c_str());
    return 1;
}

// Sets one machine key and turns the outcome into an exit status; the error text comes from
// SetKey.
int Set(const std::string& key, const std::string& value)
{
    std::string error;
    return vgpu::SetKey(key, value, &error) ? 0 : Fail(error);
}

// Returns the folder of the running executable without its trailing separator, or "." if the path
// has no separator.
std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    size_t slash = p.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : p.substr(0, slash);
}

// Copies the two simulated DLLs from vgpuctl's folder into the system folder, or deletes them from
// it. On install, a DLL missing beside vgpuctl is skipped, but a failed copy stops at once;
// install succeeds only if at least one DLL was copied.
int Install(bool install)
{
    wchar_t system[MAX_PATH];
    UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // Zero means the call failed, and MAX_PATH or more means the buffer was too small.
    if (n == 0 || n >= MAX_PATH) return Fail("no system folder");
    int copied = 0;
    for (const wchar_t* dll : {L"nvapi64.dll", L"FvSDK_x64.dll"}) {
        std::wstring from = OwnFolder() + L"\\" + dll, to = std::wstring(system) + L"\\" + dll;
        if (!install) {
            // Deletion results are ignored, so remove returns 0 even when the files were never
            // installed.
            DeleteFileW(to.c_str());
            continue;
        }
        if (GetFileAttributesW(from.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) return Fail("cannot copy into the system folder");
        ++copied;
    }
    if (install && copied == 0) return Fail("no simulated DLL beside vgpuctl");
    return 0;
}

// Maps each fault form onto one or two fault.* or gpuN.loader.* keys. Any form that fits none of
// them, including one with the wrong argument count, falls through to the error.
int Fault(const std::vector<std::string>& a)
{
    if (a.size() >= 3 && a[1] == "i2c") {
        if (a[2] == "off") {
            int r = Set("fault.i2c.nth", "0");
            // Clears nth first; if that fails, its status is returned and the address key is left
            // untouched.
            return r ? r : Set("fault.i2c.address", "0");
        }
        if (a.size() == 4 && a[2] == "nth") return Set("fault.i2c.nth", a[3]);
        if (a.size() == 4 && a[2] == "address") return Set("fault.i2c.address", a[3]);
    }
    if (a.size() == 4 && a[1] == "status") {
        std::string id = a[2];
        // Normalises the ID to eight upper-case hex digits so the key is the same however it was
        // typed: "0x1a2b" becomes "1a2b", then "00001a2b", then key "fault.status.00001A2B". IDs
        // longer than eight digits are kept whole.
        if (id.compare(0, 2, "0x") == 0 || id.compare(0, 2, "0X") == 0) id = id.substr(2);
        while (id.size() < 8) id = "0" + id;
        for (char& c : id) c = char(toupper(static_cast<unsigned char>(c)));
        return Set("fault.status." + id, a[3]);
    }
    if (a.size() >= 4 && a[1] == "loader") {
        // a[3] is the GPU index as typed: "fault loader silent 1" sets gpu1.loader.silent to 1,
        // and a trailing "0" sets it back to 0.
        std::string gpu = "gpu" + a[3] + ".";
        if (a[2] == "corrupt") return Set(gpu + "loader.corrupt_next", "1");
        if (a[2] == "silent") return Set(gpu + "loader.silent", a.size() > 4 ? a[4] : "1");
    }
    return Fail("unknown fault; see vgpuctl help");
}

// With no subcommand, prints the simulated time in milliseconds; otherwise runs, freezes or
// advances it.
int Time(const std::vector<std::string>& a)
{
    if (a.size() == 1) {
        std::printf("%llu\n", static_cast<unsigned long long>(vgpu::NowMs()));
        return 0;
    }
    if (a[1] == "run") return vgpu::SetTimeRunning(true) ? 0 : Fail("cannot open the machine");
    if (a[1] == "freeze") return vgpu::SetTimeRunning(false) ? 0 : Fail("cannot open the machine");
    if (a[1] == "advance" && a.size() == 3) {
        char* end = nullptr;
        unsigned long long ms = std::strtoull(a[2].c_str(), &end, 10);
        // strtoull on an empty string leaves end at its terminator, so the empty check is needed
        // besides *end. Text after the digits, as in "12x", is rejected.
        if (*end || a[2].empty()) return Fail("advance takes milliseconds");
        return vgpu::AdvanceTime(ms) ? 0 : Fail("cannot open the machine");
    }
    return Fail("time run | freeze | advance MS");
}

// Dispatches on the first argument. Each command checks its own argument count, and any unmatched
// form prints the usage with exit code 2.
int Run(const std::vector<std::string>& a)
{
    if (a.empty() || a[0] == "help" || a[0] == "--help") {
        std::fputs(kUsage, a.empty() ? stderr : stdout);
        return a.empty() ? 2 : 0;
    }
    const std::string& c = a[0];
    std::string error;
    if (c == "scenario" && a.size() == 2)
        return vgpu::LoadScenario(a[1], &error) ? 0 : Fail(error);
    if (c == "reset" && a.size() == 1) return vgpu::ReloadScenario(&error) ? 0 : Fail(error);
    if (c == "scenarios") {
        for (const std::string& n : vgpu::ScenarioNames()) std::printf("%s\n", n.c_str());
        return 0;
    }
    if (c == "get" && a.size() == 2) {
        std::string value;
        if (!vgpu::GetKey(a[1], &value)) return Fail("unknown key " + a[1]);
        std::printf("%s\n", value.c_str());
        return 0;
    }
    if (c == "set" && a.size() == 3) return Set(a[1], a[2]);
    if (c == "dump" && a.size() == 1) {
        std::string dump = vgpu::DumpKeys();
        // DumpKeys gives an empty string when the machine cannot be opened, so an empty dump is
        // reported as a failure.
        if (dump.empty()) return Fail("cannot open the machine");
        std::fwrite(dump.data(), 1, dump.size(), stdout);
        return 0;
    }
    if (c == "mark" && a.size() == 1) {
        vgpu::Mark();
        return 0;
    }
    if (c == "log" && a.size() == 2 && (a[1] == "calls" || a[1] == "i2c")) {
        auto kind = a[1] == "calls" ? vgpu::LogKind::kCalls : vgpu::LogKind::kI2c;
        for (const std::string& line : vgpu::LogSinceMark(kind)) std::printf("%s\n", line.c_str());
        return 0;
    }
    if (c == "fault" && a.size() >= 2) return Fault(a);
    if (c == "time") return Time(a);
    if (c == "path") {
        std::wstring p = vgpu::StatePath();
        std::printf("%ls\n", p.c_str());
        return 0;
    }
    if (c == "install" && a.size() == 1) return Install(true);
    if (c == "remove" && a.size() == 1) return Install(false);
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0], the program name, is dropped so that Run sees the command first.
    std::vector<std::string> args(argv + 1, argv + argc);
    int status = Run(args);
    std::fflush(stdout);
    return status;
}
