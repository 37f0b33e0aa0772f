// The driver's settings (DRS) as far as the suite uses them: sessions, the
// global base profile and its frame-rate limit. Sessions belong to the
// process, as the driver's own do; saving writes into the shared machine.
#include "drs_win.h"

#include <mutex>

#include "dll_entry_win.h"
#include "driver.h"
#include "record_bytes.h"
#include "vgpu_state.h"

namespace vgpu::nv {
namespace {

// One open settings session: used marks the slot as taken, loaded is set once settings were
// loaded, and present and value hold the session's own copy of the frame-rate limit until it is
// saved.
struct Session {
    bool used, loaded;
    uint32_t present, value;
};
// Guards sessions against concurrent callers in the process; every function that touches a slot
// holds it.
std::mutex sessionsLock;
Session sessions[8];
// The handle of slot i is kSessionBase + 0x10*(i+1), so no handle equals the base itself; the base
// profile is one fixed handle.
const uintptr_t kSessionBase = 0xD5500000u, kBaseProfile = 0xBA5E0010u;

Session* SessionOf(void* handle)
{
    uintptr_t h = reinterpret_cast<uintptr_t>(handle);
    // Inverts the handle formula, so kSessionBase+0x30 gives slot 2; values below the first
    // handle, off the 0x10 grid, past slot 7 or naming an unused slot give null.
    if (h < kSessionBase + 0x10 || (h - kSessionBase) % 0x10) return nullptr;
    size_t i = (h - kSessionBase) / 0x10 - 1;
    return i < 8 && sessions[i].used ? &sessions[i] : nullptr;
}

bool DrsBegin(uint32_t id, int32_t* status)
{
    // The machine lock lives only for the entry checks and is released on return, before the
    // callers take sessionsLock.
    MachineLock lock;
    int gpu;
    return Begin(lock, id, nullptr, false, &gpu, status);
}

} // namespace

int32_t DrsCreateSession(void** out)
{
    int32_t status;
    // The entry checks for faults, driver presence and initialization come before the argument
    // checks, so they decide the status even for a null out.
    if (!DrsBegin(0x0694D52E, &status)) return status;
    if (!out) return kInvalidArgument;
    std::lock_guard<std::mutex> guard(sessionsLock);
    for (size_t i = 0; i < 8; ++i) {
        if (sessions[i].used) continue;
        sessions[i] = Session{true, false, 0, 0};
        *out = reinterpret_cast<void*>(kSessionBase + 0x10 * (i + 1));
        return kOk;
    }
    return kError;   // too many open sessions
}

int32_t DrsDestroySession(void* session)
{
    int32_t status;
    if (!DrsBegin(0xDAD9CFF8, &status)) return status;
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    // A handle that names no open slot is refused; otherwise the slot is reset to all false and
    // zero, so the same handle fails every later call.
    if (!s) return kInvalidHandle;
    *s = Session{};
    return kOk;
}

int32_t DrsLoadSettings(void* session)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, 0x375DBD6B, nullptr, false, &gpu, &status)) return status;
    // Load and Save hold the machine lock while they take sessionsLock, and both take the two
    // locks in this order.
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    if (!s) return kInvalidHandle;
    s->loaded = true;
    // This is a snapshot of the machine's frame-rate limit; later Set and Delete calls change only
    // this copy.
    s->present = lock.state().frlPresent;
    s->value = lock.state().frlValue;
    return kOk;
}

int32_t DrsSaveSettings(void* session)
{
    MachineLock lock;
    int gpu;
    int32_t status;
    if (!Begin(lock, 0xFCBC7E14, nullptr, false, &gpu, &status)) return status;
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    if (!s) return kInvalidHandle;
    // Saving without a prior load is refused, even after DrsSetSetting.
    if (!s->loaded) return kError;
    lock.state().frlPresent = s->present;
    lock.state().frlValue = s->value;
    // The log entry is filed under GPU 0.
    LogSet(lock.state(), 0, s->present ? "DRS_SaveSettings frame_rate_limit=" + std::to_string(s->value)
                                       : std::string("DRS_SaveSettings frame_rate_limit=none"));
    return kOk;
}

int32_t DrsGetBaseProfile(void* session, void** profile)
{
    int32_t status;
    if (!DrsBegin(0xDA8466A0, &status)) return status;
    if (!profile) return kInvalidArgument;
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    if (!s) return kInvalidHandle;
    if (!s->loaded) return kError;
    *profile = reinterpret_cast<void*>(kBaseProfile);
    return kOk;
}

int32_t DrsGetSetting(void* session, void* profile, uint32_t id, void* record)
{
    int32_t status;
    if (!DrsBegin(0x73BF8338, &status)) return status;
    if (!record) return kInvalidArgument;
    uint8_t* r = static_cast<uint8_t*>(record);
    // The first word must equal kDrsSettingVersion exactly; no other version is accepted.
    if (Rd32(r, 0) != kDrsSettingVersion) return kIncompatibleVersion;
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    if (!s) return kInvalidHandle;
    if (reinterpret_cast<uintptr_t>(profile) != kBaseProfile) return kInvalidHandle;
    // Only the frame-rate limit exists, and only while the session holds one.
    if (id != kFrameRateLimitSetting || !s->present) return kSettingNotFound;
    ClearBody(r, kDrsSettingBytes);
    // The setting ID goes at 4100, a zero at 4104 (the value DrsSetSetting demands there) and the
    // value at 8220.
    Wr32(r, 4100, id);
    Wr32(r, 4104, 0);
    Wr32(r, 8220, s->value);
    return kOk;
}

int32_t DrsSetSetting(void* session, void* profile, void* record)
{
    int32_t status;
    if (!DrsBegin(0x577DD202, &status)) return status;
    if (!record) return kInvalidArgument;
    const uint8_t* r = static_cast<const uint8_t*>(record);
    if (Rd32(r, 0) != kDrsSettingVersion) return kIncompatibleVersion;
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    if (!s) return kInvalidHandle;
    if (reinterpret_cast<uintptr_t>(profile) != kBaseProfile) return kInvalidHandle;
    // Only the frame-rate limit is modelled; it is a 32-bit number.
    if (Rd32(r, 4100) != kFrameRateLimitSetting || Rd32(r, 4104) != 0) return kInvalidArgument;
    // Setting does not require a prior load.
    s->present = 1;
    s->value = Rd32(r, 8220);
    return kOk;
}

int32_t DrsDeleteProfileSetting(void* session, void* profile, uint32_t id)
{
    int32_t status;
    if (!DrsBegin(0xE4A26362, &status)) return status;
    std::lock_guard<std::mutex> guard(sessionsLock);
    Session* s = SessionOf(session);
    if (!s) return kInvalidHandle;
    if (reinterpret_cast<uintptr_t>(profile) != kBaseProfile) return kInvalidHandle;
    if (id != kFrameRateLimitSetting || !s->present) return kSettingNotFound;
    // Clearing the copy makes a later save write "none" to the machine.
    s->present = 0;
    s->value = 0;
    return kOk;
}

} // namespace vgpu::nv
