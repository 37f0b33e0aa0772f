// The settings store: every setting of the panel is REG_SZ text in the current
// user's registry, under the application key Software\<company>\<app> and, for
// what belongs to a card, under a key per GPU:
//     Software\<company>\<app>\<PCI key>\<GPU index>
// No value is cached: each call reads or writes the registry, the single
// source of truth. The keys themselves stay open for the session
// (store_keys.h): opened again when the GPU table is rebuilt or a key was
// deleted (the uninstaller removing the settings, say).
//
// Every function returns 0 for success and 1 for failure and leaves no key
// open on failure. Callers treat a failed read as a missing value and ignore
// failed writes. company is kCompany and app is kApp everywhere except in tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace settings {

constexpr const wchar_t* kCompany = L"Dravenor";
constexpr const wchar_t* kApp = L"Mirvale";

// Reader buffers, in characters: single numbers and the program-wide values
// fit 63, profile copies and picture paths 259. A value that does not fit
// (with its terminating zero) reads as missing.
constexpr DWORD kNumberValueCount = 63;
constexpr DWORD kTextValueCount = 259;

// Opens or creates HKCU\Software\<company>\<app> with full access in the
// 32-bit registry view; the caller closes *key (a handle of its own).
int OpenAppKey(HKEY* key, const wchar_t* company, const wchar_t* app);

// Opens or creates the GPU key of card gpu; fails when the card's PCI
// identifiers cannot be read. The caller closes *key.
int OpenGpuKey(int gpu, HKEY* key, const wchar_t* company, const wchar_t* app);

// Reads the REG_SZ value name of card gpu into buffer. size is the buffer's
// length in bytes on entry and the bytes read (terminating zero included) on
// return. Fails when the key or value cannot be read, the value is not text,
// or it does not fit the buffer with its terminating zero.
int ReadGpuValue(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, wchar_t* buffer, DWORD* size);

// Writes value as "%d", "%lu" or the text unchanged, as REG_SZ with its
// terminating zero. The first write creates the whole key path.
int WriteGpuInt(int gpu, const wchar_t* company, const wchar_t* app,
                const wchar_t* name, int value);
int WriteGpuUInt(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, unsigned long value);
int WriteGpuText(int gpu, const wchar_t* company, const wchar_t* app,
                 const wchar_t* name, const wchar_t* text);

// Reads of one GPU value with the reader's buffer; return the default when
// the value is missing, unreadable, too long or not a number.
int ReadGpuInt(int gpu, const wchar_t* company, const wchar_t* app,
               const wchar_t* name, int defaultValue);
unsigned long ReadGpuUInt(int gpu, const wchar_t* company, const wchar_t* app,
                          const wchar_t* name, unsigned long defaultValue);
// Long texts (profile copies, picture paths): 0 and the text, or 1 with text
// left unchanged.
int ReadGpuLongText(int gpu, const wchar_t* company, const wchar_t* app,
                    const wchar_t* name, std::wstring& text);

// A program-wide value on the kept application key; rules as ReadGpuValue
// and WriteGpuText.
int ReadAppValue(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                 wchar_t* buffer, DWORD* size);
int WriteAppValue(const wchar_t* company, const wchar_t* app, const wchar_t* name,
                  const wchar_t* text);

// Registry keys the store has opened or created so far, each level of a
// path counted (what the benchmark watches: opens cost server round trips).
uint64_t StoreKeyOpenCount();

// One value on an open key. Used for the program-wide values on the key from
// OpenAppKey; size rules as ReadGpuValue.
int QueryTextValue(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD* size);
int SetTextValue(HKEY key, const wchar_t* name, const wchar_t* text);

} // namespace settings
