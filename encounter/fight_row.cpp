// The widgets of the fight row and the operations behind them.
#include "encounter/fight_row.h"

#include "base/basics.h"
#include "base/text_style.h"
#include "base/ui_scale.h"
#include "encounter/encounter.h"
#include "encounter/encounter_page.h"

#include <FL/Fl.H>
#include <cstdlib>
#include <string>

Fl_Group *fight_row;
Fl_Menu_Button *add_menu_button;
Fl_Input *copy_count_input;
Fl_Check_Button *group_button;
Fl_Input *effect_input;
Fl_Input *effect_rounds_input;
Fl_Check_Button *caster_button;
Fl_Button *fight_row_back_button;

// A menu button that its key opens, as a button's key presses it.
struct KeyedMenuButton : Fl_Menu_Button {
	int key;
	KeyedMenuButton(int x, int y, int w, int h, const char *label, int shortcut)
		: Fl_Menu_Button(x, y, w, h, label), key(shortcut)
	{
	}
	int handle(int event) override
	{
		if (event != FL_SHORTCUT || !Fl::test_shortcut(key) || !menu() || !menu()->text)
			return Fl_Menu_Button::handle(event);
		popup();
		return 1;
	}
};

// The entries of "Add", one per record that can fight, and their labels.
static Fl_Menu_Item add_items[ROSTER_SIZE + 1];
static std::string add_labels[ROSTER_SIZE];

// The widgets of the bottom row, which the fight row takes the place of.
static Fl_Widget *const *bottom_row()
{
	static Fl_Widget *widgets[5];
	widgets[0] = initiative_result_input;
	widgets[1] = encounter_damage_input;
	widgets[2] = leave_out_button;
	widgets[3] = encounter_more_button;
	widgets[4] = encounter_status_box;
	return widgets;
}

void toggle_fight_row()
{
	bool showing = !fight_row->visible();
	for (int i = 0; i < 5; i++)
		if (showing)
			bottom_row()[i]->hide();
		else
			bottom_row()[i]->show();
	if (showing)
		fight_row->show();
	else
		fight_row->hide();
	trace("eROW: %d\n", showing ? 1 : 0);
	show_after_step();
}

// An entry's label: "@" and "&" shown as they are.
static std::string menu_label(const std::string &text)
{
	std::string label;
	for (char c : label_text(text))
		label += c == '&' ? std::string("&&") : std::string(1, c);
	return label;
}

void refresh_add_menu()
{
	int items = 0;
	for (int r = 0; r < ROSTER_SIZE; r++) {
		const CharacterRecord &c = roster[r];
		if (c.name[0] == '\0' || c.hits_max <= 0)
			continue;
		add_labels[items] = menu_label(field_text(c.name, sizeof c.name));
		add_items[items] = Fl_Menu_Item();
		add_items[items].label(add_labels[items].c_str());
		add_items[items].argument(r);
		add_items[items].labelsize(scaled(LABEL_SIZE));
		items++;
	}
	add_items[items] = Fl_Menu_Item();
	add_menu_button->menu(add_items);
}

// An input on its refused background, its text kept; or back to its own.
static void mark_refused(Fl_Input *input, bool refused)
{
	if (refused)
		trace("eBAD: %s %s\n", input->label(), input->value());
	Fl_Color color = refused ? REFUSED_COLOR : FL_BACKGROUND2_COLOR;
	if (input->color() == color)
		return;
	input->color(color);
	input->redraw();
}

// A whole number typed alone, within [low, high]; empty gives fallback.
static bool typed_number(const char *text, long low, long high, long fallback, long &number)
{
	if (text[0] == '\0') {
		number = fallback;
		return true;
	}
	char *end;
	number = strtol(text, &end, 10);
	return *end == '\0' && number >= low && number <= high && text[0] != ' ';
}

void add_record(int record)
{
	long count;
	bool counted = typed_number(copy_count_input->value(), 1, MAX_COPIES, 1, count);
	mark_refused(copy_count_input, !counted);
	if (!counted)
		return;
	begin_change(CHANGE_LIST);
	add_to_fight(record, (int)count, group_button->value() != 0);
	end_change();
	show_after_step();
}

