// The settings store against the real registry of the Wine prefix, with a
// table of cards in place of the GPU access layer.
#include "app_settings.h"
#include "fake_card_identity.h"
#include "registry_sandbox.h"
#include "settings_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fakecards::Card;

// The expected key name is each id's low 16 bits then its high 16 bits, as four hex digits each:
// 0x268410DE gives "10DE2684" and 0x16751462 gives "14621675", so the name is "10DE268414621675".
const Card kCardA{0x2684'10DE, 0x1675'1462};   // key "10DE268414621675"
const Card kCardB{0x2704'10DE, 0x5110'1458};   // key "10DE270414585110"
// The key names are spelled out by hand, so the store's own formatting is checked against text it
// did not produce.
const wchar_t kKeyA[] = L"10DE268414621675";
const wchar_t kKeyB[] = L"10DE270414585110";
const wchar_t kApp[] = L"Mirvale";

// Each test gets a fresh sandbox company key below HKCU and starts from a one-card table holding
// kCardA, so index 0 maps to kKeyA unless a test sets another table.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override { fakecards::Set({kCardA}); }
    const wchar_t* Co() const { return box.Company(); }
    // The path below the sandbox company of one card's settings: app key, PCI key name, then the
    // card's index, for example kApp\10DE268414621675\0.
    std::wstring GpuPath(const wchar_t* pciKey, int index) const
    {
        return std::wstring(kApp) + L"\\" + pciKey + L"\\" + std::to_wstring(index);
    }
    // Writes a raw value below the sandbox (for data the store never writes).
    void PutRaw(const std::wstring& key, const wchar_t* name, DWORD type,
                const void* data, DWORD bytes)
    {
        // Plain registry calls that bypass the store, so a test can plant value types or
        // unterminated text the store never writes; the ASSERT returns from this helper early when
        // the key cannot be created.
        HKEY handle = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, box.Path(key).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &handle, nullptr), ERROR_SUCCESS);
        // The byte count is stored as given, so the caller decides whether a terminating zero is
        // part of the data.
        EXPECT_EQ(RegSetValueExW(handle, name, 0, type, static_cast<const BYTE*>(data), bytes),
                  ERROR_SUCCESS);
        // The handle is closed at once, so this helper leaves no key of its own open behind the
        // store.
        RegCloseKey(handle);
    }
    RegistrySandbox box;
};

// Store calls answer 0 for success and 1 for a missing value or a failure; on a fresh sandbox
// every read gives its default, and the first write creates the whole company, app, PCI key and
// index path.
TEST_F(SettingsStore, FreshUserReadsDefaultsAndFirstWriteCreatesThePath)
{
    wchar_t text[settings::kNumberValueCount];
    // The size is in bytes, and it must be reset before each read because the read reports back
    // the bytes it returned.
    DWORD size = sizeof(text);
    EXPECT_EQ(settings::ReadGpuValue(0, Co(), kApp, L"FanCtrlMode", text, &size), 1);
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"Gadget2", 6), 6);
    EXPECT_EQ(settings::ReadGpuUInt(0, Co(), kApp, L"UserModeActive", 1), 1ul);
    EXPECT_EQ(settings::ReadRefreshSeconds(Co(), kApp), 3);
    EXPECT_FALSE(settings::IsAutorunOn(Co(), kApp));

    ASSERT_EQ(settings::WriteGpuInt(0, Co(), kApp, L"FanCtrlMode", 2), 0);
    EXPECT_TRUE(box.KeyExists(GpuPath(kKeyA, 0)));
    size = sizeof(text);
    ASSERT_EQ(settings::ReadGpuValue(0, Co(), kApp, L"FanCtrlMode", text, &size), 0);
    EXPECT_EQ(std::wstring(text), L"2");
    // The text "2" plus its zero is two wchar_t, so 4 bytes.
    EXPECT_EQ(size, 2 * sizeof(wchar_t));   // the bytes read, zero included
}

