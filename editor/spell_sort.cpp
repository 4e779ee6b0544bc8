// Sorting the sheet's spell rows by level through scratch copies of the rows.
#include "editor/spell_sort.h"

#include "base/basics.h"
#include "editor/character_sheet.h"
#include "roster/character_record.h"

#include <cstdint>

// The placement entry of a sheet position that no row goes to.
constexpr uint8_t NO_ROW = 255;
static_assert(SPELL_ROWS < NO_ROW, "no row number equals the empty placement");

constexpr int SPELL_LEVELS = 10;

// Reads every sheet row into its scratch row, as "Accept" would store it, and
// empties the placement table.
static void read_rows(SpellRow rows[], uint8_t placement[])
{
	for (int r = 0; r < SPELL_ROWS; r++) {
		read_spell_row(r, rows[r]);
		placement[r] = NO_ROW;
		if (rows[r].name[0])
			trace("dASS: %d = %d %s\n", r, rows[r].level, rows[r].name);
	}
}

// Places the named rows of levels 0-9, level by level and in row order within a level.
static void place_rows(const SpellRow rows[], uint8_t placement[])
{
	int k = 0;
	for (int level = 0; level < SPELL_LEVELS; level++) {
		for (int j = 0; j < SPELL_ROWS; j++) {
			if (rows[j].level != level || !rows[j].name[0])
				continue;
			trace("dASS: %d (%d) = %d (%s)\n", j, rows[j].level, k, rows[j].name);
			placement[k++] = static_cast<uint8_t>(j);
		}
	}
}

// Shows each placed row at its new position; positions without a row stay empty.
static void write_back_rows(const SpellRow rows[], const uint8_t placement[])
{
	for (int i = 0; i < SPELL_ROWS; i++) {
		int j = placement[i];
		if (j == NO_ROW)
			continue;
		trace("dASS: %d = %d\n", i, j);
		show_spell_row(i, rows[j]);
	}
}

void sort_spell_rows()
{
	SpellRow rows[SPELL_ROWS] = {};
	uint8_t placement[SPELL_ROWS];
	read_rows(rows, placement);
	place_rows(rows, placement);
	for (int r = 0; r < SPELL_ROWS; r++)
		clear_spell_row(r);
	write_back_rows(rows, placement);
}
