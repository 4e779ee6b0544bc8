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
// The toolkit learns how wide a line is only when it draws it: draws every view of
// a list just filled once, offscreen, the first view last, so that both its
// scrollbars are right at once and the horizontal one shows whenever any line,
// in view or not, is wider than the list.
void measure_list_lines(Fl_Browser *browser);
// On every pointer move: over a line of the spell list its whole name, over the
// details all their lines, wrapped, as the toolkit's tooltip.
void follow_pointer_with_tips();
// The text of the tooltip the lists show now; empty for none.
const char *spell_tip();
