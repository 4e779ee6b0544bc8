// The three name menus, "Plyr:" and "Mon:" on the "Edit" page and "Load:" on
// the "Session Logs" page: ten entries each, one per record.
#pragma once

#include <FL/Fl_Choice.H>

// The three menus of names, each of ten records: the players', the monsters' and
// the players' again for the logs, whose entries also show the marks.
enum NameMenuKind { PLAYER_NAMES, MONSTER_NAMES, LOG_NAMES, NAME_MENU_KINDS };

// Makes choice, built by its page, the one that shows the names of kind.
void show_names_in(Fl_Choice *choice, NameMenuKind kind);
// Refills the three menus from the roster's names, none picked but the open log's player.
void refresh_name_choices();
// How "Qk Save", "Save" and an entry of "Load:" show that what they save is not
// saved yet: their label in red bold.
constexpr Fl_Color UNSAVED_LABEL_COLOR = FL_RED;
constexpr Fl_Font UNSAVED_LABEL_FONT = FL_HELVETICA_BOLD;

// Shows the entry of player k in "Load:" marked (its label red and bold) or
// plain, without touching its text.
void mark_log_choice_entry(int k, bool marked);
