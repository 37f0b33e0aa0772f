/*
 * Builds and checks the controller's firmware image in the layout given in firmware_image.h.
 * BuildFirmwareImage fills a 0xFF buffer, writes the vector table, descriptor and record, copies
 * the payload, and stores the body CRC last. ParseFirmwareImage repeats the same checks on the
 * marker, magic, lengths, CRC, version and family, so an image the builder returns parses back to
 * the same values.
 */
#include "firmware_image.h"

#include <cstring>

#include "byte_order.h"
#include "crc16.h"

namespace vgpu::i2c {
namespace {

constexpr uint8_t kRecordMagic[4] = {'M', 'X', 'F', 'W'};
constexpr uint32_t kStackTop = 0x20001000;

} // namespace

std::vector<uint8_t> BuildFirmwareImage(uint8_t family, uint16_t version, uint32_t loadAddress,
                                        size_t imageLength, const uint8_t* payload,
                                        size_t payloadLength) {
    // Family must be the version's thousands digit: version 2500 with family 2 passes, and with
    // family 1 it returns empty.
    if (version < 1000 || version > 9999 || family != version / 1000) return {};
    // The subtraction runs only after payloadLength <= imageLength, so it cannot wrap; it must
    // leave the 56 bytes of head and record before the payload.
    if (imageLength > kImageMaxLength || payloadLength > imageLength ||
        imageLength - payloadLength < kImagePayloadOffset || (payloadLength && !payload))
        return {};

    std::vector<uint8_t> image(imageLength, 0xFF);
    uint8_t* p = image.data();
    // Reset entry at the payload (Thumb bit set); every other vector shares it.
    Store32(p, kStackTop);
    // Each handler entry is loadAddress + 56 + 1, so load 0x1000 gives 0x1039.
    for (int i = 1; i < 8; ++i) Store32(p + 4 * i, loadAddress + static_cast<uint32_t>(kImagePayloadOffset) + 1);
    p[0x22] = 0x0C;
    p[0x23] = 0x1A;
    Store32(p + 0x24, static_cast<uint32_t>(imageLength - kImageHeadLength));
    std::memcpy(p + 0x28, kRecordMagic, 4);
    Store32(p + 0x2C, loadAddress);
    Store16(p + 0x30, version);
    p[0x32] = family;
    p[0x33] = 0;
    Store32(p + 0x34, static_cast<uint32_t>(imageLength));
    if (payloadLength) std::memcpy(p + kImagePayloadOffset, payload, payloadLength);
    // Written last because the CRC covers 0x28 to the end, including every record field and the
    // payload stored above.
    Store16(p + 0x20, Crc16Xmodem(p + kImageHeadLength, imageLength - kImageHeadLength));
    return image;
}

bool ParseFirmwareImage(const uint8_t* image, size_t length, FirmwareInfo* info) {
    if (!image || length < kImagePayloadOffset) return false;
    if (image[0x22] != 0x0C || image[0x23] != 0x1A) return false;
    if (std::memcmp(image + 0x28, kRecordMagic, 4) != 0) return false;
    const uint32_t imageLength = Load32(image + 0x34);
    const uint32_t bodyLength = Load32(image + 0x24);
    // The recorded length must fit in the bytes available, so the CRC below reads only inside
    // them.
    if (imageLength < kImagePayloadOffset || imageLength > length || imageLength > kImageMaxLength ||
        bodyLength != imageLength - kImageHeadLength)
        return false;
    const uint16_t bodyCrc = Load16(image + 0x20);
    if (Crc16Xmodem(image + kImageHeadLength, bodyLength) != bodyCrc) return false;
    const uint16_t version = Load16(image + 0x30);
    if (version < 1000 || version > 9999 || image[0x32] != version / 1000) return false;
    if (info) {
        info->loadAddress = Load32(image + 0x2C);
        info->length = imageLength;
        info->version = version;
        info->family = image[0x32];
        info->bodyCrc = bodyCrc;
    }
    return true;
}

} // namespace vgpu::i2c
