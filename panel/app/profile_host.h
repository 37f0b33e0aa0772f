// Profiles: six snapshots per card of everything the panel tunes, kept as
// "UserMode<n>..." values in the card's settings key. This header is the
// seam between the profile code and the windows around it:
//   - ProfileWindow, ProfileFanPage, ProfileOverclockPage: what the profile
//     code asks of the main window and of two pages (they implement them);
//   - Profiles: the operations the main window and the pages call.
// The GPU layer is the process-wide table (InitializeNvAPI runs first); the
// settings store and the lighting layer are handed in, so the whole of it
// runs, and is tested, without any window.
#pragma once

#include "vf_curve_points.h"

#include <string>
#include <vector>

namespace lighting {
class Controller;
class LightingModes;
} // namespace lighting

namespace profiles {

constexpr int kProfileCount = 6;               // profiles 1..6
constexpr int kFirstProfileCommand = 12330;    // buttons 12330..12335 = profiles 1..6

// What the profile code asks of the main window (CMainDlg).
class ProfileWindow {
public:
    virtual ~ProfileWindow() = default;

    // The selected GPU (0-based index).
    virtual int SelectedGpu() const = 0;
    // True while a busy period runs (busy count above 0).
    virtual bool BusyPeriodRuns() const = 0;
    // Wait cursor, then post the window the busy-begin notice: message 2050,
    // wParam 0x60005, lParam 0x80007 (the panel is disabled, the wait box runs).
    virtual void PostBusyBegin() = 0;
    // The main window's clock-offset operation: the whole VF domain on a
    // worker, between 2049 begin and end; saveAfter is the end's save flag.
    virtual void ApplyClockOffset(int gpu, int domain, int offsetMHz, bool saveAfter) = 0;
    // The same for a curve of the user's own: only the given points (indices
    // from the domain's first point) are written, each with its offset.
    virtual void ApplyCurvePoints(int gpu, int domain, const std::vector<VfPointOffset>& points, bool saveAfter) = 0;
    // ApplyFans(apply) for every GPU; with apply it runs the fan page's
    // LoadFanSettings first. Fixed duties come from ApplyFixedFanDuty below.
    virtual void ApplyFans(bool apply) = 0;
    // Gadget k (1..8) shows reading r from now on.
    virtual void SetGadgetReading(int k, int reading) = 0;
    // The main window's picture becomes the file at path; false when it
    // cannot be shown (the picture is then left as it was).
    virtual bool ShowPicture(const std::wstring& path) = 0;
    // Profile buttons: n is shown as chosen, the other five as not.
    virtual void MarkChosenProfile(int n) = 0;
    // Disables the six profile buttons; the end of the busy period enables them.
    virtual void DisableProfileButtons() = 0;
    // The crash guard: while gpu's clock offsets are held back after an
    // unclean end, a profile's offsets go to HoldBackClockOffset and the
    // card gets none.
    virtual bool ClockOffsetsHeld(int gpu) const
    {
        (void)gpu;
        return false;
    }
    virtual void HoldBackClockOffset(int gpu, int domain, int offsetMHz)
    {
        (void)gpu, (void)domain, (void)offsetMHz;
    }
    // The open-file dialog for a picture, filter kPictureFileFilter; true
    // with the chosen file's full path on OK. Without a dialog: false.
    virtual bool AskForPictureFile(std::wstring& path)
    {
        (void)path;
        return false;
    }
};

// The picture dialog's filter, in the "name|pattern|...||" form.
constexpr const wchar_t kPictureFileFilter[] =
    L"Portable Network Graphic file (*.PNG)|*.png|JPEG file (*.JPG)|*.jpg||";

// A fan curve point in whole percent of the editor's axes.
struct CurvePoint {
    int temperature;
    int speed;
};

// What the profile code asks of the fan page (FanDlg). Fan IDs 1..3.
class ProfileFanPage {
public:
    virtual ~ProfileFanPage() = default;
    // Point count of the fan's active curve editor; points 1..count-2 are stored.
    virtual int GetActivePointCount(int gpu, int fanId) = 0;
    // The point that stands in for a missing stored point i.
    virtual CurvePoint GetDriverOrDefaultPoint(int gpu, int fanId, int i) = 0;
    // Reads the fan modes, fan-stop flags and curve points into the page
    // (called by the main window's ApplyFans(1)).
    virtual void LoadFanSettings() = 0;
};

// What the profile code asks of the overclock page (OCDlg).
class ProfileOverclockPage {
public:
    virtual ~ProfileOverclockPage() = default;
    // Check state of the Linked button.
    virtual bool IsLinkedChecked() const = 0;
};

// Which settings store: company and app of Software\<company>\<app>
// (settings::kCompany / kApp in the panel; a test's own company in tests).
struct StoreNames {
    const wchar_t* company;
    const wchar_t* app;
};

// Where the default picture comes from when the layout file's section
// "PhotoList" has no key for the card: section "Photo", key "Photo0"
// (LoadProfilePhoto, Restore All), or the file "photo.jpg" (ResetPhoto).
enum class PhotoFallback { kPhotoSection, kPhotoFile };

// The profile operations. One object, owned by the main window; every call
// runs on the user-interface thread.
class Profiles {
public:
    Profiles(StoreNames store, lighting::Controller& controller, lighting::LightingModes& lighting,
             ProfileWindow& window, ProfileFanPage& fanPage, ProfileOverclockPage& overclockPage);

