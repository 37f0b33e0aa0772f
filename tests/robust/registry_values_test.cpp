// Registry values of the wrong type, size or text under every value the panel
// reads. Half the values hold a bad value and half a good one (then the other
// way round): each reader of a bad value gives its default, each reader of a
// good one what was stored, and no reader changes or removes what it read.
#include "app_settings.h"
#include "fake_card_identity.h"
#include "fan_card_win.h"
#include "gadget_choices.h"
#include "gadget_readings.h"
#include "led_settings.h"
#include "profile_store.h"
#include "registry_sandbox.h"
#include "registry_value_store.h"
#include "settings_store.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const wchar_t kApp[] = L"Mirvale";
// A card of this test's own: the fan page reads under the real company key,
// so its values sit under a PCI key that no other test or card uses.
const fakecards::Card kCard{0xB0B0'10DE, 0x0BAD'1234};
const wchar_t kPciKey[] = L"10DEB0B012340BAD";

struct BadValue {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes;
    bool readableText;   // a text (maybe empty) the long reader hands over as it is
};

std::vector<BYTE> Utf16(const std::wstring& text, bool withZero = true)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(p, p + (text.size() + (withZero ? 1 : 0)) * sizeof(wchar_t));
}

std::vector<BadValue> BadValues()
{
    std::vector<BYTE> odd = Utf16(L"7");
    odd.resize(3);
    return {
        {"a DWORD", REG_DWORD, {7, 0, 0, 0}, false},
        {"a QWORD", REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0}, false},
        {"text as binary data", REG_BINARY, Utf16(L"7"), false},
        {"expandable text", REG_EXPAND_SZ, Utf16(L"7"), false},
        {"a text list", REG_MULTI_SZ, Utf16(std::wstring(L"7\0", 2)), false},
        {"an odd byte count", REG_SZ, odd, false},
        {"no bytes at all", REG_SZ, {}, true},
        {"text beyond every reader", REG_SZ, Utf16(std::wstring(300, L'7')), false},
        {"a zero before the digits", REG_SZ, Utf16(std::wstring(L"\0" L"7", 2)), true},
        {"letters", REG_SZ, Utf16(L"abc"), true},
        {"a sign alone", REG_SZ, Utf16(L"-"), true},
        {"blanks", REG_SZ, Utf16(L"   "), true},
        {"beyond 64 bits", REG_SZ, Utf16(L"99999999999999999999"), true},
        {"beyond 32 bits", REG_SZ, Utf16(L"4294967296"), true},
        {"below the 32-bit range", REG_SZ, Utf16(L"-2147483649"), true},
    };
}

// What a reader makes of a bad text it can read: its default, or 0 (profile
// copies: a present value that is no number counts as 0), or nothing to say
// (a picture path is any text; the picture then fails to load).
enum class OnBadText { kDefault, kZero, kNotChecked };

struct Entry {
    std::wstring name;
    bool appWide;
    std::wstring good;              // stored text of a good value
    std::wstring readsGood;         // what the reader gives for it
    std::wstring readsDefault;      // what the reader gives for a missing value
    OnBadText onBadText;
    std::function<std::wstring()> read;
};

std::wstring Num(long long v) { return std::to_wstring(v); }

