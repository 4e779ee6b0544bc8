// The application shell: the main window and its tabs and the global event handler.
#pragma once

#include "base/basics.h"
// The "System" page is the window's own.
#include "app/system_page.h"

// The window's tabs and pages.
#include "app/main_tabs.h"

#include <FL/Fl_Window.H>

// Takes no event for itself: a key no widget takes, Escape among them, is left alone.
int global_event_handler(int event);
// Installs global_event_handler, the filter that keeps the toolkit's menus from
// crashing on keys pressed while the pointer is outside them, and the check that
// keeps the marks of unsaved work up to date.
void install_event_handlers();

// Names the default font and builds the window with its five pages and every
// widget in them, wired, at factor 1, resizable; the window is stored in
// main_window only once it is shown.
Fl_Window *build_main_window();
// Builds the window and shows it as show_main_window does: all of start-up but
// the event loop.
void open_main_window(int argc, char **argv);
// Reports the temporary files that unfinished saves left in the working
// directory, draws the built window at the factor --scale or start_scale()
// gives, shows it with the command line, stores it in main_window and installs
// the event handlers.
void show_main_window(Fl_Window *window, int argc, char **argv);
