// The main window's tabs: its five pages, each built by its folder.
#include "app/main_tabs.h"

#include "app/system_page.h"
#include "base/text_style.h"
#include "editor/edit_page.h"
#include "encounter/cast_page.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "log/clock.h"
#include "log/session_log_page.h"
#include "spells/spell_browser.h"
#include "spells/spells_page.h"

// Builds the tabs and, after a switch, updates what depends on the page in front. The pointers
// stay null until build_main_tabs has run. Each page's build function adds its widgets to the
// current group, so a page must be ended before the next is created.
Fl_Tabs *main_tabs;
Fl_Tile *actions_page;
Fl_Tile *edit_page;
Fl_Tile *system_page;
Fl_Tile *spells_page;
Fl_Tile *session_logs_page;

// Needs level_input and cast_button built as well as the tabs: it uses them whichever page is in
// front.
void switch_page()
{
	update_title_clock();
	follow_spells_page(main_tabs->value() == spells_page, level_input->value());
	if (main_tabs->value() == spells_page)
		cast_button->show();
	else
		cast_button->hide();
	if (main_tabs->value() == actions_page)
		show_encounter();
}

// Creates one page of the main tabs: a tile below the tab row.
static Fl_Tile *new_page(int w, const char *label, Fl_Color color)
{
	// The top 25 pixels are left for the tab row; 25 + 195 ends at the tabs' height of 220.
	Fl_Tile *page = new Fl_Tile(0, 25, w, 195, label);
	page->labelsize(LABEL_SIZE);
	if (color != FL_BACKGROUND_COLOR)
		page->color(color);
	return page;
}

void build_main_tabs(Fl_Window *window)
{
	main_tabs = new Fl_Tabs(0, 0, 330, 220);
	main_tabs->labelsize(LABEL_SIZE);
	{
		actions_page = new_page(320, "Actions", FL_BACKGROUND_COLOR);
		actions_page->hide();
		build_encounter_page();
		actions_page->end();
	}
	{
		edit_page = new_page(330, "Edit", FL_GREEN);
		edit_page->hide();
		build_edit_page(window);
		edit_page->end();
	}
	{
		system_page = new_page(320, "System", FL_YELLOW);
		build_system_page();
		system_page->end();
	}
	{
		spells_page = new_page(320, "Spells", FL_CYAN);
		spells_page->align(FL_ALIGN_TOP | FL_ALIGN_LEFT);
		spells_page->hide();
		build_spells_page();
		spells_page->end();
	}
	{
		session_logs_page = new_page(320, "Session Logs", FL_BACKGROUND_COLOR);
		session_logs_page->hide();
		build_session_log_page();
		session_logs_page->end();
	}
	// Shows "Edit" and hides every other page, including "System", which was not hidden above.
	main_tabs->value(edit_page);
	main_tabs->end();
}
