// A recording stand-in for a card's lighting hardware: every I2C transfer is
// logged in order, devices answer from a 256-register memory per GPU and
// address (writes land in it), and any transfer can be made to fail.
#pragma once

#include "lighting_hardware.h"
#include "zone_record.h"

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lighting::test {

struct Transfer {
    int gpu;
    bool write;
    uint8_t device;
    uint8_t reg;
    std::vector<uint8_t> data;
    bool ok = true;
};

// "W 92 E0: 05 03 04", with a "g1 " prefix for GPUs other than 0.
inline std::string Describe(const Transfer& t)
{
    char head[32];
    std::snprintf(head, sizeof head, "%s%s %02X %02X:", t.gpu ? ("g" + std::to_string(t.gpu) + " ").c_str() : "",
                  t.write ? "W" : "R", t.device, t.reg);
    std::string s = head;
    for (uint8_t b : t.data) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", b);
        s += hex;
    }
    return t.ok ? s : s + " FAIL";
}

class FakeHardware : public LightingHardware {
public:
    static constexpr int kGpus = 4;

    int gpuCount = 1;
    std::vector<Transfer> log;
    std::set<std::pair<int, uint8_t>> present;   // (gpu, device) that answer
    std::set<std::pair<int, uint8_t>> readOnly;  // ack writes but keep nothing
    std::map<std::pair<int, uint8_t>, std::array<uint8_t, 256>> memory;
    // Fails the transfer with this index in the log (counting from 0).
    int failAt = -1;
    std::function<bool(const Transfer&)> failIf;

    // Driver zones: status of get (per GPU) and set; records as stored.
    int zoneGetStatus[kGpus] = {-1, -1, -1, -1};
    int zoneSetStatus = 0;
    std::unique_ptr<ZoneRecord> zonesCurrent[kGpus];
    std::unique_ptr<ZoneRecord> zonesDefault[kGpus];
    std::vector<std::pair<int, std::shared_ptr<ZoneRecord>>> zoneSets;

    int temperature[kGpus] = {40, 40, 40, 40};
    uint32_t deviceId[kGpus] = {};
    uint32_t subsystemId[kGpus] = {};
    // False: the driver answers nothing (PCI IDs unreadable); pair it with
    // failIf to fail the transfers too.
    bool driverAnswers = true;
    bool windows11 = false;

    FakeHardware()
    {
        for (int g = 0; g < kGpus; ++g) {
            zonesCurrent[g] = std::make_unique<ZoneRecord>();
            zonesCurrent[g]->Reset(0);
            zonesDefault[g] = std::make_unique<ZoneRecord>();
            zonesDefault[g]->Reset(1);
        }
    }

    std::array<uint8_t, 256>& Registers(int gpu, uint8_t device)
    {
        auto it = memory.find({gpu, device});
        if (it == memory.end())
            it = memory.emplace(std::make_pair(gpu, device), std::array<uint8_t, 256>{}).first;
        return it->second;
    }

    std::vector<std::string> Trace() const
    {
        std::vector<std::string> out;
        for (const Transfer& t : log)
            out.push_back(Describe(t));
        return out;
    }
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> out;
        for (const Transfer& t : log)
            if (t.write)
                out.push_back(Describe(t));
        return out;
    }

    bool I2CRead(int gpu, uint8_t device, uint8_t reg, uint8_t* data, uint8_t length) override
    {
        auto& mem = Registers(gpu, device);
        Transfer t{gpu, false, device, reg, {}, true};
        if (!Allowed(t))
            return Log(t, false);
        for (int i = 0; i < length; ++i)
            data[i] = mem[uint8_t(reg + i)];
        t.data.assign(data, data + length);
        return Log(t, true);
    }

    bool I2CWrite(int gpu, uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override
    {
        Transfer t{gpu, true, device, reg, std::vector<uint8_t>(data, data + length), true};
        if (!Allowed(t))
            return Log(t, false);
        if (!readOnly.count({gpu, device})) {
            auto& mem = Registers(gpu, device);
            for (int i = 0; i < length; ++i)
                mem[uint8_t(reg + i)] = data[i];
        }
        return Log(t, true);
    }

    int GetZoneControl(int gpu, ZoneRecord& record) override
    {
        if (gpu < 0 || gpu >= kGpus || zoneGetStatus[gpu] != 0)
            return gpu >= 0 && gpu < kGpus ? zoneGetStatus[gpu] : -1;
        record = (record.Flags() & 1) ? *zonesDefault[gpu] : *zonesCurrent[gpu];
        return 0;
    }

    int SetZoneControl(int gpu, ZoneRecord& record) override
    {
        zoneSets.emplace_back(gpu, std::make_shared<ZoneRecord>(record));
        if (zoneSetStatus == 0 && gpu >= 0 && gpu < kGpus && !(record.Flags() & 1))
            *zonesCurrent[gpu] = record;
        return zoneSetStatus;
    }

    int GpuCount() override { return gpuCount; }
    bool ReadTemperature(int gpu, int& celsius) override
    {
        celsius = temperature[gpu & 3];
        return true;
    }
    bool ReadPciIds(int gpu, uint32_t& device, uint32_t& subsystem) override
    {
        if (!driverAnswers)
            return false;
        device = deviceId[gpu & 3];
        subsystem = subsystemId[gpu & 3];
        return true;
    }
    bool IsWindows11OrLater() override { return windows11; }

    // A current controller at 0x92 whose identification block gives code.
    void AddCurrentController(int gpu, int code)
    {
        present.insert({gpu, 0x92});
        auto& r = Registers(gpu, 0x92);
        r[0xF0 + 5] = uint8_t(code % 10);
        const char letters[] = "MORXA";
        for (int i = 0; i < 5; ++i)
            r[0xF0 + 6 + i] = uint8_t(letters[i]);
        r[0xF0 + 12] = uint8_t('0' + code / 1000 % 10);
        r[0xF0 + 13] = uint8_t('0' + code / 100 % 10);
        r[0xF0 + 14] = uint8_t('0' + code / 10 % 10);
        zoneGetStatus[gpu] = 0;   // the driver answers the zone call on such cards
    }

    // A legacy controller at 0x10; awake shows its letters from the start.
    void AddLegacyController(int gpu, const char version[3], bool awake)
    {
        present.insert({gpu, 0x10});
        auto& r = Registers(gpu, 0x10);
        if (awake)
            for (int i = 0; i < 5; ++i)
                r[7 + i] = uint8_t("MORXA"[i]);
        for (int i = 0; i < 3; ++i)
            r[0x0C + i] = uint8_t(version[i]);
    }

    // Driver zones: default and current record with these zones.
    void SetZones(int gpu, std::vector<std::pair<uint32_t, uint32_t>> typeAndMode)
    {
        zoneGetStatus[gpu] = 0;
        for (ZoneRecord* r : {zonesDefault[gpu].get(), zonesCurrent[gpu].get()}) {
            r->SetZoneCount(uint32_t(typeAndMode.size()));
            for (size_t z = 0; z < typeAndMode.size(); ++z)
                r->SetTypeAndMode(int(z), typeAndMode[z].first, typeAndMode[z].second);
        }
    }

private:
    bool Allowed(const Transfer& t) const
    {
        if (!present.count({t.gpu, t.device}))
            return false;
        if (failAt >= 0 && int(log.size()) == failAt)
            return false;
        return !(failIf && failIf(t));
    }
    bool Log(const Transfer& t, bool ok)
    {
        log.push_back(t);
        log.back().ok = ok;
        return ok;
    }
};

} // namespace lighting::test
