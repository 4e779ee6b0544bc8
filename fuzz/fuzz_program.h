// The program's window for the fuzz targets: built once, reset before every input.
#pragma once

#include "support/files.h"

#include <FL/Fl_Group.H>
#include <string>

// Builds the main window with every widget and shows it on the display of
// $DISPLAY, in a fresh working directory of its own; the trace is switched on
// and goes to nowhere.
void build_fuzzed_program();
// Enters the working directory, empties it and puts the roster, the file names
// and every page back into their start-up state.
void reset_fuzzed_program();
// Goes back to the directory the run started in, where libFuzzer keeps its
// corpus; a crash inside an input leaves its file in the working directory
// unless -artifact_prefix names an absolute path.
void leave_working_directory();
// Lets the toolkit draw whatever changed.
void draw_window();
// Brings a page of the main window to the front and draws it.
void draw_page(Fl_Group *page);
// Draws the log's first and last lines on the Session Logs page.
void draw_log_page();
// Draws the Edit page with each of the sheet's inner pages in turn, every spell
// row and skill row scrolled into view.
void draw_sheet_pages();
// Ends the run with a report on standard error when a promise is broken, so
// that libFuzzer keeps the input as a finding.
void require(bool promise, const std::string &what);
