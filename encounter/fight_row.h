// The fight row of the "Actions" page, in the place of the bottom row while it
// is shown: "Add" (a record back, or a monster record as copies, "x" of them,
// grouped under one result with "Grp"), and the effects: "Eff:" (a condition or
// any text) for "Rds:" rounds (empty: no end; "c" concentration, "p"
// permanent), counted on whose turn it is with "Caster"; "Back" brings the
// bottom row back.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>

extern Fl_Group *fight_row;
extern Fl_Menu_Button *add_menu_button;
extern Fl_Input *copy_count_input;
extern Fl_Check_Button *group_button;
extern Fl_Input *effect_input;
extern Fl_Input *effect_rounds_input;
extern Fl_Check_Button *caster_button;
extern Fl_Button *fight_row_back_button;

// Builds the row, hidden, inside the current group.
void build_fight_row();
