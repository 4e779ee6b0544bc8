// The "System" page: the roster file names, their load and save buttons, the
// debug switch and the highest spell level the spell listings reach.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Round_Button.H>

// "Max Spell Lvl:" is the Spells page's own, built on this page.
#include "spells/spells_page.h"

extern Fl_Input *party_file_input;
extern Fl_Button *load_party_button;
extern Fl_Input *monster_file_input;
extern Fl_Button *load_monsters_button;
extern Fl_Input *extras_file_input;
extern Fl_Button *load_extras_button;
// "Qk Save", which also shows the roster's unsaved mark.
extern Fl_Button *quick_save_button;
extern Fl_Round_Button *debug_button;

// Builds the page's widgets inside the current group.
void build_system_page();
