// The 32-bit interface IDs that nvapi_QueryInterface resolves, one per driver
// function the layer calls. Portable: no Windows headers.
#pragma once

#include <cstdint>

namespace nvid {

// Start-up and enumeration
constexpr uint32_t kInitialize = 0x0150E828;
// ShutdownNvAPI calls this only when kInitialize succeeded.
constexpr uint32_t kUnload = 0xD22BDD7E;
// InitializeNvAPI calls this and then kEnumTCCPhysicalGPUs, appending both lists into one handle
// table.
constexpr uint32_t kEnumPhysicalGPUs = 0xE5AC921F;
constexpr uint32_t kEnumTCCPhysicalGPUs = 0xD9930B07;

// Identity and information
constexpr uint32_t kGetFullName = 0xCEEE8E9F;
constexpr uint32_t kGetPCIIdentifiers = 0x2DDFB66E;
constexpr uint32_t kGetArchInfo = 0xD8265D24;
constexpr uint32_t kGetBusType = 0x1BB18724;
constexpr uint32_t kGetCurrentPCIEDownstreamWidth = 0xD048C3B1;
constexpr uint32_t kGetVbiosRevision = 0xACC3DA0A;
constexpr uint32_t kGetVbiosOEMRevision = 0x2D43FB31;
constexpr uint32_t kSysGetDriverAndBranchVersion = 0x2926AAAD;
constexpr uint32_t kGetPhysicalFrameBufferSize = 0x46FBEB03;
constexpr uint32_t kGetGpuCoreCount = 0xC7026A87;
constexpr uint32_t kGetThermalSettings = 0xE3640A56;
constexpr uint32_t kGetDynamicPstatesInfoEx = 0x60DED2ED;
constexpr uint32_t kGetCurrentPstate = 0x927DA4F6;
constexpr uint32_t kGetAllClockFrequencies = 0xDCB616C3;
constexpr uint32_t kGetMemoryType = 0x57F7CAAC;
constexpr uint32_t kGetShaderPipeCount = 0x63E2F56F;
constexpr uint32_t kGetShaderSubPipeCount = 0x0BE17923;
constexpr uint32_t kGetPartitionCount = 0x86F05D7A;
constexpr uint32_t kGetGpuKind = 0x052D0709;
constexpr uint32_t kVoltageRailsStatus = 0x465F9BCF;
constexpr uint32_t kVoltageDomainsStatus = 0xC16C7E2C;

// Clocks, P-states and voltage
constexpr uint32_t kGetPstates20 = 0x6FF81213;
// The get and set calls share the Pstates20 record and its three versions.
constexpr uint32_t kSetPstates20 = 0x0F4DAE6B;
// Answered in the VoltageStep record.
constexpr uint32_t kVoltageStep = 0x28766157;
// Called with the PstatesInfo record followed by a zero word, with V3, V2 and V1 tried in turn.
constexpr uint32_t kGetPstatesInfo = 0xBA94C56E;
// Called with the handle, kPerfClocksAllLevels and a PerfClocks record.
constexpr uint32_t kGetPerfClocks = 0x1EA54A3B;
// Called with the handle, a zero word and a PerfClocks record that holds one clock to set.
constexpr uint32_t kSetPerfClocks = 0x07BCF4AC;
// Answered in ClockDomainsInfo, which CLIENT_CLK_INFO pairs with the VfPointsInfo record answered
// by the next ID.
constexpr uint32_t kClockDomainsInfo = 0x64B43A6A;
constexpr uint32_t kVfPointsInfo = 0x507B4B59;
constexpr uint32_t kVfPointsControlGet = 0x23F1B133;
// The control get and set calls share VfPointsControl.
constexpr uint32_t kVfPointsControlSet = 0x0733E009;
constexpr uint32_t kVoltageRailsControlGet = 0x9DF23CA1;
// The set call and the get call before it share the VoltageBoost record, and modify_pctov reads
// the value back through the get call after each set.
constexpr uint32_t kVoltageRailsControlSet = 0xB9306D9B;

// Power, thermal and driver settings
constexpr uint32_t kPowerPoliciesInfo = 0x34206D86;
constexpr uint32_t kPowerPoliciesStatusGet = 0x70916171;
constexpr uint32_t kPowerPoliciesStatusSet = 0xAD95F5ED;
constexpr uint32_t kPowerTopologyInfo = 0xA4DFD3F2;
constexpr uint32_t kPowerTopologyStatus = 0xEDCF624E;
constexpr uint32_t kThermalPoliciesInfo = 0x0D258BB5;
constexpr uint32_t kThermalPoliciesStatusGet = 0xE9C425A1;
constexpr uint32_t kThermalPoliciesStatusSet = 0x34C0B13D;
constexpr uint32_t kDrsCreateSession = 0x0694D52E;
constexpr uint32_t kDrsDestroySession = 0xDAD9CFF8;
constexpr uint32_t kDrsLoadSettings = 0x375DBD6B;
constexpr uint32_t kDrsSaveSettings = 0xFCBC7E14;
constexpr uint32_t kDrsGetBaseProfile = 0xDA8466A0;
constexpr uint32_t kDrsGetSetting = 0x73BF8338;
constexpr uint32_t kDrsSetSetting = 0x577DD202;
constexpr uint32_t kDrsDeleteProfileSetting = 0xE4A26362;

// Fans
constexpr uint32_t kGetTachReading = 0x5F608315;
constexpr uint32_t kGetCoolerSettings = 0xDA141340;
constexpr uint32_t kSetCoolerLevels = 0x891FA0AE;
constexpr uint32_t kRestoreCoolerSettings = 0x8F6ED0FB;
constexpr uint32_t kFanCoolersInfo = 0xFB85B01E;
constexpr uint32_t kFanCoolersStatus = 0x35AED5E8;
constexpr uint32_t kFanCoolersControlGet = 0x814B209F;
constexpr uint32_t kFanCoolersControlSet = 0xA58971A5;
constexpr uint32_t kFanPoliciesInfo = 0x52B76D12;
constexpr uint32_t kFanPoliciesControlGet = 0xE543C540;
constexpr uint32_t kFanPoliciesControlSet = 0xC181947A;
constexpr uint32_t kFanArbitersInfo = 0xDDDFDA38;
constexpr uint32_t kFanArbitersControlGet = 0x600F612E;
constexpr uint32_t kFanArbitersControlSet = 0x44CD3014;

// I2C (extended form) and driver-run lighting zones
constexpr uint32_t kI2CReadEx = 0x4D7B0709;
// Both I2C IDs take the handle, an I2CInfo record and an extra word set to 1. A write uses the
// same data pointer and only reads through it.
constexpr uint32_t kI2CWriteEx = 0x283AC65A;
constexpr uint32_t kClientIllumZonesGetControl = 0x3DBF5764;
constexpr uint32_t kClientIllumZonesSetControl = 0x197D065E;

} // namespace nvid
