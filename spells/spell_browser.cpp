// The spell browser: walks the spell tables into the page's two lists.
#include "spells/spell_browser.h"

#include "base/basics.h"
#include "spells/caster_level.h"
#include "spells/spell_tables.h"
#include "spells/spells_page.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <strings.h>

// Every line added to the lists begins with a letter (names, details) or a space
// (level headers), never with the browsers' "@" format character.

int8_t spell_class = 0;
int details_caster_level = 0;

enum SpellTable { NO_TABLE, DIVINE_TABLE, ARCANE_TABLE };

// The table each "Class:" item reads; a sorcerer casts from the mage's list.
static const SpellTable class_tables[] = {
	// table       item
	DIVINE_TABLE,  // "Cleric"
	ARCANE_TABLE,  // "Mage"
	ARCANE_TABLE,  // "Sorceror"
};
static_assert(std::size(class_tables) == 3, "one table per item of class_menu");

// The row whose details are up, of one table or the other; both null while none is.
static const DivineSpell *shown_divine;
static const ArcaneSpell *shown_arcane;

// Whether the spell list shows a name search that found nothing in the current
// class's table: a class pick then searches that name in the new class's table.
static bool search_found_nothing;
static char hint[40];

// The divine level column holding the cleric level; arcane rows have one level only.
constexpr int CLERIC_COLUMN = 0;
constexpr int MAGE_LEVEL = 0;

// The table of a class, or none for a value no item gives.
static SpellTable class_table(int class_index)
{
	if (class_index < 0 || class_index >= (int)std::size(class_tables))
		return NO_TABLE;
	return class_tables[class_index];
}

// The level of a divine row in one of its level columns.
static int row_level(const DivineSpell &row, int column)
{
	return row.levels[column];
}

// The mage level of an arcane row; arcane rows have no other column.
static int row_level(const ArcaneSpell &row, int)
{
	return row.level;
}

// Lists levels 1 up to below the counter, each under its header, with the names
// of the rows whose level in column is that level, in table order.
template <typename Row>
static void list_by_level(const Row *table, int column)
{
	int bound = (int)max_spell_level_counter->value();
	for (int level = 1; level < bound; level++) {
		snprintf(text_buffer, sizeof text_buffer, "    Level: %d", level);
		spell_list_browser->add(text_buffer);
		for (const Row *row = table; row->name; row++)
			if (row_level(*row, column) == level)
				spell_list_browser->add(row->name);
	}
}

// Lists the names of the rows that begin with text, letter case ignored.
template <typename Row>
static void list_names_beginning(const Row *table, const char *text)
{
	size_t length = strlen(text);
	for (const Row *row = table; row->name; row++)
		if (strncasecmp(row->name, text, length) == 0)
			spell_list_browser->add(row->name);
}

// How many rows have a name that begins with text, letter case ignored.
template <typename Row>
static int count_names_beginning(const Row *table, const char *text)
{
	int count = 0;
	size_t length = strlen(text);
	for (const Row *row = table; row->name; row++)
		if (strncasecmp(row->name, text, length) == 0)
			count++;
	return count;
}

// The first row named exactly name, or null.
template <typename Row>
static const Row *find_spell(const Row *table, const char *name)
{
	for (const Row *row = table; row->name; row++)
		if (strcmp(row->name, name) == 0)
			return row;
	return nullptr;
}

const char *compose_duration_line(int base, int per_level, const char *unit)
{
	if (base != 0 && per_level != 0)
		snprintf(text_buffer, sizeof text_buffer, "Duraction: %d+%d %s/lvl", base, per_level, unit);
	else if (per_level != 0)
		snprintf(text_buffer, sizeof text_buffer, "Duraction: %d %s/lvl", per_level, unit);
	else if (base != 0)
		snprintf(text_buffer, sizeof text_buffer, "Duraction: %d %s", base, unit);
	else
		snprintf(text_buffer, sizeof text_buffer, "Duraction: %s", unit);
	return text_buffer;
}

// Adds a details line composed from a text field.
static void add_detail(const char *format, const char *text)
{
	snprintf(text_buffer, sizeof text_buffer, format, text);
	spell_detail_browser->add(text_buffer);
}

// Adds the level line of a spell that has a level.
static void add_level_detail(int level)
{
	snprintf(text_buffer, sizeof text_buffer, "Level: %d", level);
	spell_detail_browser->add(text_buffer);
}

// Adds the lines both tables have, from "Comps:" to "Page:".
template <typename Row>
static void add_shared_details(const Row &row)
{
	add_detail("Comps: %s", row.components);
	add_detail("Cast: %s", row.casting_time);
	add_detail("Range: %s", row.range);
	spell_detail_browser->add(compose_duration_line(row.duration_base, row.duration_per_level, row.duration_unit));
	add_detail("Save: %s", row.save);
	add_detail("Resist: %s", row.spell_resistance);
	add_detail("Page: %s", row.page);
}

// Adds the range and the duration worked out for the caster level, where they
// grow with it, below a row's lines.
template <typename Row>
static void add_worked_out_details(const Row &row)
{
	if (details_caster_level <= 0)
		return;
	int feet = range_feet_at_level(row.range, details_caster_level);
	if (feet >= 0) {
		snprintf(text_buffer, sizeof text_buffer, "Range at lvl %d: %d ft.", details_caster_level, feet);
		spell_detail_browser->add(text_buffer);
	}
	if (duration_grows_with_level(row.duration_per_level, row.duration_unit)) {
		SpellDuration duration = duration_at_level(row.duration_base, row.duration_per_level, row.duration_unit,
			details_caster_level);
		snprintf(text_buffer, sizeof text_buffer, "Duration at lvl %d: %s", details_caster_level, duration.text);
		spell_detail_browser->add(text_buffer);
	}
}

