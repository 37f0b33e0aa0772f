/*
 * Builds the rig the profile tests share: a host that records what the profile code asks of the
 * windows, and a Rig that wires that host, the lighting layer and the profiles over a sandboxed
 * registry company. Each host override first flushes the driver calls logged since the mark as
 * "driver: " lines and then adds its own note, so the record keeps the true order of window
 * requests and driver set calls. Some overrides then act, such as setting offsets, writing curve
 * points or driving fans. Rig's constructor loads the scenario and ends with Mark, so setup calls
 * never reach a test's record. The free helpers read the I2C log and the card's profile values.
 */
#include "profile_rig.h"

#include "clocks.h"
#include "fans.h"
#include "gpu_table.h"
#include "own_machine_win.h"
#include "power_thermal.h"
#include "settings_store.h"
#include "sim/state/vgpu_state.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>


namespace profiles::test {

namespace {

// Binding the result to a constant makes the registration run during static initialisation, before
// any test starts; the lambda passed in calls ShutdownNvAPI.
const auto* const kMachine = ::testing::AddGlobalTestEnvironment(new testsupport::OwnMachine(
    L"profiles", testsupport::OwnMachine::Scenarios::kBuild, [] { ShutdownNvAPI(); }));

// Keeps ASCII and turns every other character into '?', so L"é.png" becomes "?.png" in a record
// line.
std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

} // namespace

// --- recording host ----------------------------------------------------------

void RecordingHost::Flush()
{
    const std::vector<std::string> calls = vgpu::LogSinceMark(vgpu::LogKind::kCalls);
    // seenCalls_ counts the log entries already copied, so each driver call enters the record
    // once, e.g. a log of 5 with seenCalls_ 3 appends entries 3 and 4.
    for (size_t i = seenCalls_; i < calls.size(); ++i)
        record.push_back("driver: " + calls[i]);
    seenCalls_ = calls.size();
}

void RecordingHost::Note(const std::string& what)
{
    Flush();
    record.push_back(what);
}

void RecordingHost::NoteOnce(const std::string& what)
{
    Flush();
    // Collapses back-to-back repeats, so a burst of I2C writes to one device shows as a single
    // entry.
    if (record.empty() || record.back() != what)
        record.push_back(what);
}

bool RecordingLightingHardware::I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data,
                                         uint8_t length)
{
    char line[48];
    std::snprintf(line, sizeof line, "lighting: gpu%d I2C writes to 0x%02X", gpu, device);
    host_.NoteOnce(line);
    // The write is noted first and then still handed to the base hardware, so the virtual card
    // changes as it would without the recording.
    return NvLightingHardware::I2CWrite(gpu, device, reg, data, length);
}

void RecordingHost::PostBusyBegin() { Note("PostBusyBegin"); }

void RecordingHost::ApplyClockOffset(int gpu, int domain, int offsetMHz, bool saveAfter)
{
    Note("ApplyClockOffset " + std::to_string(gpu) + " " + std::to_string(domain) + " " +
         std::to_string(offsetMHz) + (saveAfter ? " save" : " nosave"));
    // With runClockOffsets false the offset is only noted; the card keeps its offsets and no
    // driver lines follow the note.
    if (runClockOffsets)
        SetVfDomainOffset(gpu, domain, offsetMHz);
}

void RecordingHost::ApplyCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points, bool saveAfter)
{
    Note("ApplyCurvePoints " + std::to_string(gpu) + " " + std::to_string(domain) + " " +
         std::to_string(points.size()) + (saveAfter ? " save" : " nosave"));
    if (runClockOffsets)
        WriteVfCurvePoints(gpu, domain, points);
}

