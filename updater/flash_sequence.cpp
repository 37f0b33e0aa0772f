#include "flash_sequence.h"

namespace halvex {
namespace {

constexpr int kBlockAnswerWaitMs = 100;
constexpr uint32_t kMainFlashLast = 0x7FFF;
constexpr uint32_t kInfoPageFirst = 0x1FF00000;
constexpr uint32_t kInfoPageLast = 0x1FF003FF;
constexpr uint32_t kHeadOffset = 0x20;
constexpr uint32_t kHeadLength = 8;   // body CRC, marker, body length

int ReadLoaderAnswer(LoaderBus& bus, uint8_t address)
{
    uint8_t answer[kAnswerLength] = {};
    if (!bus.Read(address, answer, kAnswerLength))
        return kNoAnswer;
    return ReadAnswer(answer);
}

// Bytes the loader takes after an accepted command (a data block, the
// expected CRC), then its answer. A write that did not reach the loader is
// a failure: the loader would still be answering the previous exchange.
int SendPayload(LoaderBus& bus, const uint8_t* bytes, uint8_t length)
{
    if (!bus.Write(kLoaderAddress, bytes, length))
        return kNoAnswer;
    bus.Pause(kBlockAnswerWaitMs);
    return ReadLoaderAnswer(bus, kLoaderAddress);
}

int SendBlock(LoaderBus& bus, const DataBlock& block)
{
    return SendPayload(bus, block.bytes, static_cast<uint8_t>(kBlockLength));
}

uint16_t BodyCrc(const FirmwareImage& image)
{
    return Crc16Xmodem(image.data + kImageHeadLength, image.length - kImageHeadLength);
}

DataBlock HeadBlock(const FirmwareImage& image)
{
    return MakeHeadBlock(BodyCrc(image), image.length - kImageHeadLength);
}

enum class Entered { kYes, kNoAnswer, kStopped };

bool Stopped(const FlashPlan& plan) { return plan.gate && plan.gate->StopRequested(); }

Entered EnterLoader(LoaderBus& bus, FlashReport& report, const FlashPlan& plan)
{
    const EnterDelayTable enterDelay = plan.enterDelay ? plan.enterDelay : EnterDelayMs;
    const LoaderPacket check = BarePacket(kCommandCheck);
    for (int attempt = 0; attempt < kEnterAttempts; ++attempt) {
        report.Progress(0);
        report.Status(kStatusWaiting);
        report.EnterAttempt(attempt + 1);
        for (uint8_t byte : kEnterSequence) {
            bus.WriteRegister(kControllerAddress, kRegSequence, &byte, 1);   // the firmware may not acknowledge
            bus.Pause(enterDelay(attempt));
            if (Stopped(plan))
                return Entered::kStopped;
        }
        SendLoaderCommand(bus, kControllerAddress, check);   // wakes a loader that listens at 0x92 first
        if (SendLoaderCommand(bus, kLoaderAddress, check) == kAccepted)
            return Entered::kYes;
        if (Stopped(plan))
            return Entered::kStopped;
    }
    return Entered::kNoAnswer;
}

// Erases the application and the information page. The result does not
// count: a page left unerased makes the program pass fail.
void Erase(LoaderBus& bus, const FirmwareImage& image)
{
    if (SendLoaderCommand(bus, kLoaderAddress, RangePacket(kCommandErase, 0, image.flashStart, kMainFlashLast)) !=
        kAccepted)
        return;
    if (SendLoaderCommand(bus, kLoaderAddress, RangePacket(kCommandErase, 0, kInfoPageFirst, kInfoPageLast)) !=
        kAccepted)
        return;
    SendLoaderCommand(bus, kLoaderAddress, BarePacket(kCommandCheck));
}

// Programs (verify 0) or verifies (verify 1) the image descriptor at
// start + 0x20.
int SendHead(LoaderBus& bus, const FirmwareImage& image, uint8_t verify)
{
    const uint32_t first = image.flashStart + kHeadOffset;
    const int result = SendLoaderCommand(bus, kLoaderAddress,
                                         RangePacket(kCommandProgram, verify, first, first + kHeadLength - 1));
    return result == kAccepted ? SendBlock(bus, HeadBlock(image)) : result;
}

// The verify pass covers the body; the descriptor bytes the head step wrote
// are compared too where the loader takes a verify of that range (a refusal
// means it does not: the checksum still covers the body).
int Verify(LoaderBus& bus, const FirmwareImage& image)
{
    const int result = SendRange(bus, image, true);
    if (result != kAccepted)
        return result;
    const int head = SendHead(bus, image, 1);
    return head == kRefused ? kAccepted : head;
}

int Checksum(LoaderBus& bus, const FirmwareImage& image)
{
    const uint32_t last = image.flashStart + image.length - 1;
    const int result = SendLoaderCommand(bus, kLoaderAddress,
                                         RangePacket(kCommandChecksum, 0, image.flashStart + kImageHeadLength, last));
    if (result != kAccepted)
        return result;
    const uint16_t crc = BodyCrc(image);
    const uint8_t bytes[2] = {static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8)};
    return SendPayload(bus, bytes, 2);
}

// Ends the run with a failure status.
int Fail(FlashReport& report, int status)
{
    report.Progress(99);
    report.Status(status);
    return status;
}

} // namespace

