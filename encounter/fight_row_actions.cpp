// The fight row's operations.
#include "encounter/fight_row_actions.h"

#include "base/basics.h"
#include "encounter/encounter.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "encounter/fight_row.h"

#include <cstdlib>
#include <string>

// Carries out the row's operations: swapping it with the bottom row, adding records and laying
// effects. Typed fields are checked before begin_change, so a refused entry leaves the fight
// alone; an accepted one is applied between begin_change and end_change, then shown.
void toggle_fight_row()
{
	bool showing = !fight_row->visible();
	for (Fl_Widget *widget : bottom_row)
		if (showing)
			widget->hide();
		else
			widget->show();
	if (showing)
		fight_row->show();
	else
		fight_row->hide();
	trace("eROW: %d\n", showing ? 1 : 0);
	show_after_step();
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
	// Text left after the digits refuses the entry, as in "3x"; strtol skips leading spaces, so a
	// first space is tested separately.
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
	// The fallback 0 lies below the lowest number allowed, so 0 can only mean an empty field: ""
	// gives EFFECT_NONE, "0" is refused, and "5" gives EFFECT_ROUNDS with 5 rounds.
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
	// Read once, so all picked targets share the same timer.
	int timer = caster_button->value() ? turn_record : -1;
	begin_change(CHANGE_EFFECT);
	for (int target : picks_in_order())
		add_effect(target, effect_input->value(), length, rounds, timer);
	end_change();
	// Only the effect's text is cleared; rounds and "Caster" stay for the next one.
	effect_input->value("");
	show_after_step();
}

void add_picked_record()
{
	// Null while no entry has been picked.
	const Fl_Menu_Item *item = add_menu_button->mvalue();
	if (item)
		add_record((int)item->argument());
}
