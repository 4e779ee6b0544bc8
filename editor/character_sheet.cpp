// The character sheet: showing a record in the "Edit" page's widgets, storing
// the widgets back into it, and clearing the sheet.
#include "editor/character_sheet.h"

#include "base/basics.h"
#include "base/whole_number.h"
#include "editor/edit_page.h"
#include "roster/name_menus.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// The record's int32 fields with their inputs, in the order they are shown and stored.
struct NumberField {
	Fl_Input **input;
	int32_t CharacterRecord::*field;
};

static const NumberField number_fields[] = {
	// input               field
	{&hits_max_input,      &CharacterRecord::hits_max},
	{&hits_cur_input,      &CharacterRecord::hits_cur},
	{&armor_class_input,   &CharacterRecord::armor_class},
	{&save_ref_input,      &CharacterRecord::save_ref},
	{&save_fort_input,     &CharacterRecord::save_fort},
	{&save_will_input,     &CharacterRecord::save_will},
	{&initiative_input,    &CharacterRecord::initiative},
	{&xp_input,            &CharacterRecord::xp},
	{&pp_input,            &CharacterRecord::pp},
	{&gp_input,            &CharacterRecord::gp},
};

// The five columns of a weapon line: texts copied whole up to their capacity, uint8 numbers.
enum ColumnKind { TEXT_COLUMN, NUMBER_COLUMN };

struct WeaponColumn {
	Fl_Input **inputs;
	size_t offset;
	size_t size;
	ColumnKind kind;
};

static const WeaponColumn weapon_columns[] = {
	// inputs                offset                           size                           kind
	{weapon_name_inputs,     offsetof(WeaponLine, name),      sizeof(WeaponLine::name),      TEXT_COLUMN},
	{weapon_bonus_inputs,    offsetof(WeaponLine, bonus),     sizeof(WeaponLine::bonus),     NUMBER_COLUMN},
	{weapon_damage_inputs,   offsetof(WeaponLine, damage),    sizeof(WeaponLine::damage),    TEXT_COLUMN},
	{weapon_critical_inputs, offsetof(WeaponLine, critical),  sizeof(WeaponLine::critical),  TEXT_COLUMN},
	{weapon_range_inputs,    offsetof(WeaponLine, range),     sizeof(WeaponLine::range),     NUMBER_COLUMN},
};

// The inputs "Cancel" and "Accept" empty on the "Character" page; the others keep their text.
static Fl_Input **const cleared_character_inputs[] = {
	&name_input, &level_input, &hits_max_input, &hits_cur_input, &armor_class_input,
};

Fl_Color spell_row_color(uint8_t level)
{
	if (level < sizeof spell_level_colors / sizeof spell_level_colors[0])
		return spell_level_colors[level];
	return SPELL_LEVEL_FALLBACK_COLOR;
}

void show_number(Fl_Input *input, int value)
{
	snprintf(text_buffer, sizeof text_buffer, "%d", value);
	input->value(text_buffer);
}

// Gives an input its background colour and draws it anew.
static void tint(Fl_Input *input, Fl_Color color)
{
	input->color(color);
	input->redraw();
}

// Shows the text of a fixed-size field, never reading past the field.
static void show_text(Fl_Input *input, const char *field, size_t size)
{
	input->value(field_text(field, size).c_str());
}

void show_spell_row(int r, const SpellRow &row)
{
	Fl_Color color = spell_row_color(row.level);
	show_number(spell_level_inputs[r], row.level);
	tint(spell_level_inputs[r], color);
	tint(spell_name_inputs[r], color);
	show_text(spell_name_inputs[r], row.name, sizeof row.name);
	show_number(spell_got_inputs[r], row.got);
	show_number(spell_used_inputs[r], row.used);
}

void read_spell_row(int r, SpellRow &row)
{
	row.level = text_to_uint8(spell_level_inputs[r]->value());
	strncpy(row.name, spell_name_inputs[r]->value(), SPELL_NAME_CHARACTERS);
	row.name[SPELL_NAME_CHARACTERS] = '\0';
	row.got = text_to_uint8(spell_got_inputs[r]->value());
	row.used = text_to_uint8(spell_used_inputs[r]->value());
}

void clear_spell_row(int r)
{
	spell_level_inputs[r]->value("");
	spell_name_inputs[r]->value("");
	spell_got_inputs[r]->value("");
	spell_used_inputs[r]->value("");
}

// Picks a stored skill in a skill choice; a value past the menu picks nothing,
// so the choice shows no skill rather than the one shown before.
static void show_skill(Fl_Choice *choice, uint8_t skill)
{
	const Fl_Menu_Item *none = nullptr;
	if (skill < SKILL_MENU_ITEMS)
		choice->value(skill);
	else
		choice->value(none);
}

// Shows the five inputs of weapon line w.
static void show_weapon_line(int w, const WeaponLine &line)
{
	const char *bytes = reinterpret_cast<const char *>(&line);
	for (const WeaponColumn &column : weapon_columns) {
		const char *field = bytes + column.offset;
		if (column.kind == TEXT_COLUMN)
			show_text(column.inputs[w], field, column.size);
		else
			show_number(column.inputs[w], static_cast<uint8_t>(*field));
	}
}

// Stores the five inputs of weapon line w; a text longer than its field is cut.
static void store_weapon_line(int w, WeaponLine &line)
{
	char *bytes = reinterpret_cast<char *>(&line);
	for (const WeaponColumn &column : weapon_columns) {
		char *field = bytes + column.offset;
		const char *text = column.inputs[w]->value();
		if (column.kind == TEXT_COLUMN)
			store_field_text(field, column.size, text);
		else
			*field = static_cast<char>(text_to_uint8(text));
	}
}

