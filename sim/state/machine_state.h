// The whole virtual machine as one plain-data struct: it lives in a
// memory-mapped file that every process loading the simulated driver shares,
// so it holds no pointers and nothing that needs construction. Units follow
// the driver: kHz, µV, 1/1000 % (Pcm), 1/256 °C (Q8), 1/65536 duty (Q16).
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "sim/fvsdk/fvsdk_model.h"
#include "sim/i2c/i2c_bus.h"

namespace vgpu {

constexpr uint32_t kStateMagic = 0x55504756;   // "VGPU"
constexpr uint32_t kStateLayout = 6;           // bump on any change below

constexpr int kMaxGpus = 4;
constexpr int kMaxFans = 3;
constexpr int kMaxVfPoints = 255;        // the driver's VF mask covers 255 points
constexpr int kVfDomains = 2;            // graphics (domain 0), memory (domain 4)
constexpr int kMaxP20States = 4;
constexpr int kMaxLegacyLevels = 4;
constexpr int kMaxLegacyPstates = 4;
constexpr int kMaxPolicies = 2;
constexpr int kMaxZones = 32;
constexpr int kZoneEntryBytes = 200;
constexpr int kMaxStatusFaults = 16;
constexpr int kLogEntries = 2048;
constexpr int kLogTextBytes = 500;

// Clock generations and fan interfaces a card offers.
enum ClockGeneration : uint32_t { kClocksVf = 0, kClocksPstates20 = 1, kClocksLegacy = 2 };
enum FanInterface : uint32_t { kFansCoolers = 0, kFansLegacy = 1, kFansNone = 2 };

struct Fan {
    uint32_t coolerId;          // 1..3
    uint32_t minDuty, maxDuty;  // percent the fan accepts now
    uint32_t defaultMinDuty, defaultMaxDuty;
    uint32_t rpmMin, rpmMax;    // speed at minimum and maximum duty
    uint32_t rpmLimitsValid;
    uint32_t manual;            // 1: fixed duty in force, 0: driver control
    uint32_t manualDuty;        // the fixed duty last set (percent)
    uint32_t duty;              // duty in force now (percent)
    uint32_t rpm;               // speed now
    // Driver fan curve (policy) of this fan: three points.
    uint32_t policyPresent;
    int32_t curveTempQ8[3];
    uint32_t curveDutyQ16[3];
    uint32_t curveRpm[3];
    int32_t defaultCurveTempQ8[3];
    uint32_t defaultCurveDutyQ16[3];
    uint32_t defaultCurveRpm[3];
    uint32_t curveIsDefault;
    // Arbiter: the fan-stop switch.
    uint32_t arbiterPresent;
    uint32_t fanStop;           // 1: the fan may stand still when cool
};

struct VfDomain {
    uint32_t present;
    uint32_t domainId;          // 0 graphics, 4 memory
    int32_t offsetMinKHz, offsetMaxKHz;
    uint32_t firstPoint, lastPoint;
};

struct VfPoint {
    uint32_t present;
    uint32_t kind;              // 0 = usable
    uint32_t frequencyKHz;      // without offset
    uint32_t voltageUV;
    int32_t offsetKHz;
};

struct P20Clock {
    uint32_t domainId, type;    // type 0 single frequency, 1 range
    int32_t deltaKHz, deltaMinKHz, deltaMaxKHz;
    uint32_t frequencyKHz, maxFrequencyKHz;
};

struct P20Voltage {
    uint32_t domainId;
    uint32_t voltageUV;
    int32_t deltaUV, deltaMinUV, deltaMaxUV;
};

struct P20State {
    uint32_t id;
    P20Clock clocks[2];
    P20Voltage baseVoltage;
};

struct Pstates20 {
    uint32_t editable;
    uint32_t pstateCount;       // <= kMaxP20States
    uint32_t clockCount;        // 1..2
    uint32_t baseVoltageCount;  // 0..1
    P20State pstates[kMaxP20States];
    uint32_t overVoltageCount;  // 0..1
    P20Voltage overVoltage;
    uint32_t voltageStepUV;     // 0: the step query fails
};

struct LegacyClock {
    uint32_t domainId;
    uint32_t kHz[4];            // current, then three further values
};

struct LegacyPstate {
    uint32_t id;
    uint32_t clockKHz[2];       // graphics, memory
    uint32_t voltageMV;
};

struct Legacy {
    uint32_t levelCount;
    LegacyClock levels[kMaxLegacyLevels][2];   // graphics, memory
    uint32_t pstateCount;
    LegacyPstate pstates[kMaxLegacyPstates];
};

struct PowerPolicy {
    uint32_t policyId, pstateId;
    uint32_t minPcm, defaultPcm, maxPcm;
    uint32_t targetPcm, flags;
};

struct ThermalPolicy {
    uint32_t policyId, pstateId;
    int32_t minQ8, defaultQ8, maxQ8;
    uint32_t flag;
    int32_t targetQ8;
    uint32_t priority;
};

struct Zones {
    uint32_t count;
    uint8_t current[kMaxZones][kZoneEntryBytes];
    uint8_t defaults[kMaxZones][kZoneEntryBytes];
};

struct Bios {
    char partNumber[64];        // empty: the ROM has no part-number marker
    uint32_t sizeBytes;
    char eeprom[16];            // flash-chip code, e.g. "EF,4014"
    uint32_t seed;              // varies the ROM bytes
};

struct Scan {
    uint32_t running, progress;
    int32_t gainMHz, memoryGainMHz;   // what a completed scan finds
    int32_t lastGainMHz, lastMemoryGainMHz;
    uint32_t completed;
    uint32_t ownerProcess;      // process whose driver thread runs the scan
};

struct Gpu {
    // Identity
    char name[64];
    uint32_t deviceId, subSystemId, revisionId, extDeviceId;
    uint32_t biosRevision, biosOemRevision;
    uint32_t busType, pcieLanes;
    uint32_t memoryKB, memoryType;
    uint32_t coreCount, shaderPipes, shaderSubPipes, partitions;
    uint32_t arch, impl, archRev;
    uint32_t gpuKind;
    uint32_t tcc;               // compute mode: listed by the TCC enumeration
    uint32_t debugMode;         // set calls answer -217
    // Sensors
    int32_t tempQ8;
    int32_t tempMinC, tempMaxC; // sensor defaults
    int32_t ambientQ8;
    uint32_t load;              // graphics utilisation, percent
    uint32_t loadTarget;        // where a running machine drifts to
    uint32_t usage[4];          // slots: graphics, frame buffer, video engine, bus
    uint32_t usagePresentMask;
    uint32_t pstate;
    uint32_t baseKHz[2], boostKHz[2], currentKHz[2];   // graphics, memory
    uint32_t coreVoltageUV;
    uint32_t railsField36;      // 0 selects the rail reading
    uint32_t voltageDomainCount;
    uint32_t powerDefaultMw;    // board power at 100 %
    // Clocks
    uint32_t clockGeneration;
    VfDomain vfDomains[kVfDomains];
    VfPoint vfPoints[kMaxVfPoints];
    Pstates20 p20;
    Legacy legacy;
    uint32_t boostPresent, boostPercent;
    // Power and thermal
    uint32_t powerPolicyCount;
    PowerPolicy power[kMaxPolicies];
    uint32_t powerChannelCount;
    uint32_t powerDrawnPcm[kMaxPolicies];
    uint32_t thermalPolicyCount;
    ThermalPolicy thermal[kMaxPolicies];
    // Fans
    uint32_t fanInterface;
    uint32_t fanCount;
    Fan fans[kMaxFans];
    uint32_t tachPresent;       // the card-wide tachometer
    // Lighting run by the driver
    uint32_t zonesPresent;
    Zones zones;
    Bios bios;
    Scan scan;
    uint32_t i2cTransfers;      // counted for the Nth-transfer fault
};

// The highest record version the driver knows, per record family; a newer
// version word is answered with -9.
struct DriverVersions {
    uint32_t pstates20, thermalSettings, clockFrequencies, coolerSettings;
    uint32_t fanPolicies, fanPolicyControl, powerInfo, thermalInfo;
    uint32_t perfClocks, pstatesInfo, vfStatus;
    uint32_t fanCoolers;        // 0: the driver lacks the fan-cooler functions altogether
};

struct StatusFault {
    uint32_t id;                // interface ID, 0 = slot free
    int32_t status;
};

struct LogEntry {
    uint64_t sequence;
    uint64_t timeMs;
    char text[kLogTextBytes];
};

struct Log {
    uint64_t next;              // sequence of the next entry
    uint64_t mark;              // first sequence `log` shows
    LogEntry entries[kLogEntries];
};

struct Header {
    uint32_t magic, layout;
    uint64_t totalBytes;
};

struct State {
    Header header;
    char scenario[64];
    // Driver
    uint32_t driverPresent;     // 0: the DLL refuses to load
    uint32_t driverInitFails;   // 1: NvAPI_Initialize fails
    uint32_t driverVersion;     // e.g. 53141 = 531.41
    char driverBranch[64];
    DriverVersions versions;
    uint32_t scanDurationMs;
    uint32_t scanFinalDelayMs;  // from the progress report of 100 to the final callback
    uint32_t scanFinalCallback; // 0: the scan ends without its final callback
    // Frame-rate limit of the global DRS profile
    uint32_t frlPresent, frlValue;
    // Time
    uint32_t timeRunning;
    uint64_t nowMs;             // simulated time
    uint64_t anchorTickMs;      // system tick when nowMs was last brought up to date
    uint32_t randomState;
    // Faults
    StatusFault statusFaults[kMaxStatusFaults];
    uint32_t i2cFailNth;        // 0 off; else the Nth transfer from now fails once
    uint32_t i2cFailAddress;    // 0 off; else every transfer to this address fails
    // Cards
    uint32_t gpuCount;
    Gpu gpus[kMaxGpus];
    Log callLog;
    Log i2cLog;
    alignas(16) uint8_t fvsdkBlock[fvsdk::kStateBytes];
    alignas(16) uint8_t i2cBlocks[kMaxGpus][i2c::kStateBytes];
};

// Shared between processes as raw bytes: nothing in it may need construction.
static_assert(std::is_trivially_copyable<State>::value && std::is_standard_layout<State>::value,
              "the machine state must stay plain data");

} // namespace vgpu
