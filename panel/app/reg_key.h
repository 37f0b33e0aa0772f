// Owner of one open registry key: closes it when it goes out of scope.
#pragma once

#include <windows.h>

class RegKey {
public:
    RegKey() = default;
    explicit RegKey(HKEY key) : key_(key) {}
    ~RegKey() { Close(); }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;

    HKEY Get() const { return key_; }
    // For functions that hand a key back through an HKEY*; closes any key held.
    HKEY* Receive() { Close(); return &key_; }
    // Gives the key up to a caller that closes it itself.
    HKEY Release() { HKEY key = key_; key_ = nullptr; return key; }
    void Close()
    {
        if (key_) {
            RegCloseKey(key_);
            key_ = nullptr;
        }
    }

private:
    HKEY key_ = nullptr;
};
