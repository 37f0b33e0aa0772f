/*
 * Implements InfoSource for one GPU index by passing each question to the GPU access layer or the
 * settings store. Text answers go through ReadText, which reads into a fixed buffer and returns
 * false on a failed or empty read so the caller keeps its old text; numbers are returned as the
 * layer gives them. Every call reads afresh and nothing is cached.
 */
#include "info_source_win.h"

#include "app_settings.h"
#include "clocks.h"
#include "gpu_info.h"
#include "settings_store.h"

#include <cwchar>

namespace {

constexpr int kTextCount = 260;

// A text reader of the GPU layer into a string. Nothing read, or an empty
// text (a bus type the driver leaves unnamed), leaves text alone.
template <typename Read>
bool ReadText(std::wstring& text, Read read)
{
    wchar_t buffer[kTextCount] = {};
    if (!read(buffer, kTextCount) || buffer[0] == L'\0')
        return false;
    // wcsnlen stops at the buffer's end even if no terminator was written.
    text.assign(buffer, wcsnlen(buffer, kTextCount));
    return true;
}

} // namespace

int GpuInfoSource::PstateLevelCount() { return GetPstatesLevelNvAPI(gpu_); }

bool GpuInfoSource::OsVersion(std::wstring& text)
{
    // The OS version does not depend on the GPU, so the lambda captures nothing.
    return ReadText(text, [](wchar_t* b, int n) { return GetOSVersionText(b, n) != 0; });
}

bool GpuInfoSource::FullName(std::wstring& name)
{
    // The name is read into its own 64-character buffer with the same failed-or-empty rule as
    // ReadText.
    wchar_t buffer[64] = {};
    if (!GetFullNameNvAPI(gpu_, buffer) || buffer[0] == L'\0')
        return false;
    name.assign(buffer, wcsnlen(buffer, 64));
    return true;
}

bool GpuInfoSource::PciIdentifiers(uint32_t& deviceId, uint32_t& subSystemId)
{
    // Revision and ext are read but not passed on.
    uint32_t device = 0, subsystem = 0, revision = 0, ext = 0;
    if (!GetPCIIdentifiersNvAPI(gpu_, &device, &subsystem, &revision, &ext))
        return false;
    deviceId = device;
    subSystemId = subsystem;
    return true;
}

bool GpuInfoSource::DriverVersion(std::wstring& text)
{
    return ReadText(text, [](wchar_t* b, int n) { return GetDriverVersionNvAPI(b, n) != 0; });
}

int GpuInfoSource::ShaderPipeCount() { return GetShaderPipeCountNvAPI(gpu_); }
int GpuInfoSource::ShaderSubPipeCount() { return GetShaderSubPipeCountNvAPI(gpu_); }
int GpuInfoSource::CoreCount() { return GetGpuCoreCount(gpu_); }

int GpuInfoSource::ClockFrequency(int domain, int kind)
{
    return GetAllClockFrequenciesNvAPI(gpu_, domain, kind);
}

int GpuInfoSource::VfCurveOffset(int domain)
{
    constexpr int kLastPoint = 7;
    // clientClkInfo's result for the domain at point kLastPoint goes to clientClkControl, whose
    // answer is the offset in MHz added to the clock.
    return clientClkControl(gpu_, clientClkInfo(gpu_, domain, 0, kLastPoint));
}

int GpuInfoSource::Pstates20GraphicsOffset()
{
    constexpr int kDelta = 0;
    return GetPstates20NvAPI(gpu_, 0, 0, kDelta);
}

int GpuInfoSource::LegacyClock(int domain, int level, int kind)
{
    return GetClockNvAPI(gpu_, domain, level, kind);
}

int GpuInfoSource::PartitionCount() { return GetPartitionCountNvAPI(gpu_); }
int GpuInfoSource::VideoMemoryMB() { return GetVideoMemoryNvAPI(gpu_); }

bool GpuInfoSource::MemoryType(std::wstring& text)
{
    // gpu_ is copied to a local so the lambda captures the index by value.
    const int gpu = gpu_;
    return ReadText(text, [gpu](wchar_t* b, int n) { return GetRamType(gpu, b, n) != 0; });
}

bool GpuInfoSource::BiosVersion(std::wstring& text)
{
    const int gpu = gpu_;
    return ReadText(text, [gpu](wchar_t* b, int n) { return GetBIOSVersionNvAPI(gpu, b, n) != 0; });
}

bool GpuInfoSource::BusType(std::wstring& text)
{
    const int gpu = gpu_;
    return ReadText(text, [gpu](wchar_t* b, int n) { return GetBusTypeNvAPI(gpu, b, n) != 0; });
}

bool GpuInfoSource::BaseClocksWithoutOffset()
{
    // Both mode settings are read for the same company and application keys.
    return settings::IsBaseModeOn(settings::kCompany, settings::kApp);
}

bool GpuInfoSource::BoostClocksWithoutOffset()
{
    return settings::IsBoostModeOn(settings::kCompany, settings::kApp);
}
