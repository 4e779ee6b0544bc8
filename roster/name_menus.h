// The three name menus, "Plyr:" and "Mon:" on the "Edit" page and "Load:" on
// the "Session Logs" page: ten entries each, one per record.
#pragma once

#include <FL/Fl_Choice.H>

// Built by their pages; filled here from the roster.
extern Fl_Choice *player_choice;
extern Fl_Choice *monster_choice;
extern Fl_Choice *log_choice;

// Refills the three menus from the roster's names, none picked but the open log's player.
void refresh_name_choices();
