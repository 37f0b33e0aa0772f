// Any bytes fed to the decoder: it must stay inside its buffers, end, and a
// successful decode must re-encode to a stream that decodes to the same bytes.
#include "libx.h"

#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto model = std::make_unique<libx::Model>();
    std::vector<uint8_t> out(libx::DecodeCapacity(size));
    uint8_t* end = libx::Decode(*model, data, size, out.data(), out.size());
    if (!end)
        return 0;
    out.resize(size_t(end - out.data()));
    std::vector<uint8_t> again;
    const std::vector<uint8_t> stream = libx::EncodeBuffer(out.data(), out.size());
    if (!libx::DecodeBuffer(stream.data(), stream.size(), again) || again != out)
        std::abort();
    return 0;
}