class RegistryValues : public ::testing::Test {
protected:
    void SetUp() override { fakecards::Set({kCard}); }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER,
                       (std::wstring(L"Software\\Dravenor\\Mirvale\\") + kPciKey).c_str());
    }

    // Where a value lives: the app key of the sandbox, or the card's key
    // under the sandbox or under the real company (fan page).
    std::wstring KeyPath(const Entry& e) const
    {
        if (e.appWide) return box.Path(kApp);
        const std::wstring gpuKey = std::wstring(kApp) + L"\\" + kPciKey + L"\\0";
        return e.name.rfind(L"Fan", 0) == 0 ? L"Software\\Dravenor\\" + gpuKey : box.Path(gpuKey);
    }
    void Put(const Entry& e, DWORD type, const std::vector<BYTE>& bytes) const
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(e).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, e.name.c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Type and bytes as stored, to see that no reader changed them; type
    // MAXDWORD when the value is gone.
    std::vector<BYTE> Raw(const Entry& e, DWORD& type) const
    {
        type = MAXDWORD;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(e).c_str(), 0, KEY_READ | KEY_WOW64_32KEY,
                          &key) != ERROR_SUCCESS)
            return {};
        std::vector<BYTE> data(2048);
        DWORD bytes = static_cast<DWORD>(data.size());
        if (RegQueryValueExW(key, e.name.c_str(), nullptr, &type, data.data(), &bytes) != ERROR_SUCCESS)
            type = MAXDWORD, bytes = 0;
        RegCloseKey(key);
        data.resize(bytes);
        return data;
    }

    std::vector<Entry> Entries()
    {
        const wchar_t* co = box.Company();
        std::vector<Entry> entries;
        auto app = [&](const wchar_t* name, const wchar_t* good, const wchar_t* readsGood,
                       const wchar_t* readsDefault, std::function<long long()> read) {
            entries.push_back({name, true, good, readsGood, readsDefault, OnBadText::kDefault,
                               [read] { return Num(read()); }});
        };
        app(L"Autorun", L"1", L"1", L"0", [=] { return settings::IsAutorunOn(co, kApp); });
        app(L"Interval", L"7", L"7", L"3", [=] { return settings::ReadRefreshSeconds(co, kApp); });
        app(L"TemperatureUnit", L"1", L"1", L"0", [=] { return settings::IsFahrenheit(co, kApp); });
        app(L"ToolTips", L"1", L"1", L"0", [=] { return settings::AreToolTipsOn(co, kApp); });
        app(L"QuitState", L"1", L"1", L"0", [=] { return settings::IsRestoreOnQuitOn(co, kApp); });
        app(L"WarnMsg", L"3", L"3", L"0", [=] { return settings::ReadWarnMsgFlags(co, kApp); });
        app(L"MeterMode", L"2", L"2", L"0", [=] { return settings::ReadMeterMode(co, kApp); });
        app(L"BaseMode", L"1", L"1", L"0", [=] { return settings::IsBaseModeOn(co, kApp); });
        app(L"BoostMode", L"1", L"1", L"0", [=] { return settings::IsBoostModeOn(co, kApp); });
        app(L"FvSDK", L"1", L"1", L"0", [=] { return settings::IsFrameRateMonitorOn(co, kApp); });
        app(L"Q-VISTA", L"1", L"1", L"0", [=] { return settings::IsDesktopPanelOn(co, kApp); });
        app(L"FanSwap", L"4", L"1", L"0", [=] { return settings::IsFanSwapDisabled(co, kApp); });

        const profiles::GpuValues values({co, kApp}, 0);
        auto gpu = [&](std::wstring name, std::wstring good, std::wstring readsGood,
                       std::wstring readsDefault, OnBadText onBadText,
                       std::function<std::wstring()> read) {
            entries.push_back({std::move(name), false, std::move(good), std::move(readsGood),
                               std::move(readsDefault), onBadText, std::move(read)});
        };
        gpu(L"UserModeActive", L"4", L"4", L"1", OnBadText::kDefault,
            [=] { return Num(values.ActiveProfile()); });
        for (int k = 1; k <= gadget::kGadgetCount; ++k) {
            const int good = (gadget::DefaultReading(k) + 1) % gadget::kReadingCount;
            gpu(L"Gadget" + Num(k), Num(good), Num(good), Num(gadget::DefaultReading(k)),
                OnBadText::kDefault, [=] { return Num(gadget::ReadGadgetChoice(0, k, co, kApp)); });
        }
        for (const wchar_t* name : {L"UserMode2CClkDelta", L"UserMode2PowerLimit", L"UserMode2FS"})
            gpu(name, L"-35", L"-35", L"<missing>", OnBadText::kZero, [=] {
                int v = 0;
                return values.ReadNumber(name, v) ? Num(v) : L"<missing>";
            });
        gpu(L"UserMode2Photo", L"C:\\pictures\\card.png", L"C:\\pictures\\card.png", L"<missing>",
            OnBadText::kNotChecked, [=] {
                std::wstring path;
                return values.ReadText(L"UserMode2Photo", path) ? path : L"<missing>";
            });

        // The lighting values through the panel's own adapter.
        for (int k = 0; k < lighting::kLedKeyCount; ++k) {
            const lighting::LedKey key = lighting::LedKey(k);
            const lighting::LedKeyInfo& info = lighting::KeyInfo(key);
            const uint32_t good = lighting::MaskLoadedValue(key, info.loadDefault ^ 1u);
            gpu(std::wstring(info.name, info.name + strlen(info.name)), Num(good), Num(good),
                L"default " + Num(lighting::MaskLoadedValue(key, info.loadDefault)),
                OnBadText::kDefault, [this, k] {
                    return (ledPresent_[k] ? L"" : L"default ") + Num(led_.value[k]);
                });
        }

        // The fan page's values of each column.
        for (int c = 0; c < fanpage::kColumnCount; ++c) {
            const std::wstring fan = c == 0 ? L"Fan" : L"Fan" + Num(c + 1);
            gpu(fan + L"CtrlMode", L"2", L"2", L"0", OnBadText::kDefault,
                [=] { return Num(fanpage::ReadStoredMode(0, c)); });
            gpu(fan + L"Stop", L"0", L"0", L"1", OnBadText::kDefault,
                [=] { return Num(fanpage::ReadStoredFanStop(0, c)); });
            gpu(fan + L"CrvPt2", L"0450006000", L"45/60", L"<missing>", OnBadText::kDefault, [=] {
                skin::CurvePercent p;
                return fanpage::ReadStoredPoint(0, c, 2, &p)
                           ? Num(p.temperature) + L"/" + Num(p.speed) : L"<missing>";
            });
        }
        return entries;
    }

    // The lighting layer reads every value of a card at once.
    void LoadLighting()
    {
        RegistryGpuValueStore store(box.Company(), kApp);
        lighting::LoadGpuLedSettings(store, 0, led_, ledPresent_);
    }

    RegistrySandbox box;
    lighting::LedSettings led_{};
    bool ledPresent_[lighting::kLedKeyCount] = {};
};

