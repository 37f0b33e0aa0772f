// What a profile shows in the main window: the eight gadget choices and the
// picture, with the card's default picture from the skin's layout file.
#include "profile_host.h"
#include "profile_store.h"
#include "profile_values.h"

#include "card_identity.h"
#include "gadget_readings.h"
#include "settings_store.h"
#include "skin_files.h"

namespace profiles {

namespace {

const wchar_t kPhotoName[] = L"Photo";

// A path the store's long reader can read back (with its terminating zero).
bool FitsStore(const std::wstring& path)
{
    return !path.empty() && path.size() < settings::kTextValueCount;
}

} // namespace

void Profiles::LoadProfileGadgets(int n)
{
    if (!IsProfileNumber(n))
        return;
    const GpuValues values(store_, window_.SelectedGpu());
    for (int k = 1; k <= gadget::kGadgetCount; ++k) {
        const std::wstring name = GadgetName(k);
        // A reading no gadget knows counts as missing; the number is written
        // back, so the gadget setting reads as what is shown.
        int stored = -1;
        values.ReadNumber(ProfileValueName(n, name), stored);
        const int reading = gadget::ReadingOrDefault(stored, k);
        values.WriteInt(name, reading);
        window_.SetGadgetReading(k, reading);
    }
}

void Profiles::LoadProfilePhoto(int n)
{
    if (!IsProfileNumber(n))
        return;
    std::wstring path;
    const GpuValues values(store_, window_.SelectedGpu());
    if (values.ReadText(ProfileValueName(n, kPhotoName), path) && !path.empty() && window_.ShowPicture(path))
        return;
    const std::wstring fallback = DefaultPhotoPath(PhotoFallback::kPhotoSection);
    if (!fallback.empty())
        window_.ShowPicture(fallback);
}

std::wstring Profiles::DefaultPhotoPath(PhotoFallback fallback) const
{
    uint32_t deviceId = 0, subSystemId = 0;
    if (settings::ReadCardIdentity(window_.SelectedGpu(), deviceId, subSystemId) == 0) {
        const std::wstring path = ReadSkinImagePath(L"PhotoList", PhotoListKey(deviceId).c_str());
        if (!path.empty())
            return path;
    }
    if (fallback == PhotoFallback::kPhotoSection)
        return ReadSkinImagePath(L"Photo", L"Photo0");
    return GetSkinPaths().uiFolder + L"photo.jpg";
}

bool Profiles::ShowAndStorePhoto(const std::wstring& path)
{
    if (!FitsStore(path) || !window_.ShowPicture(path))
        return false;
    GpuValues(store_, window_.SelectedGpu()).WriteText(ProfileValueName(current_, kPhotoName), path);
    return true;
}

bool Profiles::ChoosePhoto()
{
    std::wstring path;
    return window_.AskForPictureFile(path) && StorePhotoChoice(path);
}

bool Profiles::StorePhotoChoice(const std::wstring& path)
{
    return ShowAndStorePhoto(path);
}

bool Profiles::ResetPhoto()
{
    return ShowAndStorePhoto(DefaultPhotoPath(PhotoFallback::kPhotoFile));
}

bool Profiles::RestoreDefaultPhoto()
{
    return ShowAndStorePhoto(DefaultPhotoPath(PhotoFallback::kPhotoSection));
}

} // namespace profiles
