// The program's widgets in this test process: built once, with the roster
// reset to its start-up state before each test that asks for it.
#pragma once

#include <string>

// Builds the main window with every widget, once per process, in a fresh
// working directory of its own, without showing it; the working directory of
// the process stays as it was.
void build_widgets_once();
// Builds the main window as build_widgets_once does, moves into its working
// directory and shows the window on the test's X server.
void build_program_once();
// The working directory the program's files go to in this process.
const std::string &program_directory();
// Puts the roster, the file names and every page back into their start-up state.
void reset_program();
