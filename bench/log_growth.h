// The growth table: every log action timed on the program's real widgets at
// 10,000 to 5,000,000 lines, so that any action whose cost grows with the log
// shows at once.
#pragma once

// The lengths of the table's columns.
constexpr int GROWTH_SIZES[] = {10000, 100000, 1000000, 5000000};
constexpr int GROWTH_SIZE_COUNT = 4;

// Times every action at every length in the current directory (the program's
// window shown, the "Session Logs" page up), writing the players' logs it needs,
// and prints the table and the peak memory of the longest logs.
void time_and_print_log_growth();
