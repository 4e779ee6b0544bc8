// The session logs the benchmark opens, saves and adds to.
#pragma once

#include <string>

// The three log lengths of the growth rows.
constexpr int LOG_SIZES[] = {10000, 100000, 1000000};
constexpr int LOG_SIZE_COUNT = 3;

// Writes a log of that many lines to path: typed text of 50 to 70 characters (60
// on average), with now and then a damage line, as a long campaign leaves them.
void write_log_file(const std::string &path, int lines);
// "10,000" for 10000.
std::string with_thousands(int number);
