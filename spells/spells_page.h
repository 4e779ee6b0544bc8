// The "Spells" page: spell listings by class, domain and name, and one spell's details.
#pragma once

#include <FL/Fl_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>

// "Caster Lvl:", in the tab row right of the tabs, shown with the page.
extern Fl_Int_Input *caster_level_input;
extern Fl_Choice *class_choice;
extern Fl_Choice *domain_choice;
extern Fl_Input *spell_search_input;
extern Fl_Browser *spell_list_browser;
extern Fl_Browser *spell_detail_browser;

// Builds the page's widgets inside the current group.
void build_spells_page();
// Builds "Caster Lvl:", hidden, inside the current group: the window, after its
// tabs, since the tab row is the one place with room for it and the tabs take
// every click in their row.
void build_caster_level_input();
// After a switch of page: "Caster Lvl:" shows only with the Spells page, and
// takes the level of the character on the Edit page when one is shown there.
void follow_spells_page(bool in_front, const char *sheet_level);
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