void RecordingHost::ApplyFans(bool apply)
{
    Note(apply ? "ApplyFans 1" : "ApplyFans 0");
    LoadFanSettings();
    // ApplyFans(false), or a host not yet wired to profiles, only notes and reloads the fan
    // settings.
    if (!apply || !profiles)
        return;
    static const wchar_t* const kModes[3] = {L"FanCtrlMode", L"Fan2CtrlMode", L"Fan3CtrlMode"};
    // Column c reads mode name kModes[c] and drives fan id kFanIds[c], so column 0 is fan 2 and
    // column 1 is fan 1.
    static const int kFanIds[3] = {2, 1, 3};
    for (int gpu = 0; gpu < int(GetGpuCount()); ++gpu) {
        const int fans = GetFanSpeedModeNvAPI(gpu, 0, 10);
        // Column 0 is always visited and later columns only while the fan count exceeds c, e.g. a
        // count of 2 visits columns 0 and 1. Mode 1 applies a fixed duty, mode 0 sends automatic
        // control, and any other mode leaves the fan alone.
        for (int c = 0; c < 3 && (c == 0 || fans > c); ++c) {
            const int mode = settings::ReadGpuInt(gpu, store.company, store.app, kModes[c], 0);
            if (mode == 1)
                profiles->ApplyFixedFanDuty(gpu, kFanIds[c]);
            else if (mode == 0)
                SetFanSpeedNvAPI(gpu, 0, kFanIds[c], 0);
        }
    }
}

void RecordingHost::SetGadgetReading(int k, int reading)
{
    Note("Gadget " + std::to_string(k) + " " + std::to_string(reading));
    // The array is indexed from 1 up to kGadgetCount; any other k is noted but not stored.
    if (k >= 1 && k <= gadget::kGadgetCount)
        gadgets[k] = reading;
}

bool RecordingHost::ShowPicture(const std::wstring& path)
{
    Note("ShowPicture " + Narrow(path));
    // A refused path is still noted, but picture keeps its old value.
    if (unshowable.count(path))
        return false;
    picture = path;
    return true;
}

void RecordingHost::MarkChosenProfile(int n)
{
    Note("MarkChosenProfile " + std::to_string(n));
    chosen = n;
}

bool RecordingHost::AskForPictureFile(std::wstring& path)
{
    Note("AskForPictureFile");
    // path is written only when the dialog answers OK; otherwise the caller's value stays.
    if (dialogOk)
        path = dialogFile;
    return dialogOk;
}

void RecordingHost::DisableProfileButtons()
{
    Note("DisableProfileButtons");
    buttonsDisabled = true;
}

int RecordingHost::GetActivePointCount(int gpu, int fanId)
{
    Note("GetActivePointCount " + std::to_string(gpu) + " " + std::to_string(fanId));
    return pointCount;
}

CurvePoint RecordingHost::GetDriverOrDefaultPoint(int gpu, int fanId, int i)
{
    Note("GetDriverOrDefaultPoint " + std::to_string(gpu) + " " + std::to_string(fanId) + " " +
         std::to_string(i));
    return standIn;
}

void RecordingHost::LoadFanSettings() { Note("LoadFanSettings"); }

// --- rig -----------------------------------------------------------------------

Rig::Rig(const char* scenario)
    : names{box.Company(), L"Mirvale"},
      ledStore(names.company, names.app),
      lighting(controller, ledStore, [](int) {}),
      profiles(names, controller, lighting, host, host, host)
{
    LoadMachine(scenario);
    // ApplyFans needs this pointer for fixed duties, and store gives it the same registry names
    // the profiles use.
    host.profiles = &profiles;
    host.store = names;
    // Empty hooks keep the code under test from waiting for fans to settle or showing a debug box.
    SetFanSettleWait([](int) {});
    SetDebugModeBox([](const wchar_t*, const wchar_t*) {});
    // Drops every driver call made while loading and wiring, so a test's record starts empty.
    Mark();
}

std::wstring Rig::Value(int gpu, const std::wstring& name) const
{
    std::wstring text;
    // A non-zero status means the value is absent; "<missing>" lets a test tell that apart from an
    // empty text.
    if (settings::ReadGpuLongText(gpu, names.company, names.app, name.c_str(), text) != 0)
        return L"<missing>";
    return text;
}

void Rig::SetValue(int gpu, const std::wstring& name, const std::wstring& text) const
{
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(settings::WriteGpuText(gpu, names.company, names.app, name.c_str(), text.c_str()), 0);
}

