// Test rig for the profiles: a virtual machine of the test's own, a registry
// company of its own, the lighting layer over that registry, and a recording
// stand-in for the main window and the pages. The record interleaves what the
// profile code asked of the windows with the driver's set calls, in order.
#pragma once

#include "profile_host.h"

#include "controller.h"
#include "gadget_readings.h"
#include "lighting_modes.h"
#include "nv_lighting_hardware_win.h"
#include "registry_sandbox.h"
#include "registry_value_store.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace profiles::test {

class RecordingHost : public ProfileWindow, public ProfileFanPage, public ProfileOverclockPage {
public:
    // What the windows were asked and which driver set calls went out, in order.
    std::vector<std::string> record;
    int selected = 0;
    bool busy = false;
    bool linked = false;
    int pointCount = 5;               // every fan's active editor
    CurvePoint standIn = {30, 40};    // GetDriverOrDefaultPoint
    bool runClockOffsets = true;      // do the worker's job at once
    Profiles* profiles = nullptr;     // ApplyFans' fixed duties
    StoreNames store = {};
    std::wstring picture;
    std::set<std::wstring> unshowable;
    int gadgets[gadget::kGadgetCount + 1] = {};
    int chosen = 0;
    bool buttonsDisabled = false;
    bool offsetsHeld = false;         // the crash guard holds clock offsets back
    bool dialogOk = false;            // the picture dialog's answer
    std::wstring dialogFile;

    // Driver calls made since the last note, appended to the record.
    void Flush();

    int SelectedGpu() const override { return selected; }
    bool BusyPeriodRuns() const override { return busy; }
    void PostBusyBegin() override;
    void ApplyClockOffset(int gpu, int domain, int offsetMHz, bool saveAfter) override;
    void ApplyCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points, bool saveAfter) override;
    // What the main window's ApplyFans(1) sends: fixed duties through the
    // profiles, automatic control for mode 0.
    void ApplyFans(bool apply) override;
    void SetGadgetReading(int k, int reading) override;
    bool ShowPicture(const std::wstring& path) override;
    void MarkChosenProfile(int n) override;
    void DisableProfileButtons() override;
    bool AskForPictureFile(std::wstring& path) override;
    bool ClockOffsetsHeld(int) const override { return offsetsHeld; }

    int GetActivePointCount(int gpu, int fanId) override;
    CurvePoint GetDriverOrDefaultPoint(int gpu, int fanId, int i) override;
    void LoadFanSettings() override;

    bool IsLinkedChecked() const override { return linked; }

    // A note, unless it repeats the last entry of the record.
    void NoteOnce(const std::string& what);

private:
    void Note(const std::string& what);
    size_t seenCalls_ = 0;
};

// The virtual card's lighting seam, noting in the host's record where the
// lighting writes fall among the other calls.
class RecordingLightingHardware : public lighting::NvLightingHardware {
public:
    explicit RecordingLightingHardware(RecordingHost& host) : host_(host) {}
    bool I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override;

private:
    RecordingHost& host_;
};

// Everything a profile test needs, on a machine loaded with one scenario.
class Rig {
public:
    explicit Rig(const char* scenario);

    RegistrySandbox box;
    StoreNames names;
    RecordingHost host;
    RecordingLightingHardware hw{host};
    lighting::Controller controller{hw};
    RegistryGpuValueStore ledStore;
    lighting::LightingModes lighting;
    Profiles profiles;

    // GPU values in the test's registry company ("<missing>" when absent).
    std::wstring Value(int gpu, const std::wstring& name) const;
    void SetValue(int gpu, const std::wstring& name, const std::wstring& text) const;
    // Raw registry value of another type (REG_DWORD) under the GPU key.
    void SetDwordValue(int gpu, const std::wstring& name, unsigned value) const;
    void DeleteValue(int gpu, const std::wstring& name) const;
    // Starts the record and the driver log afresh.
    void Mark();
};

// Loads a scenario on this process's machine (time frozen) and builds the GPU table.
void LoadMachine(const char* scenario);
void SetKey(const std::string& key, const std::string& value);
std::vector<std::string> I2cWrites();

// Everything the card reports that a profile carries, by name.
std::map<std::string, int> ReadCard(int gpu);

} // namespace profiles::test
