/*
 * Holds the table of information rows and turns an InfoSource's answers into row texts.
 * RefreshInfoTexts visits each row in order; a read that fails or gives zero or less leaves that
 * row's current text, so texts carries the last good values between refreshes. The four clock rows
 * go through RefreshClockRow, which prefers the current clock interface, adds the overclock offset
 * unless a mode setting turns it off, and otherwise falls back to a legacy performance-level clock
 * under a caption of its own. Helpers format each value with a leading ": ".
 */
#include "info_rows.h"

#include <cwchar>

namespace info {

// Entries must follow the InfoRow order, since rows are looked up by the kRow values; captionId
// and valueId are the label controls' ids.
const InfoRowDefinition kInfoRows[kInfoRowCount] = {
    {L"Version", L"Version", 12605, L"TextlabelVersion", 12606, L"TextvalueVersion", L": 4.0"},
    {L"OSVersion", L"OS version", 12607, L"TextlabelOSVersion", 12608, L"TextvalueOSVersion",
     L": Microsoft Windows 10"},
    {L"GpuName", L"Graphic chip", 12609, L"TextlabelGpuName", 12610, L"TextvalueGpuName",
     L": GeForce RTX 2080 SUPER"},
    {L"DeviceID", L"Device ID", 12611, L"TextlabelDeviceID", 12612, L"TextvalueDeviceID",
     L": 10DE - 1E81"},
    {L"SubsystemID", L"Subsystem ID", 12613, L"TextlabelSubsystemID", 12614,
     L"TextvalueSubsystemID", L": 10DE - 1E81"},
    {L"DriverVersion", L"Driver version", 12615, L"TextlabelDriverVersion", 12616,
     L"TextvalueDriverVersion", L": 441.66"},
    {L"CUDACore", L"CUDA cores", 12617, L"TextlabelCUDACore", 12618, L"TextvalueCUDACore",
     L": 3072"},
    {L"GpuBaseClk", L"Graphic base clock", 12619, L"TextlabelGpuBaseClk", 12620,
     L"TextvalueGpuBaseClk", L": 1650 MHz"},
    {L"GpuBoostClk", L"Graphic boost clock", 12621, L"TextlabelGpuBoostClk", 12622,
     L"TextvalueGpuBoostClk", L": 1815 MHz"},
    {L"MemBaseClk", L"Memory base clock", 12623, L"TextlabelMemBaseClk", 12624,
     L"TextvalueMemBaseClk", L": 7752 MHz (15504 MHz data rate)"},
    {L"MemBoostClk", L"Memory boost clock", 12625, L"TextlabelMemBoostClk", 12626,
     L"TextvalueMemBoostClk", L": 7752 MHz (15504 MHz data rate)"},
    {L"MemBitWidth", L"Memory interface", 12627, L"TextlabelMemBitWidth", 12628,
     L"TextvalueMemBitWidth", L": 256 bit"},
    {L"MemSize", L"Memory size", 12629, L"TextlabelMemSize", 12630, L"TextvalueMemSize",
     L": 8192 MB"},
    {L"MemType", L"Memory type", 12631, L"TextlabelMemType", 12632, L"TextvalueMemType",
     L": GDDR6"},
    {L"BiosVersion", L"Video BIOS version", 12633, L"TextlabelBiosVersion", 12634,
     L"TextvalueBiosVersion", L": 90.04.79.00.01"},
    {L"BusType", L"Bus type", 12635, L"TextlabelBusType", 12636, L"TextvalueBusType",
     L": PCIExpress x16"},
};

namespace {

// Domain and kind numbers passed straight to InfoSource; kBase and kBoost are ClockFrequency's
// kinds 1 and 2.
constexpr int kGraphics = 0, kMemory = 4;
constexpr int kBase = 1, kBoost = 2;

std::wstring Format(const wchar_t* format, int a, int b = 0)
{
    wchar_t text[64];
    // A format with one %d ignores b; at most 63 characters fit before the terminator.
    std::swprintf(text, 64, format, a, b);
    return text;
}

std::wstring Prefixed(const std::wstring& text) { return L": " + text; }

// The driver's base or boost clock of a domain, with the overclock in force
// added unless the "BaseMode" / "BoostMode" setting asks for the plain one.
int ClockWithOffset(InfoSource& source, int domain, int mhz, bool withoutOffset)
{
    if (withoutOffset)
        return mhz;
    // Example: a 1650 MHz base clock with a VF curve offset of 100 shows 1750. A zero graphics
    // offset falls back to the Pstates20 delta; memory has no fallback.
    int offset = source.VfCurveOffset(domain);
    if (offset == 0 && domain == kGraphics)
        offset = source.Pstates20GraphicsOffset();
    return mhz + offset;
}

// One of the four clock rows. With the current clock interface the row
// shows the base or boost clock under its skin caption; otherwise the
// legacy performance level's clock under a caption that says which clock it
// is. Nothing readable leaves the row alone.
void RefreshClockRow(InfoSource& source, InfoTexts& texts, InfoRow row, int domain, int kind,
                     int level)
{
    const bool memory = domain == kMemory;
    const int mhz = source.ClockFrequency(domain, kind);
    // Zero or less means the current interface gave no clock, so the legacy table is tried.
    if (mhz > 0) {
        const bool plain = kind == kBase ? source.BaseClocksWithoutOffset()
                                         : source.BoostClocksWithoutOffset();
        const int shown = ClockWithOffset(source, domain, mhz, plain);
        texts.value[row] = memory ? MemoryClockText(shown) : ClockText(shown);
        // Restores the skin caption in case an earlier refresh set a legacy caption.
        texts.caption[row] = texts.skinCaption[row];
        return;
    }
    // The base row shows the level's current clock (kind 0) and the boost row its default clock
    // (kind 1).
    const int legacyKind = kind == kBase ? 0 : 1;   // current level clock, or its default
    const int legacy = source.LegacyClock(domain, level, legacyKind);
    if (legacy <= 0)
        return;
    // The graphics base row asks for both clocks of the level, as the
    // legacy table is only trusted when it has both.
    if (!memory && kind == kBase && source.LegacyClock(domain, level, 1) <= 0)
        return;
    if (memory) {
        texts.caption[row] = kind == kBase ? L"Memory clock" : L"Memory default clock";
        texts.value[row] = MemoryClockText(legacy);
    } else {
        texts.caption[row] = kind == kBase ? L"Grahics clock" : L"Grahics default clock";
        texts.value[row] = ClockText(legacy);
    }
}

} // namespace

std::wstring PciIdText(uint32_t id)
{
    // Example: 0x1E8110DE gives ": 10DE - 1E81", the low 16 bits first.
    return Format(L": %04X - %04X", int(id & 0xFFFF), int(id >> 16));
}

std::wstring SubsystemIdText(uint32_t id)
{
    // Only a subsystem whose low 16 bits equal kMakerSubsystemVendor gets the suffix; any other
    // goes through PciIdText.
    if ((id & 0xFFFF) == kMakerSubsystemVendor)
        return Format(L": %04X - %04X (Dravenor)", int(id & 0xFFFF), int(id >> 16));
    return PciIdText(id);
}

std::wstring ClockText(int mhz) { return Format(L": %d MHz", mhz); }

std::wstring MemoryClockText(int mhz)
{
    // The data rate is twice the clock: 7752 gives 15504.
    return Format(L": %d MHz (%d MHz data rate)", mhz, 2 * mhz);
}

// Each partition adds 64 bits: 4 partitions give 256.
std::wstring MemoryInterfaceText(int partitions) { return Format(L": %d-bit", partitions * 64); }

InfoTexts InitialInfoTexts(const std::wstring (&skinCaptions)[kInfoRowCount])
{
    InfoTexts texts;
    for (int row = 0; row < kInfoRowCount; ++row) {
        texts.skinCaption[row] = skinCaptions[row];
        texts.caption[row] = skinCaptions[row];
        texts.value[row] = kInfoRows[row].initialValue;
    }
    return texts;
}

void RefreshInfoTexts(InfoSource& source, const std::wstring& versionText, InfoTexts& texts)
{
    const int levels = source.PstateLevelCount();
    // Example: 3 levels give level 2; no levels reported gives level 0.
    const int level = levels >= 1 ? levels - 1 : 0;   // the highest performance level

    if (!versionText.empty())
        texts.value[kRowVersion] = Prefixed(versionText);
    std::wstring text;
    if (source.OsVersion(text))
        texts.value[kRowOsVersion] = Prefixed(text);
    if (source.FullName(text))
        texts.value[kRowGpuName] = Prefixed(text);
    uint32_t deviceId = 0, subSystemId = 0;
    if (source.PciIdentifiers(deviceId, subSystemId)) {
        texts.value[kRowDeviceId] = PciIdText(deviceId);
        texts.value[kRowSubsystemId] = SubsystemIdText(subSystemId);
    }
    if (source.DriverVersion(text))
        texts.value[kRowDriverVersion] = Prefixed(text);
    // The core count is shown only when both pipe counts are positive; CoreCount's own result is
    // not checked.
    if (source.ShaderPipeCount() > 0 && source.ShaderSubPipeCount() > 0)
        texts.value[kRowCudaCores] = Format(L": %d", source.CoreCount());

    RefreshClockRow(source, texts, kRowGpuBaseClock, kGraphics, kBase, level);
    RefreshClockRow(source, texts, kRowGpuBoostClock, kGraphics, kBoost, level);
    RefreshClockRow(source, texts, kRowMemBaseClock, kMemory, kBase, level);
    RefreshClockRow(source, texts, kRowMemBoostClock, kMemory, kBoost, level);

    const int partitions = source.PartitionCount();
    if (partitions > 0)
        texts.value[kRowMemBitWidth] = MemoryInterfaceText(partitions);
    const int megabytes = source.VideoMemoryMB();
    if (megabytes > 0)
        texts.value[kRowMemSize] = Format(L": %d MB", megabytes);
    if (source.MemoryType(text))
        texts.value[kRowMemType] = Prefixed(text);
    if (source.BiosVersion(text))
        texts.value[kRowBiosVersion] = Prefixed(text);
    if (source.BusType(text))
        texts.value[kRowBusType] = Prefixed(text);
}

} // namespace info