TEST_F(RegistryValues, BadValuesReadAsDefaultAndTheRestStaysAsStored)
{
    const std::vector<Entry> entries = Entries();
    for (const Entry& e : entries)
        ASSERT_NE(e.readsGood, e.readsDefault) << "a good value must differ from the default";

    for (const BadValue& bad : BadValues()) {
        for (int half = 0; half < 2; ++half) {
            SCOPED_TRACE(std::string(bad.what) + (half ? ", odd values bad" : ", even values bad"));
            auto isBad = [&](size_t i) { return int(i % 2) == half; };
            for (size_t i = 0; i < entries.size(); ++i) {
                if (isBad(i)) Put(entries[i], bad.type, bad.bytes);
                else Put(entries[i], REG_SZ, Utf16(entries[i].good));
            }
            std::vector<std::vector<BYTE>> before(entries.size());
            std::vector<DWORD> typesBefore(entries.size());
            for (size_t i = 0; i < entries.size(); ++i) before[i] = Raw(entries[i], typesBefore[i]);

            LoadLighting();
            for (size_t i = 0; i < entries.size(); ++i) {
                const Entry& e = entries[i];
                SCOPED_TRACE(e.name);
                const std::wstring got = e.read();
                if (!isBad(i)) {
                    EXPECT_EQ(got, e.readsGood);
                } else if (!bad.readableText || e.onBadText == OnBadText::kDefault) {
                    EXPECT_EQ(got, e.readsDefault);
                } else if (e.onBadText == OnBadText::kZero) {
                    EXPECT_EQ(got, L"0");
                }
            }
            for (size_t i = 0; i < entries.size(); ++i) {
                DWORD type = 0;
                EXPECT_EQ(Raw(entries[i], type), before[i]) << "changed: " << std::string(
                    entries[i].name.begin(), entries[i].name.end());
                EXPECT_EQ(type, typesBefore[i]);
            }
        }
    }
}

// The refresh period turns into timers of seconds x 1000 ms: a stored period
// far beyond what the settings page accepts is held to its largest, 99.
TEST_F(RegistryValues, HugeRefreshPeriodIsHeldToTheLargestTheSettingsPageOffers)
{
    const struct {
        const wchar_t* stored;
        int seconds;
    } cases[] = {{L"99", 99}, {L"100", 99}, {L"4294967", 99}, {L"2147483647", 99},
                 {L"1", 1}, {L"0", 3}, {L"-2147483648", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored, c.stored + wcslen(c.stored)));
        ASSERT_EQ(settings::WriteAppText(box.Company(), kApp, L"Interval", c.stored), 0);
        EXPECT_EQ(settings::ReadRefreshSeconds(box.Company(), kApp), c.seconds);
    }
}

} // namespace
