/*
 * Keeps one ControllerEntry per GPU and turns each lighting operation into transfers chosen by
 * that GPU's capabilities. HasCapability builds a CodeContext from the entry's subsystem ID and
 * the Windows and bridge flags, then asks CodeHasCapability. Current-controller commands go
 * through Write to kCurrentAddress. Legacy writes go to kLegacyAddress. Driver zones go through a
 * ZoneRecord that is read with GetZoneControl, edited, and written back with SetZoneControl.
 * Entries come from RefreshTable or SetEntry. Every operation after that depends on them, so
 * identification must come first.
 */
#include "controller.h"

#include "controller_registers.h"
#include "identify.h"

#include <algorithm>
#include <memory>

namespace lighting {

namespace {

// Entry returns this for any index outside the table. Its code is -1, which IsValidCode rejects,
// so every capability is false for such a GPU.
const ControllerEntry kOutsideTable = {kNoController, 0, 0};

bool InTable(int gpu) { return gpu >= 0 && gpu < kMaxGpus; }

// End-point colour of the breathing effects: brightness 100, or 0 for black.
void PutEndPoint(uint8_t* out, uint32_t colour)
{
    out[0] = Red(colour);
    out[1] = Green(colour);
    out[2] = Blue(colour);
    // Only the whole word 0 counts as black; a colour with just a white byte still gets brightness
    // 100.
    out[3] = colour == 0 ? 0 : 100;
}

uint32_t GreenAsGrey(uint32_t colour)
{
    // Example: 0x00336699 becomes 0x00666666 (green in all three channels, white 0).
    const uint8_t g = Green(colour);
    return MakeColour(g, g, g);
}

// Legacy channel at a brightness percent, rounded; a brightness above 100
// (the stored value allows up to 127) saturates instead of wrapping the byte.
uint8_t ScaleLegacy(uint8_t value, int brightnessPct)
{
    // Example: 200 at 50 % is (10000 + 50) / 100 = 100. 255 at 127 % is 324 and is clamped to 255.
    // A negative percent clamps to 0.
    const int scaled = (value * brightnessPct + 50) / 100;
    return uint8_t(std::min(std::max(scaled, 0), 255));
}

} // namespace

void Controller::RefreshTable()
{
    windows11_ = hw_.IsWindows11OrLater();
    // GPUs at or beyond the count are not visited, so their entries keep whatever they held.
    const int count = std::min(hw_.GpuCount(), kMaxGpus);
    for (int gpu = 0; gpu < count; ++gpu) {
        // A fresh entry starts as no controller with zero identifiers.
        ControllerEntry e;
        const bool answers = hw_.ReadPciIds(gpu, e.pciDeviceId, e.pciSubsystemId);
        // A GPU the driver does not answer for at all (gone or restarting)
        // cannot be identified now: it keeps what was found before, so its
        // lighting goes on once the driver is back.
        if (!answers && identified_)
            continue;
        // On the first refresh a silent GPU is still identified, with zero identifiers, so it gets
        // an entry rather than staying at -1.
        if (!answers)
            e.pciDeviceId = e.pciSubsystemId = 0;
        e.code = IdentifyController(hw_, gpu);
        table_[gpu] = e;
    }
    // Set even when no GPU was visited, which changes how later silent GPUs are treated.
    identified_ = true;
}

const ControllerEntry& Controller::Entry(int gpu) const
{
    return InTable(gpu) ? table_[gpu] : kOutsideTable;
}

void Controller::SetEntry(int gpu, const ControllerEntry& entry)
{
    // Indices outside the table are ignored, and identified_ then stays as it was.
    if (InTable(gpu)) {
        table_[gpu] = entry;
        identified_ = true;
    }
}

bool Controller::HasCapability(int gpu, Capability capability) const
{
    CodeContext context;
    context.subsystemId = Entry(gpu).pciSubsystemId;
    context.windows11OrLater = windows11_;
    context.dynamicLightDevice = dynamicLightDevice_;
    return CodeHasCapability(Entry(gpu).code, capability, context);
}

bool Controller::Write(int gpu, uint8_t reg, const uint8_t* data, uint8_t length)
{
    return hw_.I2CWrite(gpu, kCurrentAddress, reg, data, length);
}

int Controller::ReadSyncStatus(int gpu)
{
    // 255 stands both for a controller without the effect engine and for a failed read.
    if (!HasCapability(gpu, Capability::EffectEngine))
        return 255;
    uint8_t status = 0;
    return hw_.I2CRead(gpu, kCurrentAddress, kRegSync, &status, 1) ? status : 255;
}

bool Controller::SetSyncInhibit(int gpu, bool syncOn)
{
    if (!HasCapability(gpu, Capability::AutoSync))
        return false;
    uint8_t value = 0;
    if (!hw_.I2CRead(gpu, kCurrentAddress, kRegSync, &value, 1))
        return false;   // never write a byte we could not read
    // Read-modify-write of bit 7 only: cleared when sync is on, set to inhibit it. The other seven
    // bits are kept as read.
    value = syncOn ? uint8_t(value & 0x7F) : uint8_t(value | 0x80);
    return WriteByte(gpu, kRegSync, value);
}

bool Controller::StopEffect(int gpu)
{
    // These four kinds are treated as having nothing to stop and report success without any
    // transfer. Any other code gets the stop command followed by effect kind 0.
    if (HasCapability(gpu, Capability::Legacy) || HasCapability(gpu, Capability::DriverZones) ||
        HasCapability(gpu, Capability::PlainRgb) || HasCapability(gpu, Capability::SingleColour))
        return true;
    // Short-circuit: kind 0 is not written when the stop command fails.
    return WriteByte(gpu, kRegEffectCommand, kCmdStop) && WriteByte(gpu, kRegEffectKind, 0);
}

bool Controller::SetStaticColour(int gpu, uint32_t colour, int brightnessPct, bool colourOnly)
{
    const bool engine = HasCapability(gpu, Capability::EffectEngine);
    // colourOnly skips the stop and the effect-kind write, so only the four colour bytes go out.
    if (!colourOnly && engine && !WriteByte(gpu, kRegEffectCommand, kCmdStop))
        return false;
    const bool single = HasCapability(gpu, Capability::SingleColour);
    // The effect-engine, single-colour and plain-RGB kinds share the same layout at kRegColourA:
    // red, green, blue, then brightness truncated to a byte.
    if (engine || single || HasCapability(gpu, Capability::PlainRgb)) {
        if (single)
            colour = GreenAsGrey(colour);
        if (!colourOnly && !WriteByte(gpu, kRegEffectKind, 1))
            return false;
        const uint8_t bytes[4] = {Red(colour), Green(colour), Blue(colour), uint8_t(brightnessPct)};
        return Write(gpu, kRegColourA, bytes, 4);
    }
    // The order matters: a code that also has one of the kinds above never reaches the driver-zone
    // or legacy paths.
    if (HasCapability(gpu, Capability::DriverZones)) {
        if (HasCapability(gpu, Capability::DriverMono)) {
            colour = GreenAsGrey(colour);
            brightnessPct = 100;
        }
        // Zone 0 means all zones. Colour zones take the first word, and single-colour zones take
        // the last word, which is logoBrightness_.
        const uint32_t list[2] = {colour, logoBrightness_};
        return SetIllumZones(gpu, 0, list, 2, false, brightnessPct) == 0;
    }
    if (HasCapability(gpu, Capability::Legacy)) {
        // Legacy hardware gets brightness already scaled into each channel, with a fixed fourth
        // byte 0xFF.
        const uint8_t bytes[4] = {ScaleLegacy(Red(colour), brightnessPct),
                                  ScaleLegacy(Green(colour), brightnessPct),
                                  ScaleLegacy(Blue(colour), brightnessPct), 0xFF};
        return hw_.I2CWrite(gpu, kLegacyAddress, kLegacyRegColour, bytes, 4);
    }
    // Reached by codes with none of these capabilities, including -1.
    return false;
}

bool Controller::SetLegacyPreset(int gpu, int preset)
{
    // The fourth byte is the bitwise complement of the 3-bit preset. Example: preset 2 sends 0xFD,
    // and preset 9 is masked to 1 and sends 0xFE.
    const uint8_t bytes[4] = {0, 0, 0, uint8_t(~(preset & 7))};
    return hw_.I2CWrite(gpu, kLegacyAddress, kLegacyRegColour, bytes, 4);
}

bool Controller::SendSyncCommand(int gpu, uint8_t command)
{
    // Only this command and the sync helpers check capabilities. The Send* writers below send
    // their bytes whatever the code is.
    if (!HasCapability(gpu, Capability::EffectEngine))
        return false;
    return WriteByte(gpu, kRegEffectCommand, command);
}

bool Controller::SendCycle(int gpu, int direction, int speed)
{
    // Direction is normalised to 0 or 1, speed is truncated to a byte, and the last byte is always
    // 30.
    const uint8_t bytes[4] = {kCmdCycle, uint8_t(direction ? 1 : 0), uint8_t(speed), 30};
    return Write(gpu, kRegEffectCommand, bytes, 4);
}

bool Controller::SendStrobeBlock(int gpu, int direction, int speed, uint8_t kind, uint32_t colour)
{
    // Nine bytes in one transfer, with the colour at fixed brightness 100. Strobe uses kind 0 and
    // wing spread uses kind 9.
    const uint8_t bytes[9] = {kCmdStrobe, uint8_t(direction ? 1 : 0), uint8_t(speed), kind,
                              Red(colour), Green(colour), Blue(colour), 100, 5};
    return Write(gpu, kRegEffectCommand, bytes, 9);
}

bool Controller::SendStrobe(int gpu, int direction, int speed, uint32_t colour)
{
    return SendStrobeBlock(gpu, direction, speed, 0, colour);
}

bool Controller::SendWingSpread(int gpu, int direction, int speed, uint32_t colour)
{
    return SendStrobeBlock(gpu, direction, speed, 9, colour);
}

bool Controller::SendWave(int gpu, int direction, int speed)
{
    // Unlike the other effects, direction is sent as given rather than normalised to 0 or 1.
    const uint8_t bytes[4] = {kCmdWave, uint8_t(direction), uint8_t(speed), 170};
    return Write(gpu, kRegEffectCommand, bytes, 4);
}

bool Controller::SendTwinkle(int gpu, uint32_t colourA, uint32_t colourB, int speed)
{
    const uint8_t colours[8] = {Red(colourA), Green(colourA), Blue(colourA), 100,
                                Red(colourB), Green(colourB), Blue(colourB), 100};
    // Both colours, each at brightness 100, are written before the command, so the effect starts
    // with them. A failed colour write sends no command.
    if (!Write(gpu, kRegColourA, colours, 8))
        return false;
    const uint8_t command[3] = {kCmdTwinkle, 0, uint8_t(speed)};
    return Write(gpu, kRegEffectCommand, command, 3);
}

bool Controller::SendBlocks(int gpu, const uint8_t sizes[4], const uint32_t colours[4],
                            const BlockFlow* flow)
{
    uint8_t table[16];
    // Layout: bytes 0-3 hold the four sizes, then bytes 4-15 hold red, green and blue per block.
    // Example: block 2 lands in bytes 10-12. White bytes are dropped.
    for (int i = 0; i < 4; ++i) {
        table[i] = sizes[i];
        table[4 + 3 * i] = Red(colours[i]);
        table[5 + 3 * i] = Green(colours[i]);
        table[6 + 3 * i] = Blue(colours[i]);
    }
    if (!Write(gpu, kRegBlockTable, table, 16))
        return false;
    uint8_t command[3] = {kCmdBlocks, 0, 0};
    if (flow) {
        command[1] = flow->flowByte;
        command[2] = flow->speed;
    } else {
        // Dual colour uses flow byte 4 when the controller has directional blocks and 3 otherwise,
        // always with speed 4.
        command[1] = HasCapability(gpu, Capability::DirectionalBlocks) ? 4 : 3;
        command[2] = 4;
    }
    return Write(gpu, kRegEffectCommand, command, 3);
}

bool Controller::SendBreath(int gpu, uint32_t colourA, uint32_t colourB, uint16_t riseMs,
                            uint16_t fallMs)
{
    // The 22 bytes are: the first 12 given here, end points A at 12-15 and B at 16-19, and bytes
    // 20-21 left zero. Rise and fall times are stored low byte first.
    uint8_t block[22] = {0x22, 0x01, uint8_t(riseMs), uint8_t(riseMs >> 8),
                         uint8_t(fallMs), uint8_t(fallMs >> 8), 100, 0, 100, 0, 0, 0};
    PutEndPoint(&block[12], colourA);
    PutEndPoint(&block[16], colourB);
    // Each byte goes to its own register counting up from kRegEffectKind. A failure stops the loop
    // and leaves the bytes already written in place.
    for (uint8_t i = 0; i < 22; ++i)
        if (!WriteByte(gpu, uint8_t(kRegEffectKind + i), block[i]))
            return false;
    return true;
}

int Controller::GetIllumZones(int gpu, bool defaults, ZoneRecord& record)
{
    // Reset gets 1 when defaults are asked and 0 otherwise. The driver status comes back
    // unchanged.
    record.Reset(defaults ? 1 : 0);
    return hw_.GetZoneControl(gpu, record);
}

int Controller::SetIllumZones(int gpu, int zone, const uint32_t* colours, size_t colourCount,
                              bool defaults, int brightnessPct)
{
    auto record = std::make_unique<ZoneRecord>();
    if (defaults) {
        // With defaults, the default record is read and written straight back; zone, colours and
        // brightness are ignored.
        const int status = GetIllumZones(gpu, true, *record);
        return status != 0 ? status : hw_.SetZoneControl(gpu, *record);
    }
    const int status = GetIllumZones(gpu, false, *record);
    if (status != 0)
        return status;
    const uint32_t count = record->ZoneCount();
    // zone may equal kMaxZones if the card reports that many zones. Zone n > 0 needs at least n
    // colours. Example: zone 3 with 2 colours gives -1.
    if (!colours || colourCount == 0 || zone < 0 || zone > ZoneRecord::kMaxZones ||
        uint32_t(zone) > count || (zone > 0 && size_t(zone) > colourCount))
        return -1;
    const int first = zone > 0 ? zone - 1 : 0;
    // Zone 0 spans zones 0 to min(count, 32) - 1. With count 0 the loop does not run and the
    // record goes back unchanged.
    const int last = zone > 0 ? zone - 1 : int(std::min<uint32_t>(count, ZoneRecord::kMaxZones)) - 1;
    for (int z = first; z <= last; ++z) {
        // Zones beyond the list: colour zones take the first word (the main
        // colour), single-colour zones the last one (the logo brightness).
        const uint32_t type = record->Type(z);
        // For a single zone n, z = n - 1 is always inside the list, so only the all-zones case
        // falls back. Example: with 2 colours, zone index 4 takes colours[1] if single-colour and
        // colours[0] otherwise.
        uint32_t c = size_t(z) < colourCount ? colours[z]
                     : type == kZoneSingleColour ? colours[colourCount - 1]
                                                 : colours[0];
        switch (type) {
        case kZoneRgb:
            record->SetTypeAndMode(z, type, kZoneManual);
            record->SetData(z, 0, Red(c));
            record->SetData(z, 1, Green(c));
            record->SetData(z, 2, Blue(c));
            record->SetData(z, 3, uint8_t(brightnessPct));
            break;
        case kZoneRgbw:
            record->SetTypeAndMode(z, type, kZoneManual);
            record->SetData(z, 0, Red(c));
            record->SetData(z, 1, Green(c));
            record->SetData(z, 2, Blue(c));
            record->SetData(z, 3, White(c));
            record->SetData(z, 4, uint8_t(brightnessPct));
            break;
        case kZoneSingleColour:
            record->SetTypeAndMode(z, type, kZoneManual);
            // Only 7 bits are kept: 100 stays 100, and 200 becomes 72.
            record->SetData(z, 0, uint8_t(c & 0x7F));
            break;
        default:
            break;   // a zone kind we cannot drive keeps what the driver had
        }
    }
    // Written back even when every zone was of a kind left untouched.
    return hw_.SetZoneControl(gpu, *record);
}

int Controller::SetIllumBreath(int gpu, uint32_t colourA, uint32_t colourB, uint16_t riseMs,
                               uint16_t fallMs)
{
    auto record = std::make_unique<ZoneRecord>();
    // Built from a reset record instead of the driver's current one, and always as one RGB zone
    // whatever the card reports.
    record->Reset(0);
    record->SetZoneCount(1);
    record->SetTypeAndMode(0, kZoneRgb, kZonePiecewiseLinear);
    uint8_t ends[8];
    PutEndPoint(&ends[0], colourA);
    PutEndPoint(&ends[4], colourB);
    // Data offsets: end points at 0-7, cycle type at 8 (32-bit), group count at 12, then 16-bit
    // rise, fall and the two hold times at 14, 16, 18 and 20.
    for (size_t i = 0; i < 8; ++i)
        record->SetData(0, i, ends[i]);
    record->SetData32(0, 8, 2);    // cycle type: repeat
    record->SetData(0, 12, 1);     // group count
    record->SetData16(0, 14, riseMs);
    record->SetData16(0, 16, fallMs);
    record->SetData16(0, 18, 100); // time at A
    record->SetData16(0, 20, 100); // time at B
    return hw_.SetZoneControl(gpu, *record);
}

} // namespace lighting
