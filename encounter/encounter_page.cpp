// The widgets of the "Actions" page.
#include "encounter/encounter_page.h"

#include "base/text_style.h"
#include "base/ui_scale.h"
#include "encounter/fight_row.h"

#include <FL/Fl.H>
#include <algorithm>
#include <iterator>

Fl_Button *roll_button;
Fl_Button *next_button;
Fl_Box *round_box;
Fl_Button *rest_button;
Fl_Browser *combatant_header;
Fl_Browser *combatant_browser;
Fl_Input *initiative_result_input;
Fl_Input *encounter_damage_input;
Fl_Button *leave_out_button;
Fl_Menu_Button *encounter_more_button;
Fl_Box *encounter_status_box;
Fl_Widget *bottom_row[BOTTOM_ROW_WIDGETS];

const Fl_Color PICK_COLOR = fl_color_cube(3, 6, 4);
const Fl_Color REFUSED_COLOR = fl_color_cube(4, 5, 3);
const Fl_Color MONSTER_COLOR = FL_DARK_BLUE;

// The widths of the list's columns at factor 1, and as the window's factor has them.
static const int column_widths_at_1[] = {20, 26, 122, 54, 24, 0};
static_assert(sizeof column_widths_at_1 / sizeof column_widths_at_1[0] == COMBATANT_COLUMNS, "one width per column");
static int column_widths[COMBATANT_COLUMNS];

// The entries of "More": label and key, in the order of EncounterAction.
static const struct {
	const char *label;
	int shortcut;
} encounter_actions[] = {
	// label          key
	{"Delay",         FL_ALT + 'd'},
	{"Ready",         FL_ALT + 'e'},
	{"Act Now",       FL_ALT + 'a'},
	{"Act Before",    FL_ALT + 'b'},
	{"Undo",          FL_CTRL + 'z'},
	{"New Fight",     FL_ALT + 'w'},
	{"Remove",        FL_ALT + 'm'},
	{"Clear Dead",    FL_ALT + 'k'},
	{"End Effects",   FL_ALT + 'y'},
	{"New Session",   FL_ALT + 's'},
	{"Fight Row",     FL_ALT + 'f'},
	{"Half",          FL_ALT + 'h'},
};
static_assert(sizeof encounter_actions / sizeof encounter_actions[0] == ENCOUNTER_ACTION_COUNT,
	"one entry of More per action");

// The list of combatants. The toolkit's list goes on with the lines it holds
// after it has run its callback within an event, so the callback, which makes
// the lines anew, runs once the list is done with the event: still within it,
// Fl::event() and the keys held being the event's own.
struct CombatantBrowser : Fl_Browser {
	CombatantBrowser(int x, int y, int w, int h) : Fl_Browser(x, y, w, h)
	{
	}
	int handle(int event) override
	{
		Fl_Callback *wired = callback();
		void *data = user_data();
		called = false;
		callback(note_call, this);
		int used = Fl_Browser::handle(event);
		callback(wired, data);
		if (called)
			do_callback();
		return used;
	}

private:
	bool called = false;
	static void note_call(Fl_Widget *, void *list)
	{
		static_cast<CombatantBrowser *>(list)->called = true;
	}
};

// Creates a button of the page's top row, with its Alt shortcut.
static Fl_Button *new_button(int x, const char *label, int shortcut)
{
	Fl_Button *button = new Fl_Button(scaled(x), scaled(29), scaled(38), scaled(20), label);
	button->labelsize(scaled(LABEL_SIZE));
	if (shortcut)
		button->shortcut(FL_ALT + shortcut);
	return button;
}

// Creates a text input of the page's bottom row; Enter hands its text over.
static Fl_Input *new_amount_input(int x, const char *label)
{
	Fl_Input *input = new Fl_Input(scaled(x), scaled(196), scaled(40), scaled(20), label);
	input->labelsize(scaled(LABEL_SIZE));
	input->textsize(scaled(TEXT_SIZE));
	input->when(FL_WHEN_ENTER_KEY_ALWAYS);
	return input;
}

// Builds "Roll", "Next", the round and "Rest".
static void build_top_row()
{
	roll_button = new_button(3, "Roll", 'r');
	next_button = new_button(44, "Next", 'n');
	round_box = new Fl_Box(scaled(85), scaled(29), scaled(190), scaled(20));
	round_box->labelsize(scaled(TEXT_SIZE));
	round_box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
	rest_button = new_button(279, "Rest", 0);
}

// Builds the list of combatants and its header, in the same columns.
static void build_list()
{
	for (int i = 0; i < COMBATANT_COLUMNS; i++)
		column_widths[i] = scaled(column_widths_at_1[i]);
	combatant_header = new Fl_Browser(scaled(3), scaled(52), scaled(315), scaled(14));
	combatant_header->box(FL_FLAT_BOX);
	combatant_header->color(FL_BACKGROUND_COLOR);
	combatant_header->textsize(scaled(LABEL_SIZE));
	combatant_header->has_scrollbar(0);
	combatant_header->column_widths(column_widths);
	combatant_header->clear_visible_focus();
	combatant_browser = new CombatantBrowser(scaled(3), scaled(66), scaled(315), scaled(126));
	combatant_browser->type(FL_HOLD_BROWSER);
	combatant_browser->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
	combatant_browser->labelsize(scaled(LABEL_SIZE));
	combatant_browser->textsize(scaled(TEXT_SIZE));
	combatant_browser->selection_color(PICK_COLOR);
	combatant_browser->has_scrollbar(Fl_Browser_::VERTICAL);
	// Until its first draw the browser takes its scrollbar for shown and its
	// view for narrower than it is: a turn made visible before that would scroll
	// a list that fits (the fight read at start-up). The draw shows it when needed.
	combatant_browser->scrollbar.clear_visible();
	combatant_browser->column_widths(column_widths);
}

// Builds "Init:", "Dam:", "Leave Out", "More" filled from its table, and the status box.
static void build_bottom_row()
{
	initiative_result_input = new_amount_input(26, "Init:");
	encounter_damage_input = new_amount_input(96, "Dam:");
	leave_out_button = new Fl_Button(scaled(142), scaled(196), scaled(56), scaled(20), "Leave Out");
	leave_out_button->labelsize(scaled(LABEL_SIZE));
	leave_out_button->shortcut(FL_ALT + 'o');
	encounter_more_button = new Fl_Menu_Button(scaled(201), scaled(196), scaled(36), scaled(20), "More");
	encounter_more_button->labelsize(scaled(LABEL_SIZE));
	encounter_more_button->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
	encounter_more_button->textsize(scaled(LABEL_SIZE));
	for (const auto &action : encounter_actions)
		encounter_more_button->add(action.label, action.shortcut, nullptr);
	encounter_status_box = new Fl_Box(scaled(240), scaled(196), scaled(78), scaled(20));
	encounter_status_box->labelsize(scaled(LABEL_SIZE));
	encounter_status_box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
	Fl_Widget *const widgets[BOTTOM_ROW_WIDGETS] = {initiative_result_input, encounter_damage_input, leave_out_button,
		encounter_more_button, encounter_status_box};
	std::copy(std::begin(widgets), std::end(widgets), bottom_row);
}

void build_encounter_page()
{
	build_top_row();
	build_list();
	build_bottom_row();
	build_fight_row();
}
