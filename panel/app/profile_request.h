// The request one copy of the panel sends a running one: "apply profile n to
// GPU g (or every GPU)". It travels as WM_COPYDATA to the running panel's
// main window, tagged kCopyDataTag, and is answered in two steps:
//   1. the send returns an Answer at once (accepted, or why not);
//   2. an accepted request is reported when the card has it: the running
//      panel posts the sender's window kDoneMessageName with wParam = the
//      request's cookie and lParam = 1 (the profile is in force) or 0.
// The receiver takes nothing on trust: the size, the tag, the version and
// every field are checked before anything is touched. Who sends it is not a
// check: a receiver cannot learn the sending process (the window handle and
// process ID in the request are the sender's own claims), and any program of
// the same user may switch profiles anyway, by starting "Mirvale.exe /P n"
// or by the hot keys. A request can do no more than those can.
//
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace profilerequest {

constexpr uint32_t kCopyDataTag = 0x4B565052;   // 'KVPR'
constexpr uint32_t kVersion = 1;
constexpr const wchar_t* kDoneMessageName = L"Kestrovan.ProfileApplied";

struct Request {
    uint32_t version;     // kVersion
    uint32_t senderPid;   // the sender's process, as it says (not checked)
    uint32_t cookie;      // echoed in the completion notice
    int32_t profile;      // 1..6
    int32_t gpuNumber;    // 1-based, 0: every GPU
};

// What the send returns (0 is what a window answers that does not know the
// request at all).
enum Answer : intptr_t {
    kUnknown = 0,
    kAccepted = 1,
    kMalformed = 2,     // size, tag, version or a field out of range
    kNoSuchGpu = 3,
    kBusy = 4,          // settings are being written: try again
    kRefusedSender = 5, // older panels: not a copy of the panel (no longer sent)
};

// Checks the raw payload of a WM_COPYDATA; copies it into *out when it is a
// well-formed request for a machine with gpuCount GPUs.
Answer CheckRequest(uint64_t tag, const void* data, std::size_t length, int gpuCount,
                    Request* out);

} // namespace profilerequest
