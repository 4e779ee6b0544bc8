// The main window's tabs and their five pages.
#pragma once

#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Window.H>

extern Fl_Tabs *main_tabs;
extern Fl_Tile *actions_page;
extern Fl_Tile *edit_page;
extern Fl_Tile *system_page;
extern Fl_Tile *spells_page;
extern Fl_Tile *session_logs_page;

// After a switch of page: the window title stamped with the time, and the
// encounter page, when it is the one shown, brought up to the roster.
void switch_page();
// Builds the tabs with the five pages and every widget in them inside window,
// the "Edit" page in front.
void build_main_tabs(Fl_Window *window);
