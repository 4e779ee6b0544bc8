// The "Actions" page: the encounter. Its widgets: "Roll", "Next", the round and
// "Rest" on top; the list of combatants under its header; the bottom row with
// "Init:", "Dam:", "Leave Out", the "More" menu and the status box, or the
// fight row in its place.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>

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

// The widgets of the bottom row, which the fight row takes the place of.
constexpr int BOTTOM_ROW_WIDGETS = 5;
extern Fl_Widget *bottom_row[BOTTOM_ROW_WIDGETS];

// The entries of "More", in the order of its menu.
enum EncounterAction { DELAY_ACTION, READY_ACTION, ACT_NOW_ACTION, ACT_BEFORE_ACTION, UNDO_ACTION, NEW_FIGHT_ACTION,
	REMOVE_ACTION, CLEAR_DEAD_ACTION, END_EFFECTS_ACTION, NEW_SESSION_ACTION, FIGHT_ROW_ACTION, HALF_ACTION,
	ENCOUNTER_ACTION_COUNT };

// The list's columns: marks, initiative, name, hit points, armour class, state;
// the name's column, and what the list leaves free on both sides of a column's text.
constexpr int COMBATANT_COLUMNS = 6;
constexpr int NAME_COLUMN = 2;
constexpr int COLUMN_MARGIN = 6;

// The background of a picked line; an input's background while it holds a text it refused.
extern const Fl_Color PICK_COLOR;
extern const Fl_Color REFUSED_COLOR;
// The colour of a healthy monster's line (italic, as every monster's), that
// players and monsters show apart.
extern const Fl_Color MONSTER_COLOR;

// Builds the page's widgets, the fight row hidden among them, inside the current group.
void build_encounter_page();
