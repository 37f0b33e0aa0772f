// libxpack encode|decode IN OUT: packs a file into the libx payload format or
// unpacks one. Used by the build to pack the BIOS saver's payload.
#include "libx.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Appends the whole file to data in 64 KiB chunks without clearing it first; a read error is only
// checked once fread stops returning bytes, so on failure data may hold part of the file.
bool ReadFile(const char* path, std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The result of fclose is part of the answer, because buffered bytes are flushed there and a
// failed flush must count as a failed write.
bool WriteFile(const char* path, const std::vector<uint8_t>& data)
{
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// Exit code 2 keeps a bad command line apart from code 1, which main returns for read, decode and
// write failures.
int Usage()
{
    std::fprintf(stderr, "usage: libxpack encode|decode IN OUT\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Usage();
    const bool encode = std::strcmp(argv[1], "encode") == 0;
    if (!encode && std::strcmp(argv[1], "decode") != 0)
        return Usage();

    std::vector<uint8_t> in;
    if (!ReadFile(argv[2], in)) {
        std::fprintf(stderr, "libxpack: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<uint8_t> out;
    // Encoding takes any input; only decoding can reject it, and then nothing is written to OUT.
    if (encode) {
        out = libx::EncodeBuffer(in.data(), in.size());
    } else if (!libx::DecodeBuffer(in.data(), in.size(), out)) {
        std::fprintf(stderr, "libxpack: %s is not a valid libx stream\n", argv[2]);
        return 1;
    }
    if (!WriteFile(argv[3], out)) {
        std::fprintf(stderr, "libxpack: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