    // The selected GPU's active profile, as the main window keeps it.
    int CurrentProfile() const { return current_; }

    // Snapshot of the selected GPU into profile n (the card and its stored
    // settings); n becomes the active profile. n outside 1..6 does nothing.
    // False when a value could not be written (LastSaveFailure names it).
    bool SaveProfile(int n);
    // The value the last SaveProfile failed to write; empty after a full save.
    const std::wstring& LastSaveFailure() const { return lastSaveFailure_; }
    // Writes profile n of gpu into its settings and onto the card.
    void ApplyProfile(int gpu, int n);
    // Every GPU's (all) or the selected GPU's active profile applied; for the
    // selected GPU also the current profile, gadgets, picture and button.
    void ApplyActiveProfiles(bool all);
    // A profile button (n = command ID - 12329); ignored while busy.
    void SelectProfile(int n);
    // Gadgets 1..8 from profile n of the selected GPU (defaults where missing).
    void LoadProfileGadgets(int n);
    // The picture of profile n of the selected GPU, else the default picture.
    void LoadProfilePhoto(int n);

    // The picture dialog (the window's AskForPictureFile); on OK the file
    // becomes the picture of the current profile. The main window hides its
    // pages before and shows itself again after.
    bool ChoosePhoto();
    // A chosen file shown and stored in the current profile. False (nothing
    // stored) when it cannot be shown or is too long to be read back.
    bool StorePhotoChoice(const std::wstring& path);
    // The default picture (fall-back "photo.jpg"), shown and stored.
    bool ResetPhoto();
    // Restore All: the default picture (fall-back "Photo0"), when there is
    // one, shown and stored.
    bool RestoreDefaultPhoto();
    // Full path of the selected GPU's default picture, or empty.
    std::wstring DefaultPhotoPath(PhotoFallback fallback) const;

    // ApplyFans' fixed duty for one fan of gpu: the fixed-duty value of the
    // GPU's active profile (which ApplyProfile writes before it runs
    // ApplyFans), held to the fan's duty range and set. False when the profile
    // holds no duty above 0 or the duty range cannot be read (nothing is set).
    bool ApplyFixedFanDuty(int gpu, int fanId);

private:
    bool ShowAndStorePhoto(const std::wstring& path);

    StoreNames store_;
    lighting::Controller& controller_;
    lighting::LightingModes& lighting_;
    ProfileWindow& window_;
    ProfileFanPage& fanPage_;
    ProfileOverclockPage& overclockPage_;
    int current_ = 1;
    std::wstring lastSaveFailure_;
};

} // namespace profiles
