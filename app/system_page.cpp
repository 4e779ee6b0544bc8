// The widgets of the "System" page.
#include "app/system_page.h"

#include "base/text_style.h"
#include "spells/spells_page.h"

// Creates the roster file rows, the save button and the debug switch. The pointers are null until
// build_system_page has run, so initialise_defaults, which fills in the file names, must come
// after it.
Fl_Input *party_file_input;
Fl_Button *load_party_button;
Fl_Input *monster_file_input;
Fl_Button *load_monsters_button;
Fl_Input *extras_file_input;
Fl_Button *load_extras_button;
Fl_Button *quick_save_button;
Fl_Round_Button *debug_button;

// Creates a file-name input of the page.
static Fl_Input *new_file_input(int y, const char *label)
{
	Fl_Input *input = new Fl_Input(66, y, 75, 20, label);
	set_text_style(input);
	return input;
}

// Creates a button of the page.
static Fl_Button *new_button(int x, int y, const char *label)
{
	Fl_Button *button = new Fl_Button(x, y, 51, 20, label);
	button->labelsize(LABEL_SIZE);
	return button;
}

// Positions count from the window's corner, not the page's: y 39 is 14 pixels below the page's top
// at 25.
void build_system_page()
{
	party_file_input = new_file_input(39, "Load: Party");
	load_party_button = new_button(165, 39, "Load ...");
	monster_file_input = new_file_input(63, "Monsters");
	load_monsters_button = new_button(165, 62, "Load ...");
	extras_file_input = new_file_input(87, "Extras");
	load_extras_button = new_button(165, 86, "Load ...");
	quick_save_button = new_button(256, 42, "Qk Save");
	quick_save_button->color(FL_CYAN);
	debug_button = new Fl_Round_Button(66, 110, 21, 21, "Set Debug");
	debug_button->down_box(FL_ROUND_DOWN_BOX);
	debug_button->labelsize(LABEL_SIZE);
	// Without FL_ALIGN_INSIDE the label stands outside the button, to its left, like the inputs'
	// labels.
	debug_button->align(FL_ALIGN_LEFT);
	build_max_spell_level_counter();
}
