// The information page's sixteen rows: what each row is called and where it
// sits in the skin, and how a refresh turns the GPU layer's answers into the
// texts shown. Every row is independent: a value that cannot be read keeps
// the text it had (at first the row's initial text).
//
// Portable: no Windows headers. The page reads through InfoSource, which the
// Windows side implements with the GPU access layer.
#pragma once

#include <cstdint>
#include <string>

namespace info {

enum InfoRow {
    kRowVersion, kRowOsVersion, kRowGpuName, kRowDeviceId, kRowSubsystemId,
    kRowDriverVersion, kRowCudaCores, kRowGpuBaseClock, kRowGpuBoostClock,
    kRowMemBaseClock, kRowMemBoostClock, kRowMemBitWidth, kRowMemSize, kRowMemType,
    kRowBiosVersion, kRowBusType,
    kInfoRowCount
};

struct InfoRowDefinition {
    const wchar_t* captionKey;       // text file, section "Information"
    const wchar_t* captionDefault;
    int captionId;
    const wchar_t* captionLayoutKey; // layout file, section "Information"
    int valueId;
    const wchar_t* valueLayoutKey;
    const wchar_t* initialValue;
};

extern const InfoRowDefinition kInfoRows[kInfoRowCount];

// The PCI subsystem vendor of the cards this panel's maker builds.
constexpr uint32_t kMakerSubsystemVendor = 0x10B0;

// What a refresh asks of the selected GPU. Numbers are 0 (or less) when the
// driver cannot answer; texts report whether they were read.
class InfoSource {
public:
    virtual ~InfoSource() = default;
    virtual int PstateLevelCount() = 0;                          // legacy levels
    virtual bool OsVersion(std::wstring& text) = 0;
    virtual bool FullName(std::wstring& name) = 0;
    virtual bool PciIdentifiers(uint32_t& deviceId, uint32_t& subSystemId) = 0;
    virtual bool DriverVersion(std::wstring& text) = 0;
    virtual int ShaderPipeCount() = 0;
    virtual int ShaderSubPipeCount() = 0;
    virtual int CoreCount() = 0;
    virtual int ClockFrequency(int domain, int kind) = 0;         // MHz; kind 1 base, 2 boost
    virtual int VfCurveOffset(int domain) = 0;                    // MHz at the last VF point
    virtual int Pstates20GraphicsOffset() = 0;                    // MHz, P0 delta
    virtual int LegacyClock(int domain, int level, int kind) = 0; // MHz; kind 0 current, 1 default
    virtual int PartitionCount() = 0;
    virtual int VideoMemoryMB() = 0;
    virtual bool MemoryType(std::wstring& text) = 0;
    virtual bool BiosVersion(std::wstring& text) = 0;
    virtual bool BusType(std::wstring& text) = 0;
    virtual bool BaseClocksWithoutOffset() = 0;                   // "BaseMode" 1
    virtual bool BoostClocksWithoutOffset() = 0;                  // "BoostMode" 1
};

// The page's texts. skinCaption holds the captions read from the text file;
// caption is what the row shows (a clock row falls back to a caption of its
// own when only the older clock interfaces answer).
struct InfoTexts {
    std::wstring skinCaption[kInfoRowCount];
    std::wstring caption[kInfoRowCount];
    std::wstring value[kInfoRowCount];
};

// Captions as given (defaults where the caller had none) and the initial
// values of the table.
InfoTexts InitialInfoTexts(const std::wstring (&skinCaptions)[kInfoRowCount]);

// Reads every row from source and updates texts. versionText is the
// program's version ("11.13"); empty leaves the row as it is.
void RefreshInfoTexts(InfoSource& source, const std::wstring& versionText, InfoTexts& texts);

// Row formats, each beginning with ": ".
std::wstring PciIdText(uint32_t id);                 // ": 10DE - 1E81" (low half, high half)
std::wstring SubsystemIdText(uint32_t id);           // with " (Dravenor)" for the maker's cards
std::wstring ClockText(int mhz);                     // ": 1650 MHz"
std::wstring MemoryClockText(int mhz);               // ": 7752 MHz (15504 MHz data rate)"
std::wstring MemoryInterfaceText(int partitions);    // ": 256-bit", 64 bits a partition

} // namespace info
