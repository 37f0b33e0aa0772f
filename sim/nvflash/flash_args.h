// The command line the nvflash stand-in understands, as the BIOS saver
// writes it: --index=N --save --auto "IMAGE" --log "LOG". Portable.
#pragma once

#include <string>
#include <vector>

namespace nvflash {

// Splits a Windows command line into arguments: blanks separate, double
// quotes group, 2n backslashes before a quote give n, 2n+1 give n and a
// literal quote. The program name is not treated specially.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

struct FlashArgs {
    int index = 0;        // 0-based card
    bool save = false;    // --save: read the BIOS into `image`
    std::wstring image;   // the file argument
    std::wstring log;     // --log FILE (empty: no log)
};

// Parses the whole command line; a leading token that is no option is the
// program's own name. False with a reason for anything not understood.
bool ParseFlashArgs(const std::wstring& line, FlashArgs* args, std::string* error);

} // namespace nvflash
