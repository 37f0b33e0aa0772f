// Test support for the lighting on the virtual card: a machine of this test
// process's own (its own state file), nvapi64.dll of the virtual card in the
// prefix's system directory, cards built key by key, and the I2C transfer log
// in the compact form of the recorded-bus tests ("g1 W 92 E0: 05 03 04").
#pragma once

#include <string>
#include <vector>

namespace lighting::vcard {

void Set(const std::string& key, const std::string& value);
void Set(const std::string& key, long long value);
std::string Get(const std::string& key);

// Starts the log window; the transfers since then, compact.
void Mark();
std::vector<std::string> Transfers();
std::vector<std::string> Writes();
std::vector<std::string> ZoneSets();   // the driver's "SetIllumZones ..." call lines

// The machine's GPU count, before the cards are described.
void Gpus(int count);
void CurrentCard(int gpu, int model, int variant, unsigned subsystem = 0x25061569);
void LegacyCard(int gpu, const std::string& version, bool awake);
void ZonesCard(int gpu);
void NoLighting(int gpu);

// Binds the driver and builds the GPU table; the GPU count.
unsigned Bind();

} // namespace lighting::vcard
