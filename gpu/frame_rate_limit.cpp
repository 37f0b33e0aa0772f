// The frame-rate limit, a setting of the driver's global base profile.
#include "frame_rate_limit.h"

#include <memory>

#include "driver_calls.h"
#include "power_records.h"

using namespace gpurec;

namespace {

// A driver settings session that is destroyed on every path.
class DrsSession {
public:
    // When creation fails, session_ is set to null so that both the destructor and OpenBaseProfile
    // skip it.
    explicit DrsSession(const char* signature) : signature_(signature) {
        if (CheckNvStatus(NvApiCall(nvid::kDrsCreateSession, &session_), signature_) != 0)
            session_ = nullptr;
    }
    // Because destruction happens here, every return in dump_frl and modify_frl closes the
    // session.
    ~DrsSession() {
        if (session_)
            CheckNvStatus(NvApiCall(nvid::kDrsDestroySession, session_), signature_);
    }
    DrsSession(const DrsSession&) = delete;
    DrsSession& operator=(const DrsSession&) = delete;

    // Loads the settings and finds the base profile.
    bool OpenBaseProfile() {
        if (!session_)
            return false;
        // The settings must be loaded before the base profile can be looked up in them.
        if (CheckNvStatus(NvApiCall(nvid::kDrsLoadSettings, session_), signature_) != 0)
            return false;
        return CheckNvStatus(NvApiCall(nvid::kDrsGetBaseProfile, session_, &profile_), signature_) == 0;
    }
    NvDrsSessionHandle session() const { return session_; }
    NvDrsProfileHandle profile() const { return profile_; }

private:
    const char* signature_;
    NvDrsSessionHandle session_ = nullptr;
    NvDrsProfileHandle profile_ = nullptr;
};

} // namespace

// Returns the limit in frames per second, or 0 when there is no GPU, the session or profile fails,
// or the setting cannot be read.
int dump_frl() {
    const char* sig = "int __cdecl dump_frl(void)";
    if (GetGpuCount() == 0)
        return 0;
    DrsSession s(sig);
    if (!s.OpenBaseProfile())
        return 0;
    auto setting = std::make_unique<DrsSetting>();
    ZeroRecord(setting.get());
    // The version is set after zeroing, since zeroing would clear it.
    setting->version = kDrsSettingV1;
    if (CheckNvStatus(NvApiCall(nvid::kDrsGetSetting, s.session(), s.profile(), kFrameRateLimitSetting,
                                setting.get()),
                      sig) != 0)
        return 0;
    return static_cast<int>(setting->currentValue);
}

int modify_frl(int fps) {
    const char* sig = "int __cdecl modify_frl(int)";
    // A negative rate would reach the driver as a huge unsigned limit.
    if (GetGpuCount() == 0 || fps < 0)
        return 0;
    DrsSession s(sig);
    if (!s.OpenBaseProfile())
        return 0;
    NvStatus status;
    // A rate of 0 deletes the setting from the profile instead of storing 0.
    if (fps != 0) {
        auto setting = std::make_unique<DrsSetting>();
        ZeroRecord(setting.get());
        BuildFrameRateLimitSetting(setting.get(), static_cast<uint32_t>(fps));
        status = NvApiCall(nvid::kDrsSetSetting, s.session(), s.profile(), setting.get());
    } else {
        status = NvApiCall(nvid::kDrsDeleteProfileSetting, s.session(), s.profile(), kFrameRateLimitSetting);
    }
    // The debug-mode check runs first and both checks run before the decision, so each can report;
    // either one failing returns 0.
    int refused = CheckDebugModeStatus(status, sig);
    if (CheckNvStatus(status, sig) != 0 || refused != 0)
        return 0;
    // Saving happens only after a successful change; without it the change would stay in the
    // session and be lost when the session is destroyed.
    return CheckNvStatus(NvApiCall(nvid::kDrsSaveSettings, s.session()), sig) == 0 ? 1 : 0;
}
