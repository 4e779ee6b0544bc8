// What the "Actions" page shows of the fight: the list in turn order with its
// marks, hit points and states, the round and whose turn it is, the picked
// combatants and whom "Dam:" hits, the last roll; and what the page keeps of
// its own to show it: the picks, the last roll and damage, the last step's news.
#pragma once

#include "encounter/encounter.h"

#include <FL/Fl_Input.H>
#include <cstdint>
#include <string>
#include <vector>

// The roster index of the combatant picked last in the list, -1 while none is:
// "Init:" and "Leave Out" act on it. combatant_picks holds every picked
// combatant (control- and shift-click or -key pick more): "Dam:" acts on each.
extern int picked_combatant;
extern bool combatant_picks[MAX_COMBATANTS];
// What was rolled last, as the page shows it.
extern std::string last_roll;
// The total of the last damage "Dam:" rolled (0 until one, and after a healing or
// temporary or subdual hit points): what "Half" halves.
extern int64_t last_damage_total;
// What the last step did beyond the fight's lines (a rest, effects that ended),
// shown after the round.
extern std::string page_news;

// Shows the fight as the roster now stands: the list in turn order, the round
// and whose turn it is, the picked combatants, whom "Dam:" hits, the last roll;
// and the entries of "Add", every record with a name and hit points.
void show_encounter();
// Shows the fight after a button or key of the page and gives the keys to the list.
void show_after_step();

// The picked combatants, in the list's order; how many they are.
std::vector<int> picks_in_order();
int pick_count();
// The line of a combatant in the list (from 1), 0 when it has none; the
// combatant of a line, -1 for none.
int list_line_of(int combatant);
int combatant_at_line(int line);

// An input on its refused background, its text kept (and traced); or back to its own.
void mark_refused(Fl_Input *input, bool refused);
// A text for a label: every "@" doubled so that it shows as it is.
std::string label_text(const std::string &text);
// Texts joined by ", ".
std::string join_texts(const std::vector<std::string> &texts);