// Shows the ten lines of a divine row.
static void show_details(const DivineSpell &row)
{
	add_detail("Name: %s", row.name);
	add_shared_details(row);
	if (row.levels[CLERIC_COLUMN] != 0)
		add_level_detail(row.levels[CLERIC_COLUMN]);
	else
		spell_detail_browser->add("Level: Domain Spell");
	add_detail("Effect: %s", row.effect);
	add_worked_out_details(row);
	shown_divine = &row;
}

// Shows the eleven lines of an arcane row.
static void show_details(const ArcaneSpell &row)
{
	add_detail("Name: %s", row.name);
	add_detail("School: %s", row.school);
	add_shared_details(row);
	add_level_detail(row.level);
	add_detail("Effect: %s", row.effect);
	add_worked_out_details(row);
	shown_arcane = &row;
}

// Shows the details of the row named name, if the table has one.
template <typename Row>
static void show_named_spell(const Row *table, const char *name)
{
	const Row *row = find_spell(table, name);
	if (row)
		show_details(*row);
}

// Empties the spell list and forgets what the page said of the last search.
static void clear_spell_list()
{
	spell_list_browser->clear();
	search_found_nothing = false;
	hint[0] = '\0';
	show_list_hint(hint);
}

// Whether the "Name:" text is one the search looks up: not empty, not beginning with a space.
static bool is_search_text(const char *text)
{
	return text[0] != '\0' && text[0] != ' ';
}

// Says how many names the other table has that begin with text, if any.
static void hint_other_table(SpellTable table, const char *text)
{
	int count = table == DIVINE_TABLE ? count_names_beginning(arcane_spells, text)
		: count_names_beginning(divine_spells, text);
	if (count == 0)
		return;
	snprintf(hint, sizeof hint, "%d %s %s", count, table == DIVINE_TABLE ? "arcane" : "divine",
		count == 1 ? "match" : "matches");
}

// Lists the names of the current class's table that begin with the "Name:" text,
// and says so when only the other table has some.
static void list_search_results()
{
	const char *text = spell_search_input->value();
	clear_spell_list();
	if (!is_search_text(text))
		return;
	SpellTable table = class_table(spell_class);
	if (table == DIVINE_TABLE)
		list_names_beginning(divine_spells, text);
	if (table == ARCANE_TABLE)
		list_names_beginning(arcane_spells, text);
	search_found_nothing = spell_list_browser->size() == 0;
	if (search_found_nothing && table != NO_TABLE)
		hint_other_table(table, text);
	measure_list_lines(spell_list_browser);
}

void list_spells_by_class(int class_index)
{
	trace("dASC: %d\n", class_index);
	bool search_again = search_found_nothing;
	spell_class = static_cast<int8_t>(class_index);
	SpellTable table = class_table(spell_class);
	if (table == DIVINE_TABLE)
		domain_choice->activate();
	if (table == ARCANE_TABLE)
		domain_choice->deactivate();
	if (search_again)
		return list_search_results();
	clear_spell_list();
	if (table == DIVINE_TABLE)
		list_by_level(divine_spells, CLERIC_COLUMN);
	if (table == ARCANE_TABLE)
		list_by_level(arcane_spells, MAGE_LEVEL);
	measure_list_lines(spell_list_browser);
}

void list_spells_by_domain(int level_column)
{
	trace("dASD: %d\n", level_column);
	clear_spell_list();
	if (class_table(spell_class) == DIVINE_TABLE)
		list_by_level(divine_spells, level_column);
	measure_list_lines(spell_list_browser);
}

void search_spells()
{
	trace("dASN: %s\n", spell_search_input->value());
	list_search_results();
}

const char *search_hint()
{
	return hint;
}

void clear_spell_details()
{
	spell_detail_browser->clear();
	shown_divine = nullptr;
	shown_arcane = nullptr;
}

void show_spell_details()
{
	int line = spell_list_browser->value();
	if (line == 0)
		return;
	const char *text = spell_list_browser->text(line);
	trace("dASS: %s (%d)\n", text, line);
	clear_spell_details();
	if (text[0] == '\0' || text[0] == ' ')
		return;
	SpellTable table = class_table(spell_class);
	if (table == DIVINE_TABLE)
		show_named_spell(divine_spells, text);
	if (table == ARCANE_TABLE)
		show_named_spell(arcane_spells, text);
	measure_list_lines(spell_detail_browser);
}

const DivineSpell *shown_divine_spell()
{
	return shown_divine;
}

const ArcaneSpell *shown_arcane_spell()
{
	return shown_arcane;
}

void work_out_details()
{
	const DivineSpell *divine = shown_divine;
	const ArcaneSpell *arcane = shown_arcane;
	if (!divine && !arcane)
		return;
	clear_spell_details();
	if (divine)
		show_details(*divine);
	if (arcane)
		show_details(*arcane);
	measure_list_lines(spell_detail_browser);
}

void use_caster_level(const char *text)
{
	int level = atoi(text);
	details_caster_level = level > 0 ? level : 0;
	work_out_details();
}

void follow_spells_page(bool in_front, const char *sheet_level)
{
	if (!in_front) {
		caster_level_input->hide();
		return;
	}
	caster_level_input->show();
	int level = atoi(sheet_level);
	if (level <= 0)
		return;
	char text[4];
	snprintf(text, sizeof text, "%d", level < MAX_CASTER_LEVEL ? level : MAX_CASTER_LEVEL);
	if (strcmp(text, caster_level_input->value()) == 0)
		return;
	caster_level_input->value(text);
	use_caster_level(text);
}
