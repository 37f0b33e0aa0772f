/*
 * Turns bridge data into current-controller writes: the feature report gives the lamp count, one
 * raw read of four bytes per lamp is scaled by each lamp's intensity into red, green and blue,
 * split into at most three segments, and each segment goes out as a header write and a colour
 * write. ReadDynamicLightFrame chains the read and the conversion; SendDynamicLightFrame is the
 * write half.
 */
#include "dynamic_light_frame.h"

#include "controller_registers.h"

#include <algorithm>

namespace lighting {

int LampsForFeatureReport(const uint8_t report[2])
{
    // Low byte first: report {0x12, 0xD2} gives 0xD212, which is 36 lamps.
    const unsigned value = unsigned(report[0]) | unsigned(report[1]) << 8;
    const int lamps = value == 0xD212 ? 36 : value == 0xD211 ? 25 : 0;
    // The clamp keeps every count within the kMaxLamps-sized buffers.
    return std::min(lamps, kMaxLamps);
}

int SegmentLampCount(int lamps)
{
    // Examples: 36 lamps gives 18 per segment, 25 gives 12; 0, negative or above 51 falls back to
    // 17.
    if (lamps >= 1 && lamps <= 17)
        return lamps;
    if (lamps >= 18 && lamps <= 34)
        return lamps / 2;
    if (lamps >= 35 && lamps <= 51)
        return lamps / 3;
    return 17;
}

bool ConvertLightFrame(const uint8_t* raw, long got, int lamps, LightFrame& frame)
{
    // Clearing first leaves every unused segment with length 0, which ends SendDynamicLightFrame.
    frame = LightFrame();
    lamps = std::min(std::max(lamps, 0), kMaxLamps);
    if (got <= 0 || lamps == 0)
        return false;
    // A one-byte read skips the loop, so rgb stays all zero, yet the segments are still built and
    // the lamps go out black.
    const bool black = got == 1;
    uint8_t rgb[3 * kMaxLamps] = {};
    for (int i = 0; i < lamps && !black; ++i) {
        // Lamp i needs bytes 4i to 4i+3: with got 10, lamps 0 and 1 are converted and lamp 2,
        // needing byte 11, stays black.
        if (long(4 * i + 3) >= got)
            break;   // the rest of a short read stays black
        const uint8_t* lamp = raw + 4 * i;
        const int intensity = lamp[3];
        for (int c = 0; c < 3; ++c)
            rgb[3 * i + c] = uint8_t(lamp[c] * intensity / 255);
    }
    // Segments of c lamps; the third takes every lamp left so that none is
    // dropped when lamps / 3 leaves a remainder (35 lamps: 11, 11, 13).
    const int c = SegmentLampCount(lamps);
    int first = 0;
    for (int s = 0; s < kMaxSegments && first < lamps; ++s) {
        // With 36 lamps, c is 18: two segments of 18 and the loop ends before a third. With 25:
        // 12, 12 and the last takes 1.
        const int count = s == kMaxSegments - 1 ? lamps - first : std::min(c, lamps - first);
        LightSegment& seg = frame.segment[s];
        seg.firstLamp = uint8_t(first);
        seg.lampCount = uint8_t(count);
        // At most 3 x 51 = 153, which fits the byte.
        seg.length = uint8_t(3 * count);
        std::copy(rgb + 3 * first, rgb + 3 * (first + count), seg.rgb);
        first += count;
    }
    return true;
}

bool SendDynamicLightFrame(LightingHardware& hw, int gpu, const LightFrame& frame)
{
    for (const LightSegment& seg : frame.segment) {
        // Segments are filled in order, so the first empty one means none follow and the frame
        // counts as sent.
        if (seg.length == 0)
            return true;
        const uint8_t header[5] = {0x04, 0x0E, seg.firstLamp, seg.lampCount, 0x80};
        if (!hw.I2CWrite(gpu, kCurrentAddress, kRegSegmentHeader, header, 5))
            return false;
        // A length byte then the colours: at most 154 bytes, which still fits the uint8_t write
        // length.
        uint8_t colours[1 + 3 * kMaxLamps];
        colours[0] = seg.length;
        std::copy(seg.rgb, seg.rgb + seg.length, colours + 1);
        if (!hw.I2CWrite(gpu, kCurrentAddress, kRegSegmentColours, colours, uint8_t(1 + seg.length)))
            return false;
    }
    return true;
}

bool ReadDynamicLightFrame(LightFrameSource& source, LightFrame& frame)
{
    const int lamps = std::min(std::max(source.Lamps(), 0), kMaxLamps);
    uint8_t raw[4 * kMaxLamps] = {};
    // No lamps skips the read; -1 then makes ConvertLightFrame return false.
    const long got = lamps > 0 ? source.ReadFrame(raw, size_t(4 * lamps)) : -1;
    // Clamping got keeps a source that reports more than asked from making the conversion read
    // past raw.
    return ConvertLightFrame(raw, std::min<long>(got, 4 * lamps), lamps, frame);
}

} // namespace lighting
