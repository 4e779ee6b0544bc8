// The command line: the program's own options (--scale N, --help, --version),
// then the toolkit's standard ones.
#pragma once

// The factor --scale asked for; 0 when the command line names none.
extern double command_line_scale;

// What answer_command_line returns when the program goes on to open its window.
constexpr int OPEN_WINDOW = -1;
// Reads the options, and answers --help and --version (on standard output, status
// 0) and an option it does not know (the usage on standard error, status 2)
// without a display. Returns the exit status for those, else OPEN_WINDOW.
int answer_command_line(int argc, char **argv);
