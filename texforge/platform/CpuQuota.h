#pragma once

#include <string>

// The number of processors a Linux cgroup's CPU quota leaves the process,
// from the text of the group's cpu.max file: "quota period" in microseconds,
// or "max period" for no quota. A quota of 1.5 periods per period lets the
// group keep one processor busy and a second one half the time, which counts
// as two. 0 when the text sets no quota or is not one the kernel writes.
int ProcessorsOfCpuMax(const std::string& text);
