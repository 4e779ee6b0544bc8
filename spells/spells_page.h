// The "Spells" page: spell listings by class, domain and name, and one spell's details.
#pragma once

#include <FL/Fl_Browser.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Int_Input.H>

// "Caster Lvl:", in the tab row right of the tabs, shown with the page.
extern Fl_Int_Input *caster_level_input;
extern Fl_Choice *class_choice;
extern Fl_Choice *domain_choice;
extern Fl_Input *spell_search_input;
extern Fl_Browser *spell_list_browser;
extern Fl_Browser *spell_detail_browser;
// "Max Spell Lvl:", built here for the "System" page: the listings stop below its value.
extern Fl_Counter *max_spell_level_counter;

// The tooltips' text size.
constexpr int TIP_TEXT_SIZE = 10;

// Builds the page's widgets inside the current group.
void build_spells_page();
// Builds "Caster Lvl:", hidden, inside the current group: the window, after its
// tabs, since the tab row is the one place with room for it and the tabs take
// every click in their row.
void build_caster_level_input();
// Builds "Max Spell Lvl:" inside the current group: the "System" page's.
void build_max_spell_level_counter();
// Has the spell list, while it is empty, say hint, which stays the caller's; null for nothing.
void show_list_hint(const char *hint);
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
