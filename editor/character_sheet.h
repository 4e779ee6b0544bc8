// The character sheet: one roster record shown in the "Edit" page's widgets,
// stored back with "Accept" or thrown away with "Cancel".
#pragma once

#include "editor/edit_page.h"
#include "roster/character_record.h"

#include <FL/Enumerations.H>
#include <FL/Fl_Input.H>

// Levels past 9 have no colour of their own: such a row shows white, like an empty one.
constexpr Fl_Color SPELL_LEVEL_FALLBACK_COLOR = FL_WHITE;

// Fills the sheet from roster record index and locks the name menus.
void show_character(int index);
// Stores the sheet into the record at current_character, clears the sheet and
// refills the name menus; while a number input holds a number beyond int32
// (shown in red), stores nothing and leaves the sheet as it is.
void accept_character();
// Empties the sheet's record fields and unlocks the name menus.
void clear_character_sheet();
// Shows the record's current hit points on the sheet while the sheet edits it,
// so that a later "Accept" there keeps what changed them meanwhile.
void show_edited_hits(int record);
// The current hit points a damage leaves (a negative damage heals), kept inside
// int32 however far it goes: the one rule for every page that damages a record.
int32_t hits_after_damage(int32_t hits_cur, int64_t damage);
// Shows every used count as 0 on the sheet while the sheet edits the record,
// so that a later "Accept" there keeps a "New Day". The order of the sheet's
// rows does not matter: every row is 0.
void show_rested_spells(int record);
// Shows a spell row's used count on the sheet while the sheet edits the record,
// on the sheet's row of that name (the sheet's rows may be sorted).
void show_edited_spell_used(int record, int row);

// The colour of a spell row of the given stored level.
Fl_Color spell_row_color(uint8_t level);
// Shows a number in an input, formatted with "%d".
void show_number(Fl_Input *input, int value);
// Shows a spell row in the four inputs of sheet row r, tinted by its level.
void show_spell_row(int r, const SpellRow &row);
// Reads the four inputs of sheet row r into a spell row's fields, leaving its
// reserved bytes alone.
void read_spell_row(int r, SpellRow &row);
// Empties the four inputs of sheet row r; their colours stay.
void clear_spell_row(int r);
