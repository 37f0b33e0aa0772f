// Authenticode check of a file before we load code from it.
#pragma once

enum class FileTrust { kSigned, kUnsigned, kBadSignature, kNotPe64 };

// An unsigned file is told apart from its headers without asking the trust
// provider (which can take seconds on first use); a file that carries a
// signature is verified in full.
FileTrust CheckFileSignature(const wchar_t* path);