// Integers, unsigned values and texts are all stored as REG_SZ, and each stored value ends with
// its zero; empty text is stored as the zero alone.
TEST_F(SettingsStore, ValuesAreTextWithTheirTerminatingZero)
{
    ASSERT_EQ(settings::WriteGpuInt(0, Co(), kApp, L"Int", -5), 0);
    // 4294967295 is the largest 32-bit unsigned value, so a reader that went through a signed type
    // would not give it back.
    ASSERT_EQ(settings::WriteGpuUInt(0, Co(), kApp, L"UInt", 4294967295ul), 0);
    ASSERT_EQ(settings::WriteGpuText(0, Co(), kApp, L"Text", L"C:\\pics\\a b.png"), 0);
    ASSERT_EQ(settings::WriteGpuText(0, Co(), kApp, L"Empty", L""), 0);
    ASSERT_EQ(settings::WriteAppInt(Co(), kApp, L"Interval", 7), 0);
    struct Case { std::wstring key; const wchar_t* name; std::wstring text; };
    const Case cases[] = {
        {GpuPath(kKeyA, 0), L"Int", L"-5"},
        {GpuPath(kKeyA, 0), L"UInt", L"4294967295"},
        {GpuPath(kKeyA, 0), L"Text", L"C:\\pics\\a b.png"},
        {GpuPath(kKeyA, 0), L"Empty", L""},
        {kApp, L"Interval", L"7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD type = 0, bytes = 0;
        std::wstring raw;
        ASSERT_TRUE(box.RawValue(c.key, c.name, type, raw, bytes));
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // RawValue hands back the raw bytes as text, so the stored terminator shows up as a
        // trailing L'\0'.
        EXPECT_EQ(raw, c.text + L'\0');
    }
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"Int", 0), -5);
    EXPECT_EQ(settings::ReadGpuUInt(0, Co(), kApp, L"UInt", 0), 4294967295ul);
    std::wstring text;
    ASSERT_EQ(settings::ReadGpuLongText(0, Co(), kApp, L"Text", text), 0);
    EXPECT_EQ(text, L"C:\\pics\\a b.png");
}

// Anything that does not parse to 1 or more (zero, negatives, letters, empty text) reads as the
// default of 3 seconds.
TEST_F(SettingsStore, IntervalBelowOneBehavesAsThree)
{
    struct Case { const wchar_t* stored; int seconds; };
    const Case cases[] = {
        {L"0", 3}, {L"-5", 3}, {L"1", 1}, {L"10", 10}, {L"abc", 3}, {L"", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_EQ(settings::WriteAppText(Co(), kApp, L"Interval", c.stored), 0);
        EXPECT_EQ(settings::ReadRefreshSeconds(Co(), kApp), c.seconds);
    }
}

// Each program-wide switch reads true only for the text "1"; the text "2" reads false, so the
// switches are not simply nonzero tests.
TEST_F(SettingsStore, ProgramWideSwitchesAreOnOnlyForOne)
{
    using Reader = bool (*)(const wchar_t*, const wchar_t*);
    struct Case { const wchar_t* name; Reader read; };
    const Case cases[] = {
        {L"Autorun", settings::IsAutorunOn},
        {L"TemperatureUnit", settings::IsFahrenheit},
        {L"ToolTips", settings::AreToolTipsOn},
        {L"QuitState", settings::IsRestoreOnQuitOn},
        {L"BaseMode", settings::IsBaseModeOn},
        {L"BoostMode", settings::IsBoostModeOn},
        {L"FvSDK", settings::IsFrameRateMonitorOn},
        {L"Q-VISTA", settings::IsDesktopPanelOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.read(Co(), kApp));
        // The return codes are not checked here; the read that follows each write shows whether
        // the write landed.
        settings::WriteAppText(Co(), kApp, c.name, L"1");
        EXPECT_TRUE(c.read(Co(), kApp));
        settings::WriteAppText(Co(), kApp, c.name, L"2");
        EXPECT_FALSE(c.read(Co(), kApp));
    }
    // WarnMsg and MeterMode give back the stored number and default to 0; an absent FanSwap reads
    // as not disabled, and 5 reads as disabled.
    EXPECT_EQ(settings::ReadWarnMsgFlags(Co(), kApp), 0);
    settings::WriteAppText(Co(), kApp, L"WarnMsg", L"3");
    EXPECT_EQ(settings::ReadWarnMsgFlags(Co(), kApp), 3);
    EXPECT_EQ(settings::ReadMeterMode(Co(), kApp), 0);
    settings::WriteAppText(Co(), kApp, L"MeterMode", L"2");
    EXPECT_EQ(settings::ReadMeterMode(Co(), kApp), 2);
    EXPECT_FALSE(settings::IsFanSwapDisabled(Co(), kApp));
    settings::WriteAppText(Co(), kApp, L"FanSwap", L"5");
    EXPECT_TRUE(settings::IsFanSwapDisabled(Co(), kApp));
}

TEST_F(SettingsStore, IdenticalCardsKeepSeparateKeysByIndex)
{
    // Two identical cards share one PCI key name, but they are kept apart by the index subkeys 0
    // and 1; index 2 goes under kKeyB.
    fakecards::Set({kCardA, kCardA, kCardB});
    ASSERT_EQ(settings::WriteGpuInt(0, Co(), kApp, L"Linked", 1), 0);
    ASSERT_EQ(settings::WriteGpuInt(1, Co(), kApp, L"Linked", 0), 0);
    ASSERT_EQ(settings::WriteGpuInt(2, Co(), kApp, L"Linked", 7), 0);
    EXPECT_TRUE(box.KeyExists(GpuPath(kKeyA, 0)));
    EXPECT_TRUE(box.KeyExists(GpuPath(kKeyA, 1)));
    EXPECT_TRUE(box.KeyExists(GpuPath(kKeyB, 2)));
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"Linked", -1), 1);
    EXPECT_EQ(settings::ReadGpuInt(1, Co(), kApp, L"Linked", -1), 0);
    EXPECT_EQ(settings::ReadGpuInt(2, Co(), kApp, L"Linked", -1), 7);
}

