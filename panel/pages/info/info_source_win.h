// The information page's readings of one GPU through the GPU access layer,
// and the "BaseMode" / "BoostMode" settings.
#pragma once

#include "info_rows.h"

// Answers every InfoSource question for the GPU index given at construction; InfoDlg builds one
// for the selected GPU on each refresh.
class GpuInfoSource : public info::InfoSource {
public:
    // explicit keeps a bare int from converting into a source.
    explicit GpuInfoSource(int gpu) : gpu_(gpu) {}

    int PstateLevelCount() override;
    bool OsVersion(std::wstring& text) override;
    bool FullName(std::wstring& name) override;
    bool PciIdentifiers(uint32_t& deviceId, uint32_t& subSystemId) override;
    bool DriverVersion(std::wstring& text) override;
    int ShaderPipeCount() override;
    int ShaderSubPipeCount() override;
    int CoreCount() override;
    int ClockFrequency(int domain, int kind) override;
    int VfCurveOffset(int domain) override;
    int Pstates20GraphicsOffset() override;
    int LegacyClock(int domain, int level, int kind) override;
    int PartitionCount() override;
    int VideoMemoryMB() override;
    bool MemoryType(std::wstring& text) override;
    bool BiosVersion(std::wstring& text) override;
    bool BusType(std::wstring& text) override;
    bool BaseClocksWithoutOffset() override;
    bool BoostClocksWithoutOffset() override;

private:
    // The GPU index given to each access-layer call that takes one; OsVersion and DriverVersion do
    // not use it.
    int gpu_;
};
