// Scenario and control-tool keys of the bus devices: settings, actions and
// read-outs. Settable keys of a device apply only while that device is on
// the bus ("led.kind" first).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bus_state.h"
#include "crc16.h"
#include "devices.h"
#include "i2c_bus.h"

namespace vgpu::i2c {
namespace {

// Base 0 accepts decimal, 0x hex and leading-zero octal. The value must then lie in [low, high]:
// "0x1F" in 0..31 gives 31, while "32" fails. Null, empty, signed or space-led text is refused up
// front, because strtoul would otherwise skip the space or negate a '-'.
bool ParseNumber(const char* text, unsigned long low, unsigned long high, unsigned long* out) {
    if (!text || !*text || *text == '-' || *text == '+' || *text == ' ') return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 0);
    // Any character left after the number, as in "12a", fails the parse. On failure *out is left
    // untouched.
    if (*end || value < low || value > high) return false;
    *out = value;
    return true;
}

// Accepts only values 0 or 1, in any form ParseNumber takes (such as "0x1"), and stores them as
// one byte.
bool ParseFlag(const char* text, uint8_t* out) {
    unsigned long v = 0;
    if (!ParseNumber(text, 0, 1, &v)) return false;
    *out = static_cast<uint8_t>(v);
    return true;
}

// Copies text of minLength..maxLength characters into a fixed field of maxLength bytes and
// zero-fills the rest. A full-length value such as five letters has no terminator. Null text
// counts as length 0, and out is untouched on failure.
bool ParseText(const char* text, size_t minLength, size_t maxLength, char* out) {
    const size_t length = text ? std::strlen(text) : 0;
    if (length < minLength || length > maxLength) return false;
    std::memset(out, 0, maxLength);
    std::memcpy(out, text, length);
    return true;
}

// The name positions match the declaration order of LedKind, LoaderFault and LoaderPhase, which
// the casts below rely on.
const char* const kKindNames[] = {"none", "current", "legacy"};
const char* const kFaultNames[] = {"none", "erase", "program", "verify", "checksum", "leave"};
const char* const kPhaseNames[] = {"idle", "program", "verify", "checksum"};

// The match is exact and case-sensitive; a null value or an unknown name gives -1.
template <size_t N>
int IndexOf(const char* const (&names)[N], const char* value) {
    for (size_t i = 0; i < N; ++i)
        if (value && std::strcmp(names[i], value) == 0) return static_cast<int>(i);
    return -1;
}

// Handles the keys of the current controller and its update loader. It returns false for an
// unknown key, and for a bad value before anything is changed.
bool ApplyCurrentKey(BusState& bus, const char* key, const char* value) {
    CurrentController& c = bus.current;
    unsigned long v = 0;
    if (!std::strcmp(key, "led.model")) {
        if (!ParseNumber(value, 100, 999, &v)) return false;
        // Installs fresh factory firmware, then power-cycles, so the model, the loader state and
        // the lighting are rebuilt from flash just as at start-up.
        InstallFactoryFirmware(bus, static_cast<uint16_t>(v));
        PowerCycleCurrent(bus);
        return true;
    }
    if (!std::strcmp(key, "led.version")) {
        // "2.4": the factory firmware of model 240.
        if (!value || std::strlen(value) != 3 || value[1] != '.' || value[0] < '1' || value[0] > '9' ||
            value[2] < '0' || value[2] > '9')
            return false;
        // For "2.4", the sum 2*100 + 4*10 gives model 240; the units digit is always zero.
        InstallFactoryFirmware(bus, static_cast<uint16_t>((value[0] - '0') * 100 + (value[2] - '0') * 10));
        PowerCycleCurrent(bus);
        return true;
    }
    if (!std::strcmp(key, "led.variant")) {
        if (!ParseNumber(value, 0, 31, &v)) return false;
        // The variant is stored as given; reads and led.code mask it to its low five bits.
        c.variant = static_cast<uint8_t>(v);
        return true;
    }
    if (!std::strcmp(key, "led.letters")) return ParseText(value, 5, 5, c.letters);
    if (!std::strcmp(key, "led.sync.state")) {
        if (!ParseNumber(value, 0, 127, &v)) return false;
        c.syncState = static_cast<uint8_t>(v);
        return true;
    }
    if (!std::strcmp(key, "led.sync.inhibit")) return ParseFlag(value, &c.syncInhibit);
    if (!std::strcmp(key, "led.power_cycle")) {
        uint8_t now = 0;
        if (!ParseFlag(value, &now)) return false;
        // A value of "0" is accepted and does nothing; "1" power-cycles the controller.
        if (now) PowerCycleCurrent(bus);
        return true;
    }
    if (!std::strcmp(key, "loader.silent")) return ParseFlag(value, &bus.loader.silent);
    if (!std::strcmp(key, "loader.corrupt_next")) return ParseFlag(value, &bus.loader.corruptNext);
    if (!std::strcmp(key, "loader.fault")) {
        const int fault = IndexOf(kFaultNames, value);
        if (fault < 0) return false;
        bus.loader.fault = static_cast<LoaderFault>(fault);
        return true;
    }
    return false;
}

// The version takes 1 to 3 characters and the letters exactly 5. Any other key is refused.
bool ApplyLegacyKey(BusState& bus, const char* key, const char* value) {
    LegacyController& c = bus.legacy;
    if (!std::strcmp(key, "legacy.version")) return ParseText(value, 1, 3, c.version);
    if (!std::strcmp(key, "legacy.letters")) return ParseText(value, 5, 5, c.letters);
    if (!std::strcmp(key, "legacy.awake")) return ParseFlag(value, &c.awake);
    return false;
}

// Emits through a small formatting buffer.
struct Emitter {
    // The callback and its context are passed through unchanged on every emit.
    EmitKey emit;
    void* context;
    void operator()(const char* key, const char* value) const { emit(context, key, value); }
    void Number(const char* key, unsigned long value) const {
        char text[24];
        std::snprintf(text, sizeof text, "%lu", value);
        emit(context, key, text);
    }
    void Hex(const char* key, const uint8_t* bytes, size_t length) const {
        // The buffer holds two hex digits per byte for kMaxLamps*3 bytes, plus a terminator. The
        // loop condition stops before a pair would overrun it, so longer input is cut short.
        char text[kMaxLamps * 3 * 2 + 1] = "";
        for (size_t i = 0; i < length && 2 * i + 2 < sizeof text; ++i)
            std::snprintf(text + 2 * i, 3, "%02X", bytes[i]);
        emit(context, key, text);
    }
    void Text(const char* key, const char* chars, size_t length) const {
        // The controller's text fields have no terminator, so at most seven characters are copied
        // into a zeroed buffer that always ends in one.
        char text[8] = "";
        std::memcpy(text, chars, length < 7 ? length : 7);
        emit(context, key, text);
    }
};

void DumpCurrent(const BusState& bus, const Emitter& out) {
    const CurrentController& c = bus.current;
    char text[40];
    out.Number("led.model", c.model);
    out.Number("led.variant", c.variant);
    out.Text("led.letters", c.letters, sizeof c.letters);
    out.Number("led.sync.state", c.syncState);
    out.Number("led.sync.inhibit", c.syncInhibit);
    // The code is the model times ten plus the low variant bits: model 250 with variant 6 gives
    // 2506.
    out.Number("led.code", c.model * 10u + (c.variant & 0x1F));
    // The version comes from the hundreds and tens digits: model 250 reads "2.5".
    std::snprintf(text, sizeof text, "%u.%u", c.model / 100u % 10, c.model / 10u % 10);
    out("led.version", text);
    out("led.mode", c.inLoader ? "loader" : "normal");
    out.Number("led.effect.kind", c.regs[kRegEffectKind]);
    out.Hex("led.effect", c.effect, c.effectLength);
    for (int colour = 0; colour < 2; ++colour) {
        const uint8_t* p = c.regs + (colour ? kRegColourB : kRegColourA);
        std::snprintf(text, sizeof text, "%u,%u,%u,%u", p[0], p[1], p[2], p[3]);
        out(colour ? "led.colour.b" : "led.colour.a", text);
    }
    out.Hex("led.breath", c.regs + kRegBreathFirst, kRegBreathLast - kRegBreathFirst + 1);
    out.Hex("led.blocks", c.regs + kRegBlockTable, kBlockTableLength);
    // Only lamps up to the highest one written are shown, at three bytes each.
    out.Hex("led.lamps", c.lamps, c.lampsWritten * 3u);
    uint8_t record[kSavedLightingLength];
    size_t length = 0;
    if (ReadSavedLighting(bus, record, &length)) {
        // The "LS" tag at the front of the record is skipped.
        out.Hex("led.saved", record + 2, kSavedLightingLength - 4);
    } else {
        out("led.saved", "none");
    }
    out.Number("led.saves", c.saves);

    const UpdateLoader& l = bus.loader;
    out.Number("loader.silent", l.silent);
    out.Number("loader.corrupt_next", l.corruptNext);
    out("loader.fault", kFaultNames[static_cast<int>(l.fault)]);
    out("loader.phase", kPhaseNames[static_cast<int>(l.phase)]);
    std::snprintf(text, sizeof text, "0x%04X", l.answer);
    out("loader.answer", text);
    uint16_t version = 0;
    if (ApplicationValid(bus, &version)) {
        out.Number("loader.app", version);
    } else {
        out("loader.app", "none");
    }
    // The CRC covers main flash from the application start to the end, so it changes whenever the
    // application area changes.
    const uint32_t start = ApplicationStart(c.family);
    std::snprintf(text, sizeof text, "0x%04X",
                  Crc16Xmodem(bus.flash.main + start, kMainFlashLength - start));
    out("loader.flash.crc", text);
}

void DumpLegacy(const BusState& bus, const Emitter& out) {
    const LegacyController& c = bus.legacy;
    char text[24];
    out.Text("legacy.version", c.version, sizeof c.version);
    out.Text("legacy.letters", c.letters, sizeof c.letters);
    out.Number("legacy.awake", c.awake);
    std::snprintf(text, sizeof text, "%u,%u,%u", c.regs[3], c.regs[4], c.regs[5]);
    out("legacy.colour", text);
    std::snprintf(text, sizeof text, "0x%02X", c.regs[6]);
    out("legacy.mode", text);
}

} // namespace

