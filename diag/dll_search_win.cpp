#include "dll_search_win.h"

#include <windows.h>

namespace diag {

bool LoadDllsFromSystemOnly()
{
    // Also takes the current folder out of the old search order, for any
    // loader path that does not use the default directories.
    SetDllDirectoryW(L"");
    return SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

} // namespace diag
