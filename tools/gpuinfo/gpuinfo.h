// gpuinfo: the report of every GPU and the one-setting apply.
#pragma once

#include <string>

// Prints the driver-wide facts and every reading of one GPU.
void PrintDriver();
void PrintGpu(int gpu);

// Applies one setting to a GPU ("core-offset 100", "fan 2 60" ...). Prints
// what the driver now reports. Returns the process exit code.
int ApplySetting(int gpu, int argc, wchar_t** argv);

// Narrow text of a wide string (UTF-8).
std::string Narrow(const wchar_t* text);
