// Text forms of the settings store: the per-card key name and the decimal
// value texts. Every setting is stored as text, so these are the only rules
// that turn numbers into registry data and back.
//
// Portable: no Windows headers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace settings {

// Room for a PCI key name: 16 hex digits and the terminating zero.
constexpr size_t kPciKeyNameCount = 17;

// The card's key below the application key: "%04X%04X%04X%04X" of the device
// ID's bits 0-15 and 16-31, then the subsystem ID's bits 0-15 and 16-31 (with
// the driver's packing: vendor, device, subsystem vendor, subsystem device).
void FormatPciKeyName(uint32_t deviceId, uint32_t subSystemId,
                      wchar_t (&name)[kPciKeyNameCount]);

// Room for any "%d" or "%lu" text of a 32-bit value, terminating zero included.
constexpr size_t kNumberTextCount = 34;

// "%d" and "%lu" of the value.
void FormatIntText(int32_t value, wchar_t (&text)[kNumberTextCount]);
void FormatUIntText(uint32_t value, wchar_t (&text)[kNumberTextCount]);

// Reads a decimal integer: leading blanks, an optional sign ("-" only for the
// signed form), at least one digit; text after the digits is ignored. Returns
// false, leaving value untouched, when there is no number or it does not fit.
bool ParseIntText(const wchar_t* text, int32_t& value);
bool ParseUIntText(const wchar_t* text, uint32_t& value);

} // namespace settings
