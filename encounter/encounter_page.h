// The "Actions" page: the encounter. The combatants in initiative order with
// their hit points and armour class, "Roll", "Next" and the round, the typed
// initiative result and damage of the picked combatant, leaving a combatant out
// and the party's rest.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Int_Input.H>

extern Fl_Button *roll_button;
extern Fl_Button *next_button;
extern Fl_Box *round_box;
extern Fl_Button *rest_button;
extern Fl_Browser *combatant_header;
extern Fl_Browser *combatant_browser;
extern Fl_Int_Input *initiative_result_input;
extern Fl_Int_Input *encounter_damage_input;
extern Fl_Button *leave_out_button;

// The roster index of the combatant picked in the list, -1 while none is.
extern int picked_combatant;

// Builds the page's widgets inside the current group.
void build_encounter_page();
// The page's start-up state: no fight yet, nothing picked, nothing typed.
void reset_encounter_page();
// Shows the fight as the roster now stands: the list in turn order, the round
// and whose turn it is, the picked combatant.
void show_encounter();
// "Roll", "Next" and "Rest", shown. "Roll" picks the first in order; after
// "Roll" and "Next" the keys pick in the list.
void roll_encounter();
void next_encounter_turn();
void rest_encounter_party();
// Picks the combatant of a line of the list (from 1; 0 picks none).
void pick_combatant(int line);
// Enter in "Init:" and in "Dam:": the typed number for the picked combatant.
void enter_initiative_result();
void enter_damage();
// "Leave Out" or "Take Back" for the picked combatant.
void toggle_left_out();
