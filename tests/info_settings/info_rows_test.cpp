// The information page's rows from a table of driver answers: formats,
// fallbacks to the older clock interfaces, and rows that keep their text.
#include "info_rows.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using namespace info;

// A card given as plain answers; what is left out cannot be read.
struct FakeCard : InfoSource {
    // The legacy clock path asks for level levels − 1, the highest one; with 0 levels it asks for
    // level 0.
    int levels = 3;
    std::wstring os = L"Microsoft Windows 10 ", name = L"GeForce RTX 4070";
    bool pciOk = true;
    uint32_t device = 0x278610DE, subsystem = 0x518110B0;
    std::wstring driver = L"531.41";
    int pipes = 1, subPipes = 1, cores = 5888;
    // Keyed by (domain, kind). As the tests use them, domain 0 feeds the graphics rows and 4 the
    // memory rows, kind 1 the base row and kind 2 the boost row; a missing pair reads as 0.
    std::map<std::pair<int, int>, int> clocks = {
        {{0, 1}, 1920}, {{0, 2}, 2475}, {{4, 1}, 10501}, {{4, 2}, 10501}};
    // Indexed by domain, so only entries 0 and 4 are used.
    int vfOffset[5] = {};
    int p20Offset = 0;
    std::map<std::pair<int, int>, int> legacy;   // (domain, kind) at the top level
    int partitions = 3, memoryMB = 12282;
    std::wstring memoryType = L"GDDR6X", bios = L"95.04.31.00.5A", bus = L"PCI Express x16";
    bool biosOk = true, baseMode = false, boostMode = false;
    // Records the level of the last LegacyClock call; it stays -1 until the legacy path is taken.
    int legacyLevelAsked = -1;

    int PstateLevelCount() override { return levels; }
    bool OsVersion(std::wstring& t) override { t = os; return true; }
    // An empty name reads as a failed read.
    bool FullName(std::wstring& t) override { t = name; return !name.empty(); }
    bool PciIdentifiers(uint32_t& d, uint32_t& s) override
    {
        if (pciOk) { d = device; s = subsystem; }
        return pciOk;
    }
    bool DriverVersion(std::wstring& t) override { t = driver; return !driver.empty(); }
    int ShaderPipeCount() override { return pipes; }
    int ShaderSubPipeCount() override { return subPipes; }
    int CoreCount() override { return cores; }
    int ClockFrequency(int d, int k) override
    {
        auto it = clocks.find({d, k});
        return it == clocks.end() ? 0 : it->second;
    }
    int VfCurveOffset(int d) override { return vfOffset[d]; }
    int Pstates20GraphicsOffset() override { return p20Offset; }
    int LegacyClock(int d, int level, int k) override
    {
        legacyLevelAsked = level;
        auto it = legacy.find({d, k});
        return it == legacy.end() ? 0 : it->second;
    }
    int PartitionCount() override { return partitions; }
    int VideoMemoryMB() override { return memoryMB; }
    bool MemoryType(std::wstring& t) override { t = memoryType; return true; }
    bool BiosVersion(std::wstring& t) override { t = bios; return biosOk; }
    bool BusType(std::wstring& t) override { t = bus; return true; }
    bool BaseClocksWithoutOffset() override { return baseMode; }
    bool BoostClocksWithoutOffset() override { return boostMode; }
};

class InfoRows : public ::testing::Test {
protected:
    // Starts every row from its default caption through InitialInfoTexts, as before any card has
    // been read.
    InfoTexts Fresh()
    {
        std::wstring captions[kInfoRowCount];
        for (int row = 0; row < kInfoRowCount; ++row)
            captions[row] = kInfoRows[row].captionDefault;
        return InitialInfoTexts(captions);
    }
    InfoTexts Refreshed(FakeCard& card)
    {
        InfoTexts texts = Fresh();
        // The version argument fills the first row.
        RefreshInfoTexts(card, L"11.13", texts);
        return texts;
    }
    FakeCard card;
};

// The offsets are added to the driver's clocks: 1920 + 105 = 2025 and 2475 + 105 = 2580 MHz for
// graphics. Memory shows 10501 + 1000 = 11501 MHz, with a doubled data rate of 23002. Three
// partitions show as 192-bit.
TEST_F(InfoRows, EveryRowOfACurrentCard)
{
    card.vfOffset[0] = 105;
    card.vfOffset[4] = 1000;
    const InfoTexts t = Refreshed(card);
    const wchar_t* want[kInfoRowCount] = {
        L": 11.13", L": Microsoft Windows 10 ", L": GeForce RTX 4070", L": 10DE - 2786",
        L": 10B0 - 5181 (Dravenor)", L": 531.41", L": 5888", L": 2025 MHz", L": 2580 MHz",
        L": 11501 MHz (23002 MHz data rate)", L": 11501 MHz (23002 MHz data rate)",
        L": 192-bit", L": 12282 MB", L": GDDR6X", L": 95.04.31.00.5A", L": PCI Express x16"};
    for (int row = 0; row < kInfoRowCount; ++row) {
        EXPECT_EQ(t.value[row], want[row]) << "row " << row + 1;
        EXPECT_EQ(t.caption[row], kInfoRows[row].captionDefault) << "row " << row + 1;
    }
}

