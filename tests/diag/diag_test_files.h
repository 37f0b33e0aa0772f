// Test support: a fresh folder for a test's logs, and reading them back.
#pragma once

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

// Builds a folder under the user's temp path named after the test and the process ID, so separate
// runs never share one, and deletes the current log and three rotated generations left there by an
// earlier run of the same process ID; CreateDirectoryW failing because the folder exists is
// ignored.
inline std::wstring FreshLogFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"diag-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* file : {L"\\T.log", L"\\T.1.log", L"\\T.2.log", L"\\T.3.log"})
        DeleteFileW((folder + file).c_str());
    return folder;
}

// Reads in binary so the CRLF line ends reach the test unchanged; a file that cannot be opened
// yields an empty string.
inline std::string ReadWhole(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
