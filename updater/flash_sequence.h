// The whole firmware upgrade of one controller, as a sequence of loader
// exchanges: enter the loader, erase, head block, program, verify, checksum,
// leave. It reaches the bus and the clock only through LoaderBus and tells
// its progress only through FlashReport, so it runs the same on the driver
// (flash_worker_win.h) and on the virtual card's bus in a portable test.
#pragma once

#include <atomic>
#include <cstdint>

#include "enter_delays.h"
#include "firmware_images.h"
#include "loader_protocol.h"

namespace halvex {

// One GPU's lighting bus (port 1) and the waits between transfers.
class LoaderBus {
public:
    virtual ~LoaderBus() = default;
    // One byte-register write (the enter sequence at 0x92).
    virtual bool WriteRegister(uint8_t device, uint8_t reg, const uint8_t* data, uint8_t length) = 0;
    // Transfers without a register address (the loader).
    virtual bool Write(uint8_t device, const uint8_t* data, uint8_t length) = 0;
    virtual bool Read(uint8_t device, uint8_t* data, uint8_t length) = 0;
    virtual void Pause(int milliseconds) = 0;
};

// Status numbers of the dialog's status texts.
enum FlashStatus : int {
    kStatusWaiting = 0,
    kStatusErasing = 1,
    kStatusProgramming = 2,
    kStatusVerifying = 3,
    kStatusChecksum = 4,
    kStatusSucceeded = 5,
    kStatusNoChange = 6,
    kStatusFailed = 7,            // no loader answer after every attempt
    kStatusEraseFailed = 8,       // defined, never sent: a refused erase goes on
    kStatusProgramFailed = 9,
    kStatusVerifyFailed = 10,
    kStatusChecksumFailed = 11,
    kStatusLeaveFailed = 12,
    kStatusStopped = 13,          // stopped by the user before anything was erased
};

constexpr bool IsFailureStatus(int status) { return status >= kStatusFailed && status <= kStatusLeaveFailed; }

// The point of no return of an upgrade is its first erase. Until then the
// user may stop the run (the controller still holds its own firmware); from
// then on nothing stops it, as a half-written controller runs nothing.
// Shared by the dialog (RequestStop) and the worker (the rest).
class EraseGate {
public:
    // True when the stop came in time: the run ends before erasing. False
    // once erasing has begun (the run goes on to its end).
    bool RequestStop()
    {
        int entering = kEntering;
        return state_.compare_exchange_strong(entering, kStopRequested) || state_.load() == kStopRequested;
    }
    bool StopRequested() const { return state_.load() == kStopRequested; }
    // The worker, just before the first erase: false when a stop came first.
    bool PassToErase()
    {
        int entering = kEntering;
        return state_.compare_exchange_strong(entering, kErasing) || state_.load() == kErasing;
    }
    bool ErasingBegun() const { return state_.load() == kErasing; }
    void Reset() { state_ = kEntering; }

private:
    enum : int { kEntering, kStopRequested, kErasing };
    std::atomic<int> state_{kEntering};
};

class FlashReport {
public:
    virtual ~FlashReport() = default;
    virtual void Progress(int position) = 0;
    virtual void Status(int status) = 0;
    virtual void JobDone() = 0;   // the upgrade succeeded
    // Attempt n (1-based) of kEnterAttempts to reach the loader begins.
    virtual void EnterAttempt(int /*n*/) {}
};

struct FlashPlan {
    const FirmwareImage* image = nullptr;
    bool force = false;                         // go on after a failed step
    EnterDelayTable enterDelay = EnterDelayMs;
    EraseGate* gate = nullptr;                  // null: the run cannot be stopped
};

// Runs the upgrade and returns its last status: kStatusNoChange after a
// success (JobDone reported), otherwise the failure status reported. With
// force a failed step does not stop the run, but the run still ends in the
// first failure's status, never in JobDone. A stop through the plan's gate
// before the erase ends the run in kStatusStopped with the controller's
// flash untouched (a loader that woke is told to leave).
int RunFlashSequence(LoaderBus& bus, FlashReport& report, const FlashPlan& plan);

// One loader command: write the packet to address (a failed write is
// kNoAnswer, with no answer read), wait 2 ms and 100 ms, read the answer,
// wait 10 ms.
int SendLoaderCommand(LoaderBus& bus, uint8_t address, const LoaderPacket& packet);

// The program (verify false, image from offset 0) or verify pass (from
// offset 40) of image over [start (+ 40), start + length - 1].
int SendRange(LoaderBus& bus, const FirmwareImage& image, bool verify);

// True when the controller's update loader answers a check at 0xB2: the
// controller waits in its loader (an update that did not finish).
bool LoaderAnswers(LoaderBus& bus);

} // namespace halvex
