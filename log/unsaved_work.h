// What is not saved yet, as the program ends.
#pragma once

// Writes one line to standard error for each roster file and each player's log
// that holds changes not saved.
void report_unsaved_work();
