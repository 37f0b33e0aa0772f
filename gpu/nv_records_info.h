// Driver records of GPU identity and readings, declared from their byte
// layouts. Every size and member offset is pinned below. Portable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nv_status.h"

namespace gpurec {

constexpr int kMaxEnumGpus = 64;     // handles per enumeration call
constexpr int kFullNameBytes = 64;   // ANSI name buffer of GetFullName
constexpr int kBranchBytes = 64;     // branch text of the driver version call

// 16 bytes; kArchInfoV2 carries size 16 in its low half and version 2 in its high half.
struct ArchInfo {                    // GetArchInfo
    uint32_t version;
    uint32_t architecture;
    uint32_t implementation;
    uint32_t revision;
};
constexpr uint32_t kArchInfoV2 = 0x20010;

// 20 bytes per sensor; the temperatures are signed, so readings below zero fit.
struct ThermalSensor {
    uint32_t controller;
    int32_t defaultMinC;
    int32_t defaultMaxC;
    int32_t currentC;
    uint32_t target;
};
// An 8-byte header plus three 20-byte sensors makes 68 bytes (0x44).
struct ThermalSettings {             // GetThermalSettings
    uint32_t version;
    uint32_t count;
    ThermalSensor sensor[3];
};
constexpr uint32_t kThermalSettingsV2 = 0x20044;
// Versions 1 and 2 announce the same 68 bytes and differ only in the high 16 bits, so one struct
// serves both.
constexpr uint32_t kThermalSettingsV1 = 0x10044;
constexpr uint32_t kThermalAllSensors = 15;

struct UtilizationSlot {
    uint32_t flags;                  // bit 0: slot present
    uint32_t percent;
};
// An 8-byte header followed by eight 8-byte slots makes 72 bytes (0x48).
struct DynamicPstatesInfo {          // GetDynamicPstatesInfoEx
    uint32_t version;
    uint32_t flags;
    UtilizationSlot slot[8];
};
constexpr uint32_t kDynamicPstatesInfoV1 = 0x10048;

struct ClockFrequencyEntry {
    uint32_t flags;                  // bit 0: present
    // 1800000 kHz is 1800 MHz.
    uint32_t frequencyKHz;
};
struct ClockFrequencies {            // GetAllClockFrequencies
    uint32_t version;
    // clockType 0x11 keeps 1 in its low 4 bits, so it asks for base clocks.
    uint32_t clockType;              // low 4 bits: 0 current, 1 base, 2 boost
    // 32 domains of 8 bytes after an 8-byte header make 264 bytes (0x108).
    ClockFrequencyEntry domain[32];
};
// All three versions announce 264 bytes; only the version half of the word differs.
constexpr uint32_t kClockFrequenciesV3 = 0x30108;
constexpr uint32_t kClockFrequenciesV2 = 0x20108;
constexpr uint32_t kClockFrequenciesV1 = 0x10108;

struct VoltageRailsStatus {          // interface 465F9BCF
    uint32_t version;
    uint8_t reserved4[32];
    uint32_t selector;               // 0 selects the reading below
    // Microvolts at offset 40: 1050000 is 1.05 V.
    uint32_t voltageUV;
    uint8_t reserved44[32];
};
constexpr uint32_t kVoltageRailsStatusV1 = 0x1004C;

struct VoltageDomainEntry {
    uint32_t domainId;
    uint32_t voltageUV;
};
// A 12-byte header followed by sixteen 8-byte entries makes 140 bytes (0x8C).
struct VoltageDomainsStatus {        // interface C16C7E2C
    uint32_t version;
    uint32_t flags;
    uint32_t count;
    VoltageDomainEntry entry[16];
};
constexpr uint32_t kVoltageDomainsStatusV1 = 0x1008C;

// Each record's size is checked against the low 16 bits of its version word, so a version constant
// and its struct cannot drift apart unnoticed.
static_assert(sizeof(ArchInfo) == 16 && offsetof(ArchInfo, revision) == 12, "arch info");
static_assert(sizeof(ThermalSettings) == VersionWordSize(kThermalSettingsV2), "thermal settings");
static_assert(offsetof(ThermalSettings, sensor) == 8 && sizeof(ThermalSensor) == 20, "thermal sensor");
static_assert(offsetof(ThermalSensor, defaultMinC) == 4 && offsetof(ThermalSensor, defaultMaxC) == 8 &&
              offsetof(ThermalSensor, currentC) == 12, "thermal sensor fields");
static_assert(sizeof(DynamicPstatesInfo) == VersionWordSize(kDynamicPstatesInfoV1), "dynamic pstates");
static_assert(offsetof(DynamicPstatesInfo, slot) == 8, "utilisation slots");
static_assert(sizeof(ClockFrequencies) == VersionWordSize(kClockFrequenciesV3), "clock frequencies");
static_assert(offsetof(ClockFrequencies, domain) == 8, "clock domains");
static_assert(sizeof(VoltageRailsStatus) == VersionWordSize(kVoltageRailsStatusV1), "voltage rails");
static_assert(offsetof(VoltageRailsStatus, selector) == 36 &&
              offsetof(VoltageRailsStatus, voltageUV) == 40, "voltage rails fields");
static_assert(sizeof(VoltageDomainsStatus) == VersionWordSize(kVoltageDomainsStatusV1), "voltage domains");
static_assert(offsetof(VoltageDomainsStatus, count) == 8 &&
              offsetof(VoltageDomainsStatus, entry) == 12, "voltage domains fields");

} // namespace gpurec
