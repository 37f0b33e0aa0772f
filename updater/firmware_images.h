// The two firmware images built into the updater, and the choice of one for
// a controller. Portable.
#pragma once

#include <cstdint>
#include <string>

namespace halvex {

struct FirmwareImage {
    int number;            // 1 or 2, as "/F1" and "/F2" name them
    uint32_t flashStart;   // where the image goes in the controller's flash
    const uint8_t* data;
    uint32_t length;       // bytes, head included
    int version;           // controller-code form: 2500 shows as "2.5"
};

// Image 1 (family 1, 1800 at 0x1C00) or 2 (family 2, 2500 at 0x1000); null
// for any other number.
const FirmwareImage* FirmwareImageNumber(int number);

struct ImageChoice {
    const FirmwareImage* image = nullptr;   // null: none fits
    bool startEnabled = false;
};

// A current controller (code 1000-9999) of family 1 or 2 gets its family's
// image, enabled when its minor version is below the image's or with force.
// Anything else gets the override's image with force, or nothing.
ImageChoice SelectImage(int code, bool force, int imageOverride);

// True for a controller code the updater can upgrade: 1000-9999.
bool IsUpgradableCode(int code);

// True when a controller that identifies (code 1000-9999) is of another
// family than image is made for: only a forced image override gets there.
bool IsOtherFamily(int code, const FirmwareImage& image);

// "%01d.%01d" of a code or version: major = v / 1000, minor = (v / 100) % 10.
std::wstring VersionText(int version);
int MajorVersion(int version);
int MinorVersion(int version);

} // namespace halvex
