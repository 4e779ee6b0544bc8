// The "Session Logs" page: one player's log, the line being written, the damage
// counter and the log actions.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Input.H>

#include "log/log_view.h"

// "Load:", the page's name menu, shows one of the roster's menus of names.
#include "roster/name_menus.h"

extern LogView *log_browser;
extern Fl_Input *log_line_input;
extern Fl_Counter *damage_counter;
extern Fl_Button *log_save_button;
extern Fl_Choice *action_choice;
extern Fl_Choice *log_choice;

// "Accept", "Update Line", "New Day", "New Session" and the terminator.
constexpr int LOG_ACTION_COUNT = 4;
extern const Fl_Menu_Item action_menu[LOG_ACTION_COUNT + 1];

// Scrolls the log to where middleline with its last line puts it.
void show_last_line();
// Builds the page's widgets inside the current group.
void build_session_log_page();
