// The widgets of the "Session Logs" page.
#include "log/session_log_page.h"

#include "base/text_style.h"
#include "base/ui_scale.h"

// Creates the page's widgets at fixed places and keeps the pointers through which the log actions
// reach them. The pointers are null until build_session_log_page has run, so show_last_line and
// the actions must come after it.
LogView *log_browser;
Fl_Input *log_line_input;
Fl_Counter *damage_counter;
Fl_Button *log_save_button;
Fl_Choice *action_choice;
Fl_Choice *log_choice;

// The position picked indexes log_actions in log/session_log.cpp, so both must keep the same
// order.
const Fl_Menu_Item action_menu[LOG_ACTION_COUNT + 1] = {
	{"Accept"},
	{"Update Line"},
	{"New Day"},
	{"New Session"},
	{0}
};

// Creates a cyan choice of the page's middle row.
static Fl_Choice *new_row_choice(int x, int w, const char *label, Fl_When when)
{
	Fl_Choice *choice = new Fl_Choice(x, 172, w, 20, label);
	choice->color(FL_CYAN);
	set_text_style(choice);
	choice->when(when);
	return choice;
}

void build_session_log_page()
{
	log_browser = new LogView(3, 29, 315, 139);
	log_browser->labelsize(7);
	log_browser->textsize(scaled(8));
	log_line_input = new Fl_Input(71, 196, 246, 20);
	set_text_style(log_line_input);
	damage_counter = new Fl_Counter(168, 172, 44, 20, "Dam:");
	damage_counter->type(FL_SIMPLE_COUNTER);
	set_text_style(damage_counter);
	damage_counter->step(1);
	damage_counter->align(FL_ALIGN_LEFT);
	log_save_button = new Fl_Button(3, 196, 55, 20, "Save");
	log_save_button->color(FL_YELLOW);
	log_save_button->labelsize(LABEL_SIZE);
	log_choice = new_row_choice(250, 66, "Load:", FL_WHEN_CHANGED);
	// Only records the choice; refresh_name_choices fills it later, through this pointer.
	show_names_in(log_choice, LOG_NAMES);
	// Picking the same entry again still runs the callback, so "New Day" can be repeated.
	action_choice = new_row_choice(49, 81, "Action:", FL_WHEN_RELEASE_ALWAYS);
	action_choice->menu(action_menu);
}

void show_last_line()
{
	log_browser->middleline(log_browser->size());
}
