// Driving the built program as a person would: its own virtual X server, the
// window found by its title, clicks and keys through xdotool, files in a
// temporary directory, the trace read from its standard output.
#pragma once

#include "support/files.h"

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// A private X server for one test, so that tests running side by side never
// share a pointer or a keyboard focus.
struct VirtualDisplay {
	pid_t pid = -1;
	std::string name;
};

// The screen is 640 by 480 unless screen ("WxHxD") says otherwise.
VirtualDisplay start_virtual_display(const std::string &screen = "640x480x24");
void stop_virtual_display(VirtualDisplay &display);

// One run of the program in a working directory.
struct ProgramRun {
	pid_t pid = -1;
	std::string display;
	std::string directory;
	std::string stdout_path;
	std::string stderr_path;
	unsigned long window = 0;
};

// Starts the program in directory (extra arguments after the name) on display.
ProgramRun start_program(const VirtualDisplay &display, const std::string &directory,
	const std::vector<std::string> &arguments = {}, const std::string &binary = "");
// Waits until the program's window is mapped; false when it never is.
bool wait_for_window(ProgramRun &run);
// Waits for the program to exit and returns its exit status (-1 on a hang or signal).
int wait_for_exit(ProgramRun &run);
// Kills the program if it still runs.
void kill_program(ProgramRun &run);
// Asks the window to close, as a window manager does (WM_DELETE_WINDOW).
void close_window(const ProgramRun &run);
bool is_running(const ProgramRun &run);
// True while the program waits for its next event: blocked in select or poll,
// which the toolkit calls only once all it drew for the events before is sent.
bool waits_for_events(const ProgramRun &run);

// Clicks at a point given in window coordinates.
void click(const ProgramRun &run, int x, int y, int button = 1);
// Moves the pointer to a point given in window coordinates.
void move_pointer(const ProgramRun &run, int x, int y);
// Presses a key by its X keysym name ("Escape", "Return", "ctrl+a").
void key(const ProgramRun &run, const std::string &name);
// Types text into the widget that has the keyboard focus.
void type_text(const ProgramRun &run, const std::string &text);
// Waits until a pop-up menu of the program is open (or, with open false, until
// none is); false when the deadline passes first.
bool wait_for_menu(const ProgramRun &run, bool open);
// Opens the choice whose box lies at (x, y, w, h) and picks its item at index,
// of item_count items.
void pick_choice_item(const ProgramRun &run, int x, int y, int w, int h, int index, int item_count);

// The screen rectangle of the pop-up window the program has up, a menu or a
// tooltip; false when none is.
bool find_popup(const ProgramRun &run, int &x, int &y, int &w, int &h);

// The title of the program's window; empty when it cannot be read.
std::string window_title(const ProgramRun &run);
// Saves a screenshot of the window to path (PNG).
bool screenshot(const ProgramRun &run, const std::string &path);
// Saves a screenshot of the display's whole screen, pop-ups included, to path (PNG).
bool screen_screenshot(const ProgramRun &run, const std::string &path);
// The colour of one pixel of the window, as 0xRRGGBB; -1 on failure.
long pixel_color(const ProgramRun &run, int x, int y);

// "ASAN_OPTIONS=..." for a run that preloads a library (libfaketime, the fault
// library) ahead of the sanitizer's: this run's options, with the check that the
// sanitizer's library comes first switched off.
std::string preload_sanitizer_options();

// The deadline that guards a wait against a hang: idle, far more than the wait
// takes on an idle machine of four cores, scaled for what slows the tests down
// here (the sanitizers, fewer cores) and by GORM_TEST_TIME_SCALE when that is set.
// Never a measure of speed.
std::chrono::milliseconds hang_guard(std::chrono::milliseconds idle = std::chrono::seconds(30));
// Polls condition until it holds; false only when the hang guard passes first.
bool wait_until(const std::function<bool()> &condition, std::chrono::milliseconds deadline = hang_guard());
// Waits for stdout of the program to contain text.
bool wait_for_output(const ProgramRun &run, const std::string &text);

