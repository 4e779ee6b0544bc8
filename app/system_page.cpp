// The "System" page and its callbacks.
#include "app/system_page.h"

#include "base/basics.h"
#include "base/text_style.h"
#include "encounter/fight_file.h"
#include "roster/roster_files.h"

Fl_Input *party_file_input;
Fl_Button *load_party_button;
Fl_Input *monster_file_input;
Fl_Button *load_monsters_button;
Fl_Input *extras_file_input;
Fl_Button *load_extras_button;
Fl_Round_Button *debug_button;

static void load_party_cb(Fl_Widget *, void *)
{
	load_roster_files(PARTY_FILE);
}

static void load_monsters_cb(Fl_Widget *, void *)
{
	load_roster_files(MONSTER_FILE);
}

static void load_extras_cb(Fl_Widget *, void *)
{
	load_roster_files(EXTRAS_FILE);
}

static void quick_save_cb(Fl_Widget *, void *)
{
	save_roster_files(ALL_ROSTER_FILES);
	save_fight_file();
}

static void debug_button_cb(Fl_Widget *widget, void *)
{
	set_debug((signed char)static_cast<Fl_Button *>(widget)->value());
}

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

void build_system_page()
{
	party_file_input = new_file_input(39, "Load: Party");
	load_party_button = new_button(165, 39, "Load ...");
	load_party_button->callback(load_party_cb);
	monster_file_input = new_file_input(63, "Monsters");
	load_monsters_button = new_button(165, 62, "Load ...");
	load_monsters_button->callback(load_monsters_cb);
	extras_file_input = new_file_input(87, "Extras");
	load_extras_button = new_button(165, 86, "Load ...");
	load_extras_button->callback(load_extras_cb);
	quick_save_button = new_button(256, 42, "Qk Save");
	quick_save_button->color(FL_CYAN);
	quick_save_button->callback(quick_save_cb);
	debug_button = new Fl_Round_Button(66, 110, 21, 21, "Set Debug");
	debug_button->down_box(FL_ROUND_DOWN_BOX);
	debug_button->labelsize(LABEL_SIZE);
	debug_button->align(FL_ALIGN_LEFT);
	debug_button->callback(debug_button_cb);
	max_spell_level_counter = new Fl_Counter(69, 133, 45, 18, "Max Spell Lvl:");
	max_spell_level_counter->type(FL_SIMPLE_COUNTER);
	set_text_style(max_spell_level_counter);
	max_spell_level_counter->minimum(1);
	max_spell_level_counter->maximum(10);
	max_spell_level_counter->step(1);
	max_spell_level_counter->value(5);
	max_spell_level_counter->align(FL_ALIGN_LEFT);
}