TEST_F(InfoRows, Formats)
{
    // The low 16 bits give the vendor and the high 16 the device, so 0x278610DE shows as "10DE -
    // 2786". The subsystem text adds the name suffix only for vendor 10B0.
    struct { uint32_t id; const wchar_t* device; const wchar_t* subsystem; } ids[] = {
        {0x1E8110B0, L": 10B0 - 1E81", L": 10B0 - 1E81 (Dravenor)"},
        {0x1E8110DE, L": 10DE - 1E81", L": 10DE - 1E81"},
        {0x000010B1, L": 10B1 - 0000", L": 10B1 - 0000"},
        {0xFFFF10B0, L": 10B0 - FFFF", L": 10B0 - FFFF (Dravenor)"},
    };
    for (const auto& c : ids) {
        EXPECT_EQ(PciIdText(c.id), c.device);
        EXPECT_EQ(SubsystemIdText(c.id), c.subsystem);
    }
    EXPECT_EQ(MemoryInterfaceText(4), L": 256-bit");
    EXPECT_EQ(MemoryInterfaceText(6), L": 384-bit");
    EXPECT_EQ(MemoryClockText(7500), L": 7500 MHz (15000 MHz data rate)");
}

// "BaseMode" / "BoostMode" 1 show the driver's clocks without the overclock.
TEST_F(InfoRows, OffsetsAreAddedUnlessTheModeSaysPlain)
{
    card.clocks = {{{0, 1}, 1500}, {{0, 2}, 1800}, {{4, 1}, 7000}, {{4, 2}, 7200}};
    card.vfOffset[0] = 60;
    card.vfOffset[4] = 500;
    // Each flag drops the offset only from its own rows. Base mode shows 1500 and 7000 plain,
    // while the boost rows still show 1800 + 60 and 7200 + 500.
    struct { bool base, boost; const wchar_t *gb, *gB, *mb, *mB; } cases[] = {
        {false, false, L": 1560 MHz", L": 1860 MHz", L": 7500 MHz (15000 MHz data rate)",
         L": 7700 MHz (15400 MHz data rate)"},
        {true, false, L": 1500 MHz", L": 1860 MHz", L": 7000 MHz (14000 MHz data rate)",
         L": 7700 MHz (15400 MHz data rate)"},
        {false, true, L": 1560 MHz", L": 1800 MHz", L": 7500 MHz (15000 MHz data rate)",
         L": 7200 MHz (14400 MHz data rate)"},
    };
    for (const auto& c : cases) {
        card.baseMode = c.base;
        card.boostMode = c.boost;
        const InfoTexts t = Refreshed(card);
        EXPECT_EQ(t.value[kRowGpuBaseClock], c.gb);
        EXPECT_EQ(t.value[kRowGpuBoostClock], c.gB);
        EXPECT_EQ(t.value[kRowMemBaseClock], c.mb);
        EXPECT_EQ(t.value[kRowMemBoostClock], c.mB);
    }
}

// A card without the VF curve carries its graphics overclock in P-states 2.0;
// the memory rows take only the VF curve's offset.
TEST_F(InfoRows, GraphicsOffsetFallsBackToPstates20)
{
    // With no VF offset, P-states 2.0 supplies the graphics offset: 1500 + 75 = 1575. Memory stays
    // at 7000 because that offset is not applied to it.
    card.clocks = {{{0, 1}, 1500}, {{0, 2}, 1800}, {{4, 1}, 7000}, {{4, 2}, 7000}};
    card.p20Offset = 75;
    const InfoTexts t = Refreshed(card);
    EXPECT_EQ(t.value[kRowGpuBaseClock], L": 1575 MHz");
    EXPECT_EQ(t.value[kRowGpuBoostClock], L": 1875 MHz");
    EXPECT_EQ(t.value[kRowMemBaseClock], L": 7000 MHz (14000 MHz data rate)");
}

