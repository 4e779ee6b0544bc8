// The "Actions" page: the encounter. The combatants in initiative order with
// their marks, hit points, armour class and state, "Roll", "Next" and the round,
// the typed initiative result and damage (numbers or dice) of the picked
// combatants, leaving a combatant out, the party's rest, and the "More" menu:
// delay, ready, act now, undo and a new fight.
#pragma once

#include "encounter/encounter.h"
#include "roster/character_record.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <string>
#include <vector>

extern Fl_Button *roll_button;
extern Fl_Button *next_button;
extern Fl_Box *round_box;
extern Fl_Button *rest_button;
extern Fl_Browser *combatant_header;
extern Fl_Browser *combatant_browser;
extern Fl_Input *initiative_result_input;
extern Fl_Input *encounter_damage_input;
extern Fl_Button *leave_out_button;
extern Fl_Menu_Button *encounter_more_button;
extern Fl_Box *encounter_status_box;

// The roster index of the combatant picked last in the list, -1 while none is:
// "Init:" and "Leave Out" act on it. combatant_picks holds every picked
// combatant (control- and shift-click or -key pick more): "Dam:" acts on each.
extern int picked_combatant;
extern bool combatant_picks[MAX_COMBATANTS];
// The total of the last damage "Dam:" rolled (0 until one, and after a healing or
// temporary or subdual hit points): what "Half" halves.
extern int64_t last_damage_total;

// The entries of "More", in the order of its menu.
enum EncounterAction { DELAY_ACTION, READY_ACTION, ACT_NOW_ACTION, ACT_BEFORE_ACTION, UNDO_ACTION, NEW_FIGHT_ACTION,
	REMOVE_ACTION, CLEAR_DEAD_ACTION, END_EFFECTS_ACTION, NEW_SESSION_ACTION, FIGHT_ROW_ACTION, HALF_ACTION,
	ENCOUNTER_ACTION_COUNT };

// The background of a picked line; an input's background while it holds a text it refused.
extern const Fl_Color PICK_COLOR;
extern const Fl_Color REFUSED_COLOR;
// The colour of a healthy monster's line (italic, as every monster's), that
// players and monsters show apart.
extern const Fl_Color MONSTER_COLOR;

// Builds the page's widgets inside the current group.
void build_encounter_page();
// The page's start-up state: no fight yet, nothing picked, nothing typed.
void reset_encounter_page();
// Shows the fight as the roster now stands: the list in turn order, the round
// and whose turn it is, the picked combatants, whom "Dam:" hits, the last roll.
void show_encounter();
// "Roll", "Next" and "Rest", shown; the keys go to the list afterwards. "Roll"
// picks the first in order; after "Next" nothing is picked, and the keys start
// from whose turn it is.
void roll_encounter();
void next_encounter_turn();
void rest_encounter_party();
// Picks the combatant of a line of the list (from 1; 0 picks none): a click or
// key alone picks only it (a click on the line the keys start from too), with
// Control it is added (a click takes a picked one off again), with Shift every
// line from the last plain pick to it.
void pick_combatant(int line);
void pick_only(int line);
void toggle_pick(int line);
void extend_pick(int line);
// Enter in "Init:" and in "Dam:": the typed number or dice for the picked
// combatant (Init:) or for each picked one (Dam:); a text that is neither is
// refused: it stays, the input shows it, nothing changes.
void enter_initiative_result();
void enter_damage();
// "Leave Out" or "Take Back" for the picked combatant.
void toggle_left_out();
// The entry of "More" at position.
void run_encounter_action(int position);
// "New Session" for the whole party, shown.
void new_party_session();
// Shows the fight after a button or key of the page and gives the keys to the list.
void show_after_step();
// A text for a label: every "@" doubled so that it shows as it is.
std::string label_text(const std::string &text);
// Texts joined by ", ".
std::string join_texts(const std::vector<std::string> &texts);
