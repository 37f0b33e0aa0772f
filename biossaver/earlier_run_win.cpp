#include "earlier_run_win.h"

#include "display_adapters_win.h"
#include "log_files_win.h"
#include "run_folder_win.h"
#include "run_record_win.h"

namespace tessaro {

void PutRightEarlierRun()
{
    const RunLeftovers left = ReadRunLeftovers();
    if (!left.adapters.empty()) {
        const AdapterChange on = EnableAdapters(left.adapters);
        diag::LogLine("start", "an earlier run left %d display adapters off: %d switched on again",
                      static_cast<int>(left.adapters.size()), on.changed);
        if (on.changed == static_cast<int>(left.adapters.size()))
            ForgetAdapters();
    }
    if (!left.runFolder.empty()) {
        // The record is an administrator's; the name check is a second guard
        // that it names a run folder and nothing else.
        const bool ours = IsRunFolderName(left.runFolder);
        const bool removed = ours && DeleteFolderTree(left.runFolder);
        diag::LogLine("start", "an earlier run's folder %s: %s", diag::Utf8(left.runFolder.c_str()).c_str(),
                      removed ? "removed" : ours ? "still in use, tried again at the next start" : "not a run folder");
        if (removed || !ours)
            ForgetRunFolder();
    }
}

} // namespace tessaro