int SendLoaderCommand(LoaderBus& bus, uint8_t address, const LoaderPacket& packet)
{
    if (!bus.Write(address, packet.bytes, static_cast<uint8_t>(packet.length)))
        return kNoAnswer;
    bus.Pause(2);
    bus.Pause(100);
    const int result = ReadLoaderAnswer(bus, address);
    bus.Pause(10);
    return result;
}

int SendRange(LoaderBus& bus, const FirmwareImage& image, bool verify)
{
    const uint32_t offset = verify ? kImageHeadLength : 0;
    const uint32_t first = image.flashStart + offset;
    const uint32_t last = image.flashStart + image.length - 1;
    int result = SendLoaderCommand(bus, kLoaderAddress, RangePacket(kCommandProgram, verify ? 1 : 0, first, last));
    for (uint32_t at = offset; result == kAccepted && at < image.length; at += kDataLength)
        result = SendBlock(bus, MakeDataBlock(image.data + at, image.length - at));
    return result;
}

bool LoaderAnswers(LoaderBus& bus)
{
    return SendLoaderCommand(bus, kLoaderAddress, BarePacket(kCommandCheck)) == kAccepted;
}

int RunFlashSequence(LoaderBus& bus, FlashReport& report, const FlashPlan& plan)
{
    if (!plan.image)
        return Fail(report, kStatusFailed);
    const FirmwareImage& image = *plan.image;
    const Entered entered = EnterLoader(bus, report, plan);
    if (entered == Entered::kNoAnswer) {
        report.Status(kStatusFailed);
        return kStatusFailed;
    }
    // The stop is checked once more where it counts: a stop that comes now
    // still finds the application whole.
    if (entered == Entered::kStopped || (plan.gate && !plan.gate->PassToErase())) {
        // A loader that woke after the last check would keep the controller
        // dark: the application is whole, so it may start again.
        SendLoaderCommand(bus, kLoaderAddress, BarePacket(kCommandLeave));
        report.Progress(0);
        report.Status(kStatusStopped);
        return kStatusStopped;
    }

    report.Progress(2);
    report.Status(kStatusErasing);
    Erase(bus, image);

    // With force a failed step is remembered and the run goes on.
    int firstFailure = 0;
    auto failed = [&](int status) {
        if (!firstFailure)
            firstFailure = status;
        return !plan.force;
    };

    report.Progress(4);
    report.Status(kStatusProgramming);
    int result = SendHead(bus, image, 0);
    if (result == kAccepted)
        result = SendRange(bus, image, false);
    if (result != kAccepted && failed(kStatusProgramFailed))
        return Fail(report, kStatusProgramFailed);

    report.Progress(52);
    report.Status(kStatusVerifying);
    if (Verify(bus, image) != kAccepted && failed(kStatusVerifyFailed))
        return Fail(report, kStatusVerifyFailed);

    report.Progress(98);
    report.Status(kStatusChecksum);
    if (Checksum(bus, image) != kAccepted && failed(kStatusChecksumFailed))
        return Fail(report, kStatusChecksumFailed);

    report.Progress(99);
    if (!firstFailure)
        report.Status(kStatusSucceeded);
    const int leave = SendLoaderCommand(bus, kLoaderAddress, BarePacket(kCommandLeave));
    if (firstFailure)
        return Fail(report, firstFailure);
    if (leave != kAccepted)
        return Fail(report, kStatusLeaveFailed);
    report.JobDone();
    report.Status(kStatusNoChange);
    return kStatusNoChange;
}

} // namespace halvex