void Rig::SetDwordValue(int gpu, const std::wstring& name, unsigned value) const
{
    HKEY key = nullptr;
    ASSERT_EQ(settings::OpenGpuKey(gpu, &key, names.company, names.app), 0);
    const DWORD data = value;
    // Writes a raw REG_DWORD, so a test can store a value that is not text under a name the
    // profiles read as text.
    const LONG status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                       sizeof data);
    RegCloseKey(key);
    ASSERT_EQ(status, ERROR_SUCCESS);
}

void Rig::DeleteValue(int gpu, const std::wstring& name) const
{
    HKEY key = nullptr;
    ASSERT_EQ(settings::OpenGpuKey(gpu, &key, names.company, names.app), 0);
    // The result is not checked, so deleting a value that is already absent passes.
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
}

void Rig::Mark()
{
    vgpu::Mark();
    host.record.clear();
    // After the log is reset, Flush sets seenCalls_ to the new log length, so a count left over
    // from before the mark cannot skip new calls.
    host.Flush();
}

void LoadMachine(const char* scenario)
{
    std::string error;
    ASSERT_TRUE(vgpu::LoadScenario(scenario, &error)) << error;
    // Time is frozen, so simulated readings don't drift between a test's steps.
    vgpu::SetTimeRunning(false);
    // InitializeNvAPI returns the GPU count; zero means the scenario has no card to test.
    ASSERT_GT(InitializeNvAPI(), 0u) << "no GPU in scenario " << scenario;
}

void SetKey(const std::string& key, const std::string& value)
{
    std::string error;
    ASSERT_TRUE(vgpu::SetKey(key, value, &error)) << key << ": " << error;
}

std::vector<std::string> I2cWrites()
{
    std::vector<std::string> writes;
    // Only lines containing " write " are kept, so I2C reads since the mark are left out.
    for (const std::string& line : vgpu::LogSinceMark(vgpu::LogKind::kI2c))
        if (line.find(" write ") != std::string::npos)
            writes.push_back(line);
    return writes;
}

std::map<std::string, int> ReadCard(int gpu)
{
    std::map<std::string, int> card;
    // Domain 0 is read as graphics and domain 4 as memory; each key is prefixed with that name.
    for (int domain : {0, 4}) {
        const std::string d = domain == 0 ? "graphics" : "memory";
        // What is read depends on the clock generation: the first and last curve points' offsets
        // (their indices come from clientClkInfo), a single P-state delta, or three legacy levels.
        switch (ChooseClockGeneration(gpu, domain)) {
        case ClockGeneration::VfCurve:
            card[d + " first point"] = clientClkControl(gpu, clientClkInfo(gpu, domain, 0, 6));
            card[d + " last point"] = clientClkControl(gpu, clientClkInfo(gpu, domain, 0, 7));
            break;
        case ClockGeneration::Pstates20:
            card[d + " delta"] = GetPstates20NvAPI(gpu, domain, 0, 0);
            break;
        case ClockGeneration::Legacy:
            for (int level = 0; level < 3; ++level)
                card[d + " level " + std::to_string(level)] = GetClockNvAPI(gpu, domain, level, 0);
            break;
        }
    }
    card["boost percent"] = getPercentOV(gpu);
    card["base voltage delta"] = GetPstates20VoltageNvAPI(gpu, 0, 0, 0);
    card["over-voltage"] = GetPstates20VoltageMaxNvAPI(gpu, 0, 0);
    card["power target"] = ClientPowerPoliciesGetStatusNvAPI(gpu, 0);
    card["temperature target"] = ClientThermalPoliciesGetInfo(gpu, 1, 0, 0);
    card["temperature priority"] = ClientThermalPoliciesGetInfo(gpu, 1, 0, 5);
    // Fan ids 1 to 3 are read whatever the card's fan count, each as a manual flag and a duty.
    for (int fanId = 1; fanId <= 3; ++fanId) {
        card["fan " + std::to_string(fanId) + " manual"] = GetFanSpeedModeNvAPI(gpu, fanId, 0);
        card["fan " + std::to_string(fanId) + " duty"] = GetFanSpeedNvAPI(gpu, fanId, 0);
    }
    return card;
}

} // namespace profiles::test
