#include "worker_win.h"

#include "display_adapters_win.h"
#include "log_files_win.h"
#include "run_folder_win.h"
#include "run_record_win.h"
#include "tool_command.h"
#include "tool_file_win.h"
#include "tool_run_win.h"

#include <new>
#include <string>

namespace tessaro {

namespace {

struct ThreadStart {
    const Job* job;
    HANDLE finished;
    Outcome* outcome;
};

// Everything between disabling and enabling the adapters. Any failure just
// means the tool does not run; the results then show what files exist.
ToolRun ExpandAndRunTool(const Job& job)
{
    const wchar_t* name = ToolFileName(NativeArchitecture());
    if (!name || job.runFolder[0] == L'\0')
        return ToolRun::NotStarted;
    const std::wstring path = std::wstring(job.runFolder) + L"\\" + name;
    ExpandedTool tool;
    if (!ExpandToolPayload(job.payloadModule, tool))
        return ToolRun::NotStarted;
    HANDLE lock = WriteLockedToolFile(path.c_str(), tool);
    tool = ExpandedTool(); // the image can be large; it is on disk now
    if (lock == INVALID_HANDLE_VALUE)
        return ToolRun::NotStarted;
    const ToolRun run = RunTool(path.c_str(), ToolArguments(job.cardIndex, job.imagePath, job.logPath),
                                job.runFolder, TESSARO_TOOL_TIME_LIMIT_MS);
    CloseHandle(lock);
    DeleteFileWhenFree(path);
    // A tool ended at the limit may have written part of the image; a part
    // must never be offered as the card's BIOS.
    if (run == ToolRun::TimedOut)
        DeleteFileWhenFree(job.imagePath);
    return run;
}

// The adapters that did not come back stay in the record for the next start.
void NoteAdaptersStillOff(const std::vector<std::wstring>& ids, const AdapterChange& on)
{
    if (on.changed == static_cast<int>(ids.size())) {
        ForgetAdapters();
        return;
    }
    diag::LogLine("apply", "%d of %d display adapters did not come back on; the next start tries again",
                  static_cast<int>(ids.size()) - on.changed, static_cast<int>(ids.size()));
}

} // namespace

DWORD WINAPI Worker::Main(void* param)
{
    ThreadStart* start = static_cast<ThreadStart*>(param);
    const Job& job = *start->job;
    Outcome& outcome = *start->outcome;
    // Noted before they go off: a run that ends here unplanned (killed,
    // logged off) leaves the next start the list to switch on again.
    const std::vector<std::wstring> adapters = NvidiaAdapterIds();
    if (!NoteAdaptersOff(adapters))
        diag::LogLine("apply", "the display adapters could not be noted before switching them off");
    const AdapterChange off = DisableAdapters(adapters);
    const ToolRun run = ExpandAndRunTool(job);
    // Read back once, as soon as the tool has ended, and held from then on:
    // what is shown and saved is what the tool wrote.
    outcome.image.Hold(job.imagePath, kMaxImageLength);
    outcome.log.Hold(job.logPath, kMaxLogLength);
    const AdapterChange on = EnableAdapters(adapters);
    NoteAdaptersStillOff(adapters, on);
    outcome.rightsRefused = off.rightsRefused || on.rightsRefused || run == ToolRun::RightsRefused;
    SetEvent(start->finished);
    delete start;
    return 0;
}

void Worker::Start(const Job& job)
{
    finished_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ThreadStart* start = finished_ ? new (std::nothrow) ThreadStart{&job, finished_, &outcome_} : nullptr;
    if (start)
        thread_ = CreateThread(nullptr, 0, &Worker::Main, start, 0, nullptr);
    if (!thread_) {
        delete start;
        failedToStart_ = true;
    }
}

bool Worker::IsFinished() const
{
    if (failedToStart_)
        return true;
    return finished_ && WaitForSingleObject(finished_, 0) == WAIT_OBJECT_0;
}

void Worker::Join()
{
    if (thread_) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (finished_) {
        CloseHandle(finished_);
        finished_ = nullptr;
    }
}

} // namespace tessaro
