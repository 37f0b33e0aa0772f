// Test support: each test process gets a virtual machine of its own (a state
// file of its own), and cards are built key by key on it.
#pragma once

#include <string>
#include <vector>

// Sets one machine key; fails the test on a refused key.
void Set(const std::string& key, const std::string& value);
void Set(const std::string& key, long long value);
std::string Get(const std::string& key);
long long GetInt(const std::string& key);

// The driver set calls ("gpu0 SetVfPointsControl point=3 ...") and I2C
// transfers since the last Mark().
void MarkLogs();
std::vector<std::string> CallLog();
std::vector<std::string> I2cLog();

// Machines. Each ends by binding the driver and building the GPU table
// (InitializeNvAPI) and returns the GPU count.
struct CardOptions {
    int fans = 2;
    std::string fanInterface = "coolers";
    std::string clocks = "vf";
};
void DescribeCard(int gpu, const CardOptions& options = CardOptions());
unsigned StartMachine(int gpus, const CardOptions& options = CardOptions());