TEST_F(SettingsStore, CardMovedToAnotherIndexStartsFromDefaults)
{
    // Settings are found by PCI key and index together; the write below goes to kKeyA\1.
    fakecards::Set({kCardB, kCardA});
    ASSERT_EQ(settings::WriteGpuInt(1, Co(), kApp, L"FanStop", 1), 0);
    fakecards::Set({kCardA, kCardB});   // the same two cards, swapped slots
    // After the swap, index 0 looks in kKeyA\0 and index 1 looks in kKeyB\1, and neither exists,
    // so both give the default.
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"FanStop", 0), 0);
    EXPECT_EQ(settings::ReadGpuInt(1, Co(), kApp, L"FanStop", 0), 0);
    fakecards::Set({kCardB, kCardA});   // back where it was: its settings return
    EXPECT_EQ(settings::ReadGpuInt(1, Co(), kApp, L"FanStop", 0), 1);
}

// The keys stay open for the session: the card's identity is asked once per
// card table, and nothing of a value is kept (a value written beside the
// store reads at once).
TEST_F(SettingsStore, IdentityIsAskedOncePerCardTable)
{
    // Three rounds over two cards, with a write and a read each, make 12 calls; the identity must
    // still be read only twice, once per card.
    fakecards::Set({kCardA, kCardB});
    const int before = fakecards::IdentityReads();
    for (int round = 0; round < 3; ++round)
        for (int gpu = 0; gpu < 2; ++gpu) {
            settings::WriteGpuInt(gpu, Co(), kApp, L"Round", round);
            settings::ReadGpuInt(gpu, Co(), kApp, L"Round", -1);
        }
    EXPECT_EQ(fakecards::IdentityReads() - before, 2);
    const wchar_t seven[] = L"7";
    // sizeof seven is 4 bytes, "7" plus its zero; reading it straight back through the store shows
    // the store keeps no copy of values.
    PutRaw(GpuPath(kKeyB, 1), L"Round", REG_SZ, seven, sizeof seven);
    EXPECT_EQ(settings::ReadGpuInt(1, Co(), kApp, L"Round", -1), 7);
    // Setting the table again counts as a new table even with the same cards, so this read asks
    // card 1 again and brings the total to 3.
    fakecards::Set({kCardA, kCardB});   // a rebuilt table: asked again
    EXPECT_EQ(settings::ReadGpuInt(1, Co(), kApp, L"Round", -1), 7);
    EXPECT_EQ(fakecards::IdentityReads() - before, 3);
}