// "led.kind" is handled whatever device is present. Every other key goes to the device currently
// on the bus, and with no device every other key is refused.
bool ApplyKey(void* block, const char* key, const char* value) {
    if (!key) return false;
    BusState& bus = StateOf(block);
    if (!std::strcmp(key, "led.kind")) {
        const int kind = IndexOf(kKindNames, value);
        if (kind < 0) return false;
        // Naming the kind already present keeps that device as it is.
        if (static_cast<LedKind>(kind) == bus.kind) return true;   // keeps the device as it is
        // Switching kind resets the whole block first, so nothing of the previous device carries
        // over.
        Reset(block);
        bus.kind = static_cast<LedKind>(kind);
        if (bus.kind == LedKind::Current) SetUpCurrent(bus);
        if (bus.kind == LedKind::Legacy) SetUpLegacy(bus);
        return true;
    }
    if (bus.kind == LedKind::Current) return ApplyCurrentKey(bus, key, value);
    if (bus.kind == LedKind::Legacy) return ApplyLegacyKey(bus, key, value);
    return false;
}

void Dump(const void* block, EmitKey emit, void* context) {
    const BusState& bus = StateOf(block);
    const Emitter out{emit, context};
    // Taking the remainder by 3 keeps the index inside kKindNames even if the shared byte holds a
    // kind out of range.
    out("led.kind", kKindNames[static_cast<int>(bus.kind) % 3]);
    if (bus.kind == LedKind::Current) DumpCurrent(bus, out);
    if (bus.kind == LedKind::Legacy) DumpLegacy(bus, out);
}

} // namespace vgpu::i2c
