/*
 * Validates a raw WM_COPYDATA payload as a profile request. The shape and field ranges are checked
 * first (kMalformed), then the GPU number against this machine's count (kNoSuchGpu), and the
 * request is copied out only when accepted.
 */
#include "profile_request.h"

#include <cstring>

namespace profilerequest {

Answer CheckRequest(uint64_t tag, const void* data, std::size_t length, int gpuCount,
                    Request* out)
{
    if (tag != kCopyDataTag || !data || length != sizeof(Request)) return kMalformed;
    Request request;
    std::memcpy(&request, data, sizeof request);   // the sender's buffer may be unaligned
    if (request.version != kVersion || request.profile < 1 || request.profile > 6 ||
        request.gpuNumber < 0 || request.gpuNumber > 99)
        return kMalformed;
    // GPU number 0, meaning every GPU, passes whenever the machine has at least one GPU.
    if (gpuCount <= 0 || request.gpuNumber > gpuCount) return kNoSuchGpu;
    *out = request;
    return kAccepted;
}

} // namespace profilerequest
