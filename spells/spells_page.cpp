// The widgets of the "Spells" page.
#include "spells/spells_page.h"

#include "spells/spell_browser.h"
#include "spells/spell_menus.h"
#include "spells/spell_tables.h"

Fl_Choice *class_choice;
Fl_Choice *domain_choice;
Fl_Input *spell_search_input;
Fl_Browser *spell_list_browser;
Fl_Browser *spell_detail_browser;

// A pick in "Class:" lists that class's spells.
static void class_choice_cb(Fl_Widget *, void *)
{
	list_spells_by_class(class_choice->value());
}

// A pick in "Domain:" lists that domain's spells; its levels sit in column index + 2.
static void domain_choice_cb(Fl_Widget *, void *)
{
	list_spells_by_domain(domain_choice->value() + FIRST_DOMAIN_COLUMN);
}

// Every change of the "Name:" text searches again.
static void spell_search_cb(Fl_Widget *, void *)
{
	search_spells();
}

// A click in the spell list shows the clicked spell.
static void spell_list_cb(Fl_Widget *, void *)
{
	show_spell_details();
}

// Creates a choice of the page over one of the spell menus.
static Fl_Choice *new_menu_choice(int x, int w, const char *label, const Fl_Menu_Item *menu)
{
	Fl_Choice *choice = new Fl_Choice(x, 30, w, 20, label);
	choice->labelsize(8);
	choice->textsize(9);
	choice->when(FL_WHEN_RELEASE_ALWAYS);
	choice->menu(menu);
	return choice;
}

// Creates one of the page's two lists.
static Fl_Browser *new_list(int x, int w)
{
	Fl_Browser *browser = new Fl_Browser(x, 54, w, 162);
	browser->labelsize(8);
	browser->textsize(9);
	return browser;
}

void build_spells_page()
{
	class_choice = new_menu_choice(33, 60, "Class:", class_menu);
	class_choice->callback(class_choice_cb);
	domain_choice = new_menu_choice(137, 65, "Domain:", domain_menu);
	domain_choice->callback(domain_choice_cb);
	spell_search_input = new Fl_Input(237, 30, 81, 20, "Name:");
	spell_search_input->callback(spell_search_cb);
	spell_search_input->labelsize(8);
	spell_search_input->textsize(9);
	spell_search_input->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
	spell_list_browser = new_list(3, 117);
	spell_list_browser->callback(spell_list_cb);
	spell_list_browser->type(FL_SELECT_BROWSER);
	spell_detail_browser = new_list(123, 194);
}