TEST_F(InfoRows, OlderCardsShowTheirPerformanceLevelClocksUnderCaptionsOfTheirOwn)
{
    card.clocks.clear();
    // Legacy kind 0 feeds the clock row and kind 1 the default clock row, each under its fallback
    // caption.
    card.legacy = {{{0, 0}, 1100}, {{0, 1}, 1250}, {{4, 0}, 3500}, {{4, 1}, 3600}};
    InfoTexts t = Refreshed(card);
    EXPECT_EQ(card.legacyLevelAsked, 2) << "the highest of three levels";
    EXPECT_EQ(t.caption[kRowGpuBaseClock], L"Grahics clock");
    EXPECT_EQ(t.value[kRowGpuBaseClock], L": 1100 MHz");
    EXPECT_EQ(t.caption[kRowGpuBoostClock], L"Grahics default clock");
    EXPECT_EQ(t.value[kRowGpuBoostClock], L": 1250 MHz");
    EXPECT_EQ(t.caption[kRowMemBaseClock], L"Memory clock");
    EXPECT_EQ(t.value[kRowMemBaseClock], L": 3500 MHz (7000 MHz data rate)");
    EXPECT_EQ(t.caption[kRowMemBoostClock], L"Memory default clock");
    EXPECT_EQ(t.value[kRowMemBoostClock], L": 3600 MHz (7200 MHz data rate)");

    // A driver without a boost clock but with the level table: only row 9 falls back.
    card.clocks = {{{0, 1}, 1500}, {{4, 1}, 7000}, {{4, 2}, 7000}};
    t = Refreshed(card);
    EXPECT_EQ(t.caption[kRowGpuBaseClock], L"Graphic base clock");
    EXPECT_EQ(t.caption[kRowGpuBoostClock], L"Grahics default clock");
    EXPECT_EQ(t.value[kRowGpuBoostClock], L": 1250 MHz");

    // The graphics clock row needs both clocks of the level.
    card.clocks.clear();
    // With only one legacy graphics clock the row does not fall back. It keeps the skin caption
    // and the initial text that Fresh gave it.
    card.legacy = {{{0, 0}, 1100}};
    t = Refreshed(card);
    EXPECT_EQ(t.caption[kRowGpuBaseClock], L"Graphic base clock");
    EXPECT_EQ(t.value[kRowGpuBaseClock], L": 1650 MHz");

    // With no levels the level asked is 0, not -1.
    card.levels = 0;
    Refreshed(card);
    EXPECT_EQ(card.legacyLevelAsked, 0);
}

// Rows that cannot be read keep what they showed: the initial text at first,
// later the previous GPU's text. A row's fallback caption goes back to the
// skin's caption once the current clock interface answers again.
TEST_F(InfoRows, UnreadableRowsKeepTheirTextAcrossGpus)
{
    InfoTexts t = Fresh();
    RefreshInfoTexts(card, L"11.13", t);
    // A second card on which nearly everything fails to read; only its legacy graphics clocks
    // answer.
    FakeCard other;
    other.biosOk = false;
    other.pciOk = false;
    other.name.clear();
    other.pipes = 0;
    other.partitions = 0;
    other.memoryMB = 0;
    other.clocks.clear();
    other.legacy = {{{0, 0}, 900}, {{0, 1}, 1000}};
    RefreshInfoTexts(other, L"11.13", t);
    EXPECT_EQ(t.value[kRowBiosVersion], L": 95.04.31.00.5A");
    EXPECT_EQ(t.value[kRowGpuName], L": GeForce RTX 4070");
    EXPECT_EQ(t.value[kRowSubsystemId], L": 10B0 - 5181 (Dravenor)");
    EXPECT_EQ(t.value[kRowCudaCores], L": 5888");
    EXPECT_EQ(t.value[kRowMemBitWidth], L": 192-bit");
    EXPECT_EQ(t.value[kRowMemSize], L": 12282 MB");
    // The first card had no memory offset here, so its 10501 MHz (21002 data rate) stays through
    // the unreadable card.
    EXPECT_EQ(t.value[kRowMemBaseClock], L": 10501 MHz (21002 MHz data rate)");
    EXPECT_EQ(t.caption[kRowGpuBaseClock], L"Grahics clock");

    // Reading the first card again restores the skin caption, because the current clock interface
    // answers.
    RefreshInfoTexts(card, L"11.13", t);
    EXPECT_EQ(t.caption[kRowGpuBaseClock], L"Graphic base clock");
    EXPECT_EQ(t.value[kRowGpuBaseClock], L": 1920 MHz");

    // Read from scratch, the unreadable card shows the initial texts, such as the BIOS row and
    // "256 bit" written without a hyphen.
    InfoTexts first = Fresh();
    RefreshInfoTexts(other, L"11.13", first);
    EXPECT_EQ(first.value[kRowBiosVersion], L": 90.04.79.00.01");
    EXPECT_EQ(first.value[kRowMemBitWidth], L": 256 bit");
    EXPECT_EQ(first.value[kRowVersion], L": 11.13");
    // An empty version string leaves the row's previous text in place.
    RefreshInfoTexts(other, L"", first);
    EXPECT_EQ(first.value[kRowVersion], L": 11.13");
}

} // namespace
