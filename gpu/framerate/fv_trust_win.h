// Authenticode check of a file before we load code from it.
#pragma once

enum class FileTrust { kSigned, kUnsigned, kBadSignature };

FileTrust CheckFileSignature(const wchar_t* path);
