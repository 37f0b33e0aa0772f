// The Windows dynamic-lighting bridge's frames: lamps x (red, green, blue,
// intensity) as the device delivers them, turned into up to three segments of
// red, green, blue triples and written to the current controller's segment
// registers (header at 0xF2, colours at 0xF3). Portable.
#pragma once

#include "lighting_hardware.h"

#include <cstddef>
#include <cstdint>

namespace lighting {

constexpr int kMaxLamps = 51;
constexpr int kMaxSegments = 3;

struct LightSegment {
    uint8_t firstLamp = 0;
    uint8_t lampCount = 0;
    uint8_t length = 0;   // 3 x lampCount; 0 ends the frame
    uint8_t rgb[3 * kMaxLamps] = {};
};

struct LightFrame {
    LightSegment segment[kMaxSegments];
};

// Lamp count for the bridge device's 2-byte feature report (little-endian):
// 0xD212 36 lamps, 0xD211 25 lamps, anything else 0 (not the bridge).
int LampsForFeatureReport(const uint8_t report[2]);

// Lamps per segment: all of them up to 17, half up to 34, a third up to 51.
int SegmentLampCount(int lamps);

// raw holds the bytes one device read delivered (got of them, lamps x 4 asked
// for; got < 0 is a failed read). False when there is nothing to send (a
// failed or empty read). Exactly one byte turns every lamp black; lamps that
// a short read did not deliver are black too.
bool ConvertLightFrame(const uint8_t* raw, long got, int lamps, LightFrame& frame);

// Writes the segments in order to one GPU, stopping at an empty segment or a
// failed write; true when every segment went out.
bool SendDynamicLightFrame(LightingHardware& hw, int gpu, const LightFrame& frame);

// The source of frames: the device, or recorded frames in tests.
class LightFrameSource {
public:
    virtual ~LightFrameSource() = default;
    virtual int Lamps() const = 0;
    // Reads one frame of up to length bytes; bytes read, or -1 on failure.
    virtual long ReadFrame(uint8_t* buffer, size_t length) = 0;
};

// ReadDynamicLightFrame: one read from the source, converted.
bool ReadDynamicLightFrame(LightFrameSource& source, LightFrame& frame);

} // namespace lighting
