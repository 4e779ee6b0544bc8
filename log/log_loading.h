// A log that takes long to read: the window keeps being painted, shows that it
// is loading and takes no input until the log is whole.
#pragma once

// How long a read may take before the window shows it is loading, and how often
// it is painted from then on, in milliseconds.
constexpr int LOADING_SHOWN_AFTER_MS = 70;

// Whether the window is painted at this look between two blocks of a read: the
// clock's answer (LOADING_SHOWN_AFTER_MS since the read began or the last
// paint) unless a test puts in a rule of its own.
extern bool (*loading_paint_due)();

// Starts the clock of a read.
void begin_log_reading();
// Called between blocks of a read: once the read has taken long enough, makes
// every widget inactive under the wait cursor, shows the lines read so far and
// lets the toolkit paint. False when the window was closed meanwhile.
bool keep_window_painted();
// Gives the window back its widgets once the read is over.
void end_log_reading();