TEST_F(SettingsStore, KeysDeletedUnderTheStoreAreOpenedAgain)
{
    ASSERT_EQ(settings::WriteGpuInt(0, Co(), kApp, L"FanStop", 1), 0);
    ASSERT_EQ(settings::WriteAppInt(Co(), kApp, L"Interval", 5), 0);
    struct Case { const wchar_t* deleted; };
    // Each case is a suffix to kApp: the whole app key, the PCI key, or the index key is deleted
    // while the store may still hold it.
    const Case cases[] = {{L""}, {L"\\10DE268414621675"}, {L"\\10DE268414621675\\0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, box.Path(std::wstring(kApp) + c.deleted).c_str()),
                  ERROR_SUCCESS);
        // After a deletion the value reads as missing, a write recreates the full path, and
        // app-wide values keep working.
        EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"FanStop", -1), -1);
        ASSERT_EQ(settings::WriteGpuInt(0, Co(), kApp, L"FanStop", 2), 0);
        EXPECT_TRUE(box.KeyExists(GpuPath(kKeyA, 0)));
        EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"FanStop", -1), 2);
        ASSERT_EQ(settings::WriteAppInt(Co(), kApp, L"Interval", 6), 0);
        EXPECT_EQ(settings::ReadRefreshSeconds(Co(), kApp), 6);
    }
}

// The number readers hold 63 characters with the zero: 61 zeros plus "7" is 62 characters and
// fits, while 63 characters need 64 slots; the leading zeros leave the value at 7.
TEST_F(SettingsStore, ValueLongerThanTheReaderReadsAsMissing)
{
    // Numbers: 62 characters fit the 63-character reader, 63 do not.
    const std::wstring fits = std::wstring(61, L'0') + L"7";
    const std::wstring tooLong = std::wstring(62, L'0') + L"7";
    settings::WriteGpuText(0, Co(), kApp, L"Fits", fits.c_str());
    settings::WriteGpuText(0, Co(), kApp, L"TooLong", tooLong.c_str());
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"Fits", -1), 7);
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"TooLong", -1), -1);
    // An interval too long for the reader counts as missing, so the refresh falls back to 3.
    settings::WriteAppText(Co(), kApp, L"Interval", (std::wstring(62, L'0') + L"9").c_str());
    EXPECT_EQ(settings::ReadRefreshSeconds(Co(), kApp), 3);

    // Long texts: 258 characters fit the 259-character reader, 259 do not.
    std::wstring text = L"unchanged";
    // 258 characters plus the zero fill the 259-character long-text reader exactly.
    settings::WriteGpuText(0, Co(), kApp, L"Path258", std::wstring(258, L'p').c_str());
    settings::WriteGpuText(0, Co(), kApp, L"Path259", std::wstring(259, L'p').c_str());
    ASSERT_EQ(settings::ReadGpuLongText(0, Co(), kApp, L"Path258", text), 0);
    EXPECT_EQ(text.size(), 258u);
    text = L"unchanged";
    // A failed read returns 1 and leaves the caller's text untouched.
    EXPECT_EQ(settings::ReadGpuLongText(0, Co(), kApp, L"Path259", text), 1);
    EXPECT_EQ(text, L"unchanged");
}

TEST_F(SettingsStore, ForeignDataReadsAsMissing)
{
    const std::wstring key = GpuPath(kKeyA, 0);
    const DWORD dword = 5;
    // A REG_DWORD is not text, so the store reads it as missing.
    PutRaw(key, L"Dword", REG_DWORD, &dword, sizeof(dword));
    // Text stored without its zero fills a 4-character buffer exactly.
    PutRaw(key, L"Unterminated4", REG_SZ, L"1234", 4 * sizeof(wchar_t));
    PutRaw(key, L"Unterminated3", REG_SZ, L"123", 3 * sizeof(wchar_t));
    EXPECT_EQ(settings::ReadGpuInt(0, Co(), kApp, L"Dword", -1), -1);
    wchar_t text[4];
    DWORD size = sizeof(text);
    // Four characters with no zero fill the 4-character buffer and leave no room for a terminator,
    // so the read fails.
    EXPECT_EQ(settings::ReadGpuValue(0, Co(), kApp, L"Unterminated4", text, &size), 1);
    size = sizeof(text);
    ASSERT_EQ(settings::ReadGpuValue(0, Co(), kApp, L"Unterminated3", text, &size), 0);
    EXPECT_EQ(std::wstring(text), L"123");
    // Three characters get a zero added by the store, and the size reports all 4 characters, 8
    // bytes.
    EXPECT_EQ(size, 4 * sizeof(wchar_t));
}