// Makes a widget active or inactive.
static void set_active(Fl_Widget *widget, bool active)
{
	if (active)
		widget->activate();
	else
		widget->deactivate();
}

// Switches the sheet between choosing (name menus open) and editing ("Accept" and "Cancel" open).
static void set_editing(bool editing)
{
	set_active(player_choice, !editing);
	set_active(monster_choice, !editing);
	set_active(accept_button, editing);
	set_active(cancel_button, editing);
}

void show_character(int index)
{
	if (index < 0 || index >= ROSTER_SIZE)
		return;
	sheet_tabs->value(character_page);
	current_character = index;
	trace("dAE: %d\n", index);
	const CharacterRecord &record = roster[index];
	show_text(name_input, record.name, sizeof record.name);
	show_number(level_input, record.level);
	for (const NumberField &number : number_fields)
		show_number(*number.input, record.*number.field);
	for (int s = 0; s < SKILL_ROWS; s++) {
		show_skill(skill_choices[s], record.skills[s].skill);
		show_number(skill_rank_inputs[s], record.skills[s].rank);
	}
	for (int r = 0; r < SPELL_ROWS; r++)
		show_spell_row(r, record.spells[r]);
	for (int w = 0; w < WEAPON_LINES; w++)
		show_weapon_line(w, record.weapons[w]);
	show_text(notes_input, record.notes, sizeof record.notes);
	for (int k = 0; k < SPELL_COUNT_INPUTS; k++)
		show_text(spell_count_inputs[k], record.spell_counts[k + 1], SPELL_COUNT_SIZE);
	set_editing(true);
}

// True when every number input of the sheet holds a number the program takes
// (those that do not show it in red).
static bool sheet_numbers_taken()
{
	std::vector<const Fl_Input *> inputs = {level_input};
	for (const NumberField &number : number_fields)
		inputs.push_back(*number.input);
	for (int s = 0; s < SKILL_ROWS; s++)
		inputs.push_back(skill_rank_inputs[s]);
	for (int r = 0; r < SPELL_ROWS; r++)
		inputs.insert(inputs.end(), {spell_level_inputs[r], spell_got_inputs[r], spell_used_inputs[r]});
	for (const WeaponColumn &column : weapon_columns)
		if (column.kind == NUMBER_COLUMN)
			inputs.insert(inputs.end(), column.inputs, column.inputs + WEAPON_LINES);
	for (const Fl_Input *input : inputs)
		if (!whole_number_taken(input))
			return false;
	return true;
}

void accept_character()
{
	if (!sheet_numbers_taken())
		return;
	CharacterRecord &record = roster[current_character];
	strncpy(record.name, name_input->value(), NAME_CHARACTERS);
	record.name[sizeof record.name - 1] = '\0';
	record.level = text_to_uint8(level_input->value());
	for (const NumberField &number : number_fields)
		record.*number.field = text_to_int32((*number.input)->value());
	for (int s = 0; s < SKILL_ROWS; s++) {
		record.skills[s].skill = static_cast<uint8_t>(skill_choices[s]->value());
		record.skills[s].rank = text_to_uint8(skill_rank_inputs[s]->value());
	}
	for (int r = 0; r < SPELL_ROWS; r++)
		read_spell_row(r, record.spells[r]);
	for (int w = 0; w < WEAPON_LINES; w++)
		store_weapon_line(w, record.weapons[w]);
	strncpy(record.notes, notes_input->value(), NOTES_CHARACTERS);
	for (int k = 0; k < SPELL_COUNT_INPUTS; k++)
		store_field_text(record.spell_counts[k + 1], SPELL_COUNT_SIZE, spell_count_inputs[k]->value());
	clear_character_sheet();
	refresh_name_choices();
}

void clear_character_sheet()
{
	for (Fl_Input **input : cleared_character_inputs)
		(*input)->value("");
	for (int s = 0; s < SKILL_ROWS; s++) {
		skill_choices[s]->value(0);
		skill_rank_inputs[s]->value("");
	}
	for (int r = 0; r < SPELL_ROWS; r++) {
		clear_spell_row(r);
		tint(spell_name_inputs[r], FL_WHITE);
	}
	set_editing(false);
}

// True while the sheet is editing the record.
static bool sheet_edits(int record)
{
	return accept_button->active() && current_character == record;
}

int32_t hits_after_damage(int32_t hits_cur, int64_t damage)
{
	int64_t lowest = (int64_t)INT32_MIN, highest = (int64_t)INT32_MAX;
	return clamped_to_int32((int64_t)hits_cur - std::clamp(damage, lowest - highest, highest - lowest));
}

void show_edited_hits(int record)
{
	if (sheet_edits(record))
		show_number(hits_cur_input, roster[record].hits_cur);
}

void show_rested_spells(int record)
{
	if (!sheet_edits(record))
		return;
	for (int r = 0; r < SPELL_ROWS; r++)
		show_number(spell_used_inputs[r], 0);
}

void show_edited_spell_used(int record, int row)
{
	if (!sheet_edits(record))
		return;
	const SpellRow &spell = roster[record].spells[row];
	std::string name = field_text(spell.name, sizeof spell.name);
	for (int r = 0; r < SPELL_ROWS; r++) {
		if (name != spell_name_inputs[r]->value())
			continue;
		show_number(spell_used_inputs[r], spell.used);
		return;
	}
}
