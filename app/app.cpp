// The main window and the event handlers.
#include "app/app.h"

#include "app/command_line.h"
#include "app/input_method.h"
#include "app/main_tabs.h"
#include "app/startup_defaults.h"
#include "app/system_page.h"
#include "app/unsaved_marks.h"
#include "app/window_scale.h"
#include "app/wiring.h"
#include "base/safe_save.h"
#include "base/text_style.h"
#include "encounter/cast_page.h"
#include "encounter/fight_file.h"
#include "spells/spells_page.h"

#include <FL/Fl.H>

int global_event_handler(int event)
{
	return event;
}

// True for a key that steps back through an open pop-up menu while the pointer
// is outside it. The toolkit's menu has no current item then, and stepping back
// from none reads before its own list of menus and crashes the program.
static bool steps_back_from_no_menu_item(int event)
{
	Fl_Window *menu = Fl::grab();
	if (event != FL_KEYBOARD || !menu)
		return false;
	int key = Fl::event_key();
	const int back_tab = 0xfe20;
	if (key != FL_Up && key != FL_BackSpace && key != back_tab && !(key == FL_Tab && Fl::event_shift()))
		return false;
	int x = Fl::event_x_root(), y = Fl::event_y_root();
	return x < menu->x() || x >= menu->x() + menu->w() || y < menu->y() || y >= menu->y() + menu->h();
}

// Hands every event to the toolkit but the menu keys that would crash it and
// the keys that scale the window; a pointer move then updates the spell lists'
// tooltips, and a text input with the focus opens the input method the first time.
static int dispatch_event(int event, Fl_Window *window)
{
	if (steps_back_from_no_menu_item(event) || take_scale_key(event))
		return 1;
	int used = Fl::handle_(event, window);
	if (event == FL_MOVE)
		follow_pointer_with_tips();
	open_input_method_for_text_focus();
	return used;
}

void install_event_handlers()
{
	Fl::event_dispatch(dispatch_event);
	Fl::add_handler(global_event_handler);
	Fl::add_check(unsaved_marks_check);
}

Fl_Window *build_main_window()
{
	Fl::set_font(FL_HELVETICA, "Verdana");
	ScaledWindow *window = new ScaledWindow(LAYOUT_WIDTH, LAYOUT_HEIGHT, "Gorm 3rd Ed System");
	window->labelsize(LABEL_SIZE);
	build_main_tabs(window);
	initialise_defaults();
	load_fight_file();
	build_caster_level_input();
	build_cast_button();
	window->end();
	window->size_range(LAYOUT_WIDTH, LAYOUT_HEIGHT, 0, 0, 0, 0, 1);
	capture_layout(window);
	wire_callbacks();
	return window;
}

void open_main_window(int argc, char **argv)
{
	show_main_window(build_main_window(), argc, argv);
}

void show_main_window(Fl_Window *window, int argc, char **argv)
{
	report_unfinished_saves(".");
	apply_scale(command_line_scale ? command_line_scale : start_scale());
	window->show(argc, argv);
	main_window = window;
	keep_input_method_open();
	install_event_handlers();
}