TEST_F(SettingsStore, ValueOfAnotherTypeIsThereThoughItReadsAsMissing)
{
    // A run mark stored as REG_DWORD 1 must not look like one never written.
    const DWORD one = 1;
    // ReadAppInt treats the DWORD as missing, while HasAppValue reports that a value of any type
    // exists.
    PutRaw(kApp, L"CrashGuardRun", REG_DWORD, &one, sizeof(one));
    EXPECT_EQ(settings::ReadAppInt(Co(), kApp, L"CrashGuardRun", 0), 0);
    EXPECT_TRUE(settings::HasAppValue(Co(), kApp, L"CrashGuardRun"));
    EXPECT_FALSE(settings::HasAppValue(Co(), kApp, L"NeverWritten"));
    ASSERT_EQ(settings::WriteAppInt(Co(), kApp, L"Written", 0), 0);
    EXPECT_TRUE(settings::HasAppValue(Co(), kApp, L"Written"));
}

TEST_F(SettingsStore, FailuresReturnOneAndLeaveNoKeyOpen)
{
    // The card keeps kCardA's ids, but its third field is set to false, which the calls below
    // treat as an unreadable card.
    fakecards::Set({Card{kCardA.deviceId, kCardA.subSystemId, false}});
    // Registry key names are limited to 255 characters, so any open or create under this name must
    // fail.
    const std::wstring tooLongName(300, L'x');   // no key can be called this
    // The next handle slot is taken as a baseline; any handle a failing call leaves open would
    // shift it after the loop.
    const uintptr_t before = NextHandleSlot();
    for (int round = 0; round < 3; ++round) {
        HKEY key = nullptr;
        wchar_t text[settings::kNumberValueCount];
        DWORD size = sizeof(text);
        EXPECT_EQ(settings::OpenGpuKey(0, &key, Co(), kApp), 1);    // unreadable card
        EXPECT_EQ(settings::OpenGpuKey(5, &key, Co(), kApp), 1);    // no such card
        // On both failures OpenGpuKey leaves the output key null.
        EXPECT_EQ(key, nullptr);
        EXPECT_EQ(settings::ReadGpuValue(0, Co(), kApp, L"X", text, &size), 1);
        EXPECT_EQ(settings::WriteGpuInt(0, Co(), kApp, L"X", 1), 1);
        EXPECT_EQ(settings::WriteGpuUInt(0, Co(), kApp, L"X", 1), 1);
        EXPECT_EQ(settings::WriteGpuText(0, Co(), kApp, L"X", L"1"), 1);
        EXPECT_EQ(settings::OpenAppKey(&key, tooLongName.c_str(), kApp), 1);
        EXPECT_EQ(settings::OpenAppKey(&key, Co(), tooLongName.c_str()), 1);
        EXPECT_EQ(settings::WriteAppInt(Co(), tooLongName.c_str(), L"Interval", 1), 1);
        // A refresh read on an app key that cannot be opened still gives the default 3.
        EXPECT_EQ(settings::ReadRefreshSeconds(Co(), tooLongName.c_str()), 3);
    }
    EXPECT_EQ(NextHandleSlot(), before);
    // None of the failed card writes created the PCI key.
    EXPECT_FALSE(box.KeyExists(std::wstring(kApp) + L"\\" + kKeyA));
}

TEST_F(SettingsStore, SuccessfulCallsLeaveNoKeyOpen)
{
    // The baseline is taken after this first write, so whatever that first call sets up stays out
    // of the comparison.
    settings::WriteGpuInt(0, Co(), kApp, L"Warm", 1);   // the path exists from here on
    const uintptr_t before = NextHandleSlot();
    for (int round = 0; round < 3; ++round) {
        settings::WriteGpuInt(0, Co(), kApp, L"A", round);
        settings::WriteGpuUInt(0, Co(), kApp, L"B", 1);
        settings::WriteGpuText(0, Co(), kApp, L"C", L"c");
        settings::ReadGpuInt(0, Co(), kApp, L"A", 0);
        settings::ReadGpuInt(0, Co(), kApp, L"Missing", 0);
        settings::WriteAppInt(Co(), kApp, L"Interval", 4);
        settings::ReadRefreshSeconds(Co(), kApp);
    }
    // Reads, writes, missing values and app-wide calls, repeated three times, all leave the handle
    // slot where it was.
    EXPECT_EQ(NextHandleSlot(), before);
    // The probe does see a key left open.
    HKEY leaked = nullptr;
    // A key opened on purpose and kept open must move the probe, which shows the probe can see a
    // leaked key; the key is then closed.
    ASSERT_EQ(settings::OpenAppKey(&leaked, Co(), kApp), 0);
    EXPECT_NE(NextHandleSlot(), before);
    RegCloseKey(leaked);
}

} // namespace
