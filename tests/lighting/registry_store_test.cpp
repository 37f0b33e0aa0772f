// The lighting keys through the panel's registry store on a virtual card: an
// adapter of the store to the lighting layer's GpuValueStore, as the panel
// makes it, and a round trip of every key as registry text.
#include "virtual_card.h"

#include "gpu_value_store.h"
#include "led_settings.h"

#include "settings_store.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

namespace lighting {
namespace {

std::wstring Widen(const char* s) { return std::wstring(s, s + std::strlen(s)); }

class RegistryStore : public GpuValueStore {
public:
    RegistryStore(const wchar_t* company, const wchar_t* app) : company_(company), app_(app) {}
    bool ReadGpuValue(int gpu, const char* name, char* buffer, size_t size) override
    {
        wchar_t text[settings::kNumberValueCount];
        DWORD bytes = sizeof text;
        if (settings::ReadGpuValue(gpu, company_, app_, Widen(name).c_str(), text, &bytes) != 0)
            return false;
        const size_t count = wcsnlen(text, settings::kNumberValueCount);
        if (count + 1 > size)
            return false;
        for (size_t i = 0; i <= count; ++i)
            buffer[i] = text[i] < 0x80 ? char(text[i]) : '?';
        return true;
    }
    bool WriteGpuInt(int gpu, const char* name, int32_t value) override
    {
        return settings::WriteGpuInt(gpu, company_, app_, Widen(name).c_str(), value) == 0;
    }
    bool WriteGpuUInt(int gpu, const char* name, uint32_t value) override
    {
        return settings::WriteGpuUInt(gpu, company_, app_, Widen(name).c_str(), value) == 0;
    }

private:
    const wchar_t* company_;
    const wchar_t* app_;
};

std::wstring RegistryText(int gpu, const std::wstring& company, const wchar_t* name)
{
    wchar_t text[settings::kNumberValueCount];
    DWORD bytes = sizeof text;
    if (settings::ReadGpuValue(gpu, company.c_str(), L"Mirvale", name, text, &bytes) != 0)
        return L"<missing>";
    return text;
}

TEST(LightingRegistry, EveryKeyRoundTripsAsText)
{
    vcard::Gpus(1);
    vcard::CurrentCard(0, 250, 6);
    ASSERT_EQ(vcard::Bind(), 1u);
    // A company key of this process's own, removed at the end.
    const std::wstring company = L"LightingTest" + std::to_wstring(GetCurrentProcessId());
    RegistryStore store(company.c_str(), L"Mirvale");

    LedSettings fresh;
    bool present[kLedKeyCount];
    LoadGpuLedSettings(store, 0, fresh, present);   // a fresh user: every key takes its load default
    for (int k = 0; k < kLedKeyCount; ++k)
        EXPECT_FALSE(present[k]) << KeyInfo(LedKey(k)).name;

    LedSettings s;
    s.SetLoadDefaults();
    s[kLedMode] = kModeWave;
    s[kLedWaveDirection] = 1;
    SaveGpuLedSettings(store, 0, s);
    EXPECT_EQ(RegistryText(0, company, L"LedCtrlGpuTempColorA"), L"4278255360");
    EXPECT_EQ(RegistryText(0, company, L"LedCtrlWaveDirectiion"), L"1");
    EXPECT_EQ(RegistryText(0, company, L"LedCtrlMode"), L"12");
    LedSettings back;
    LoadGpuLedSettings(store, 0, back, present);
    for (int k = 0; k < kLedKeyCount; ++k) {
        EXPECT_TRUE(present[k]) << KeyInfo(LedKey(k)).name;
        EXPECT_EQ(back.value[k], s.value[k]) << KeyInfo(LedKey(k)).name;
    }

    const std::wstring root = L"Software\\" + company;
    EXPECT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str()), ERROR_SUCCESS);
}

} // namespace
} // namespace lighting
