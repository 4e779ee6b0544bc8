// Faults a test puts on the process itself: a clock that stands still or cannot
// be read, and a limit on the size of the files it writes.
#pragma once

#include <ctime>
#include <string>
#include <functional>

// What fixed_clock reads.
extern time_t fixed_now;
// A clock that always reads fixed_now.
time_t fixed_clock(time_t *now);
// A clock that cannot be read.
time_t broken_clock(time_t *now);

// Runs body with every file write past limit bytes failing (EFBIG), and returns
// what it wrote to standard error meanwhile.
std::string stderr_under_file_size_limit(size_t limit, const std::function<void()> &body);