// The length and rounds typed in "Rds:"; false for anything else.
static bool typed_length(const char *text, int &length, int &rounds)
{
	rounds = 0;
	std::string typed = text;
	if (typed == "c" || typed == "C") {
		length = EFFECT_CONCENTRATION;
		return true;
	}
	if (typed == "p" || typed == "P") {
		length = EFFECT_PERMANENT;
		return true;
	}
	long number;
	if (!typed_number(text, 1, 1000000, 0, number))
		return false;
	length = number == 0 ? EFFECT_NONE : EFFECT_ROUNDS;
	rounds = (int)number;
	return true;
}

void enter_effect()
{
	int length, rounds;
	bool timed = typed_length(effect_rounds_input->value(), length, rounds);
	mark_refused(effect_rounds_input, !timed);
	if (!timed || effect_input->size() == 0)
		return;
	int timer = caster_button->value() ? turn_record : -1;
	begin_change(CHANGE_EFFECT);
	for (int i = 0; i < combatant_count; i++)
		if (combatant_picks[turn_order[i]])
			add_effect(turn_order[i], effect_input->value(), length, rounds, timer);
	end_change();
	effect_input->value("");
	show_after_step();
}

static void add_menu_button_cb(Fl_Widget *, void *)
{
	const Fl_Menu_Item *item = add_menu_button->mvalue();
	if (item)
		add_record((int)item->argument());
}

static void effect_input_cb(Fl_Widget *, void *)
{
	enter_effect();
}

static void fight_row_back_button_cb(Fl_Widget *, void *)
{
	toggle_fight_row();
}

// Creates a text input of the row; Enter hands its text over.
static Fl_Input *new_row_input(int x, int w, const char *label, int shortcut)
{
	Fl_Input *input = new Fl_Input(scaled(x), scaled(196), scaled(w), scaled(20), label);
	input->labelsize(scaled(LABEL_SIZE));
	input->textsize(scaled(TEXT_SIZE));
	input->when(FL_WHEN_ENTER_KEY_ALWAYS);
	input->shortcut(FL_ALT + shortcut);
	return input;
}

// Creates a check button of the row.
static Fl_Check_Button *new_row_check(int x, int w, const char *label, int shortcut)
{
	Fl_Check_Button *button = new Fl_Check_Button(scaled(x), scaled(196), scaled(w), scaled(20), label);
	button->labelsize(scaled(LABEL_SIZE));
	button->shortcut(FL_ALT + shortcut);
	return button;
}

void build_fight_row()
{
	fight_row = new Fl_Group(scaled(3), scaled(196), scaled(315), scaled(20));
	{
		add_menu_button = new KeyedMenuButton(scaled(3), scaled(196), scaled(30), scaled(20), "&Add", FL_ALT + 'a');
		add_menu_button->labelsize(scaled(LABEL_SIZE));
		add_menu_button->textsize(scaled(LABEL_SIZE));
		add_menu_button->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
		add_menu_button->callback(add_menu_button_cb);
		copy_count_input = new_row_input(44, 18, "x", 'x');
		copy_count_input->value("1");
		group_button = new_row_check(64, 32, "Grp", 'g');
		group_button->value(1);
		effect_input = new_row_input(116, 84, "Eff:", 'i');
		effect_input->callback(effect_input_cb);
		effect_rounds_input = new_row_input(222, 20, "Rds:", 'u');
		effect_rounds_input->callback(effect_input_cb);
		caster_button = new_row_check(244, 44, "Caster", 'c');
		fight_row_back_button = new Fl_Button(scaled(290), scaled(196), scaled(28), scaled(20), "Back");
		fight_row_back_button->labelsize(scaled(LABEL_SIZE));
		fight_row_back_button->shortcut(FL_ALT + 'f');
		fight_row_back_button->callback(fight_row_back_button_cb);
	}
	fight_row->end();
	fight_row->hide();
}
