// What is not saved yet, as the program ends.
#pragma once

// Writes one line to standard error for each roster file and each player's log
// that holds changes not saved.
void report_unsaved_work();
// Shows on the window's marks what is not saved yet. Defined at the top, which
// also refreshes the marks after every event; the Actions page still calls it
// until its page is split into widgets and operations.
void show_unsaved_marks();
