#include "worker_win.h"

#include "display_adapters_win.h"
#include "run_folder_win.h"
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
    bool* rightsRefused;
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

} // namespace

DWORD WINAPI Worker::Main(void* param)
{
    ThreadStart* start = static_cast<ThreadStart*>(param);
    const AdapterChange off = DisableNvidiaAdapters();
    const ToolRun run = ExpandAndRunTool(*start->job);
    const AdapterChange on = EnableNvidiaAdapters();
    *start->rightsRefused = off.rightsRefused || on.rightsRefused || run == ToolRun::RightsRefused;
    SetEvent(start->finished);
    delete start;
    return 0;
}

void Worker::Start(const Job& job)
{
    finished_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ThreadStart* start = finished_ ? new (std::nothrow) ThreadStart{&job, finished_, &rightsRefused_} : nullptr;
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
