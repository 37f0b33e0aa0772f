// A LoaderBus on the virtual card's I2C devices in this process (the
// portable vgpu_i2c library): every transfer is logged, any one can be made
// to fail before it reaches the bus, a hook runs before each, and waits are
// recorded instead of slept.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "flash_sequence.h"

namespace halvex::test {

struct Transfer {
    bool write;
    uint8_t device;
    bool toRegister;             // a one-byte register address went first
    std::vector<uint8_t> bytes;  // written, or read back
    bool ok;
};

class VirtualLoaderBus : public LoaderBus {
public:
    vgpu::i2c::test::Bus card;
    std::vector<Transfer> log;
    std::vector<int> pauses;
    // Runs before each transfer; may change the card, or the bytes to send.
    std::function<void(Transfer& next)> before;
    // True: the transfer fails as an unacknowledged one, and the card never sees it.
    std::function<bool(const Transfer& next)> lose;

    bool WriteRegister(uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) override
    {
        return Carry({true, device, true, {data, data + length}, false}, [&](Transfer& t) {
            return card.Write(device, reg, t.bytes);
        });
    }
    bool Write(uint8_t device, const uint8_t* data, uint8_t length) override
    {
        return Carry({true, device, false, {data, data + length}, false}, [&](Transfer& t) {
            return card.WriteRaw(device, t.bytes);
        });
    }
    bool Read(uint8_t device, uint8_t* data, uint8_t length) override
    {
        const bool ok = Carry({false, device, false, std::vector<uint8_t>(length), false}, [&](Transfer& t) {
            return card.ReadRaw(device, length, &t.bytes);
        });
        std::copy(log.back().bytes.begin(), log.back().bytes.end(), data);
        return ok;
    }
    void Pause(int milliseconds) override { pauses.push_back(milliseconds); }

    // Writes to the loader of exactly this length (130: data blocks).
    int CountWrites(uint8_t device, size_t length) const
    {
        int count = 0;
        for (const Transfer& t : log)
            count += t.write && t.device == device && t.bytes.size() == length;
        return count;
    }

private:
    template <typename Send>
    bool Carry(Transfer t, Send send)
    {
        if (before) before(t);
        t.ok = !(lose && lose(t)) && send(t) == vgpu::i2c::kOk;
        log.push_back(t);
        return t.ok;
    }
};

// What the dialog would have been told.
class RecordedReport : public FlashReport {
public:
    std::vector<int> progress;
    std::vector<int> statuses;
    std::vector<int> attempts;
    int jobsDone = 0;
    void Progress(int position) override { progress.push_back(position); }
    void Status(int status) override { statuses.push_back(status); }
    void JobDone() override { ++jobsDone; }
    void EnterAttempt(int n) override { attempts.push_back(n); }
};

} // namespace halvex::test
