// The "Spells" page: spell listings by class, domain and name, and one spell's details.
#pragma once

#include <FL/Fl_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>

extern Fl_Choice *class_choice;
extern Fl_Choice *domain_choice;
extern Fl_Input *spell_search_input;
extern Fl_Browser *spell_list_browser;
extern Fl_Browser *spell_detail_browser;

// Builds the page's widgets inside the current group.
void build_spells_page();
