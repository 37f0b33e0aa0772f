// Host tool: writes a lighting controller firmware image file, so that a
// build can carry images in the controller's format.
//   fwimage FAMILY VERSION LOAD_ADDRESS LENGTH PAYLOAD_FILE|- OUT_FILE
// Numbers take C notation (0x1000). Exit code 0 on success, 1 on any failure.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "firmware_image.h"

namespace {

bool Number(const char* text, unsigned long* out) {
    char* end = nullptr;
    *out = std::strtoul(text, &end, 0);
    return *text && !*end;
}

bool ReadFile(const char* path, std::vector<uint8_t>* out) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    uint8_t buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->insert(out->end(), buffer, buffer + got);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    unsigned long family = 0, version = 0, load = 0, length = 0;
    if (argc != 7 || !Number(argv[1], &family) || !Number(argv[2], &version) || !Number(argv[3], &load) ||
        !Number(argv[4], &length) || family > 255 || version > 0xFFFF || load > 0xFFFFFFFFul) {
        std::fprintf(stderr, "usage: fwimage FAMILY VERSION LOAD_ADDRESS LENGTH PAYLOAD_FILE|- OUT_FILE\n");
        return 1;
    }
    std::vector<uint8_t> payload;
    if (std::string_view(argv[5]) != "-" && !ReadFile(argv[5], &payload)) {
        std::fprintf(stderr, "fwimage: cannot read %s\n", argv[5]);
        return 1;
    }
    const std::vector<uint8_t> image = vgpu::i2c::BuildFirmwareImage(
        static_cast<uint8_t>(family), static_cast<uint16_t>(version), static_cast<uint32_t>(load), length,
        payload.data(), payload.size());
    if (image.empty()) {
        std::fprintf(stderr, "fwimage: these values make no valid image\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[6], "wb");
    const bool ok = out && std::fwrite(image.data(), 1, image.size(), out) == image.size();
    if (out && std::fclose(out) != 0) return 1;
    if (!ok) std::fprintf(stderr, "fwimage: cannot write %s\n", argv[6]);
    return ok ? 0 : 1;
}
