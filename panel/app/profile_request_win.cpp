/*
 * Sends a profile command to a running panel and waits for the result. SendToRunningPanel creates
 * a message-only ReplyWindow whose user data points at a ReplyState on its own stack. It sends the
 * request by WM_COPYDATA with a random cookie and the reply window in wParam, then maps the
 * immediate Answer to a SendResult. On kAccepted it pumps messages until ReplyProc sees a done
 * notice carrying the same cookie, the panel window vanishes, or waitMs passes.
 */
#include "profile_request_win.h"

#include "win_owners.h"

#include <random>

namespace profilerequest {
namespace {

const wchar_t kReplyClass[] = L"KestrovanProfileReply";

struct ReplyState {
    uint32_t cookie = 0;
    bool done = false;
    bool applied = false;
};

LRESULT CALLBACK ReplyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only a notice whose wParam equals this request's cookie counts; notices for other requests
    // are ignored.
    if (msg == DoneMessage()) {
        auto* state = reinterpret_cast<ReplyState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (state && static_cast<uint32_t>(wParam) == state->cookie) {
            state->done = true;
            // Only lParam exactly 1 means applied; any other value is a failure.
            state->applied = lParam == 1;
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// A message-only window that receives the completion notice.
class ReplyWindow {
public:
    explicit ReplyWindow(ReplyState* state)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ReplyProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kReplyClass;
        // RegisterClassW fails once the class exists in this process; the window is created from
        // the existing class either way.
        RegisterClassW(&wc);
        // HWND_MESSAGE makes the window message-only: it shows nothing but still receives the
        // posted notice.
        hwnd_ = CreateWindowExW(0, kReplyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        // state must outlive the window: reply is declared after state in SendToRunningPanel, so
        // it is destroyed first.
        if (hwnd_) SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    }
    ~ReplyWindow() { if (hwnd_) DestroyWindow(hwnd_); }
    ReplyWindow(const ReplyWindow&) = delete;
    ReplyWindow& operator=(const ReplyWindow&) = delete;
    HWND Get() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

SendResult Failed(std::wstring message)
{
    return {profilecmd::kExitNotApplied, std::move(message), false};
}

} // namespace

UINT DoneMessage()
{
    // The function-local static registers the message once, on the first call; both copies get the
    // same id from the shared name.
    static const UINT message = RegisterWindowMessageW(kDoneMessageName);
    return message;
}

SendResult SendToRunningPanel(HWND panel, const profilecmd::Command& command, DWORD waitMs)
{
    ReplyState state;
    std::random_device random;
    // The random cookie ties the notice to this request, so a notice for an earlier or a different
    // request is not taken as the answer.
    state.cookie = random();
    ReplyWindow reply(&state);
    if (!reply.Get()) return Failed(L"Cannot create a window to hear the panel's answer.");

    Request request{};
    request.version = kVersion;
    request.senderPid = GetCurrentProcessId();
    request.cookie = state.cookie;
    request.profile = command.profile;
    request.gpuNumber = command.gpuNumber;
    COPYDATASTRUCT data{};
    data.dwData = kCopyDataTag;
    data.cbData = sizeof request;
    data.lpData = &request;
    DWORD_PTR answer = kUnknown;
    // SMTO_ABORTIFHUNG and the 10 s limit turn a hung panel into a quick failure instead of
    // blocking. The reply window's handle in wParam tells the panel where to post.
    if (!SendMessageTimeoutW(panel, WM_COPYDATA, reinterpret_cast<WPARAM>(reply.Get()),
                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &answer))
        return Failed(L"The running panel does not answer.");
    // kUnknown, the answer of a window that does not know the request, falls to the default case,
    // as does kMalformed.
    switch (answer) {
    case kAccepted: break;
    case kNoSuchGpu: return Failed(L"The running panel has no such GPU.");
    // The busy flag makes RunProfileCommand send the same request again later.
    case kBusy: {
        SendResult busy = Failed(L"The running panel is busy writing settings: try again.");
        busy.busy = true;
        return busy;
    }
    case kRefusedSender: return Failed(L"The running panel refused the request.");
    default: return Failed(L"The running panel did not understand the request.");
    }

    const DWORD start = GetTickCount();
    while (!state.done) {
        if (GetTickCount() - start > waitMs) return Failed(L"The running panel did not finish in time.");
        // A panel window that is gone can never post the notice, so waiting ends early.
        if (!IsWindow(panel)) return Failed(L"The running panel ended before the profile was applied.");
        // Wakes on any input or after 100 ms; the dispatch loop that follows delivers the posted
        // notice to ReplyProc.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    if (!state.applied) return Failed(L"The profile did not reach the card.");
    return {profilecmd::kExitApplied, L"", false};
}

} // namespace profilerequest
