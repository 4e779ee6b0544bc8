// What every part of the program may use: the main window's pointer, the debug
// switch and its trace on standard output, and the shared text buffer.
#pragma once

class Fl_Window;

// The main window, set once it is shown; null before.
extern Fl_Window *main_window;

// The debug switch: the trace runs while it is 1.
extern int debug_flag;

// One text composed just before it is handed to the toolkit, which copies it.
constexpr int TEXT_BUFFER_SIZE = 512;
extern char text_buffer[TEXT_BUFFER_SIZE];

// Sets the debug switch, tracing the new value first.
void set_debug(int value);
// Writes one trace line to standard output while the debug flag is 1.
void trace(const char *format, ...) __attribute__((format(printf, 1, 2)));
