// What the spell tests share.
#include "support/spell_rows.h"

#include <algorithm>

// Lookups scan from the front, through short lists or through the spell tables, whose last row is
// marked by a null name.
const std::vector<int> divine_duration_bases = {0, 1, 7, 8, 24};
const std::vector<int> arcane_duration_bases = {0, 1, 8, 12, 24};

bool in(const std::vector<std::string> &values, const char *text)
{
	// Compares characters, not pointers; text must not be null.
	return std::find(values.begin(), values.end(), text) != values.end();
}

bool in(const std::vector<int> &values, int number)
{
	return std::find(values.begin(), values.end(), number) != values.end();
}

const DivineSpell *divine_row(const std::string &name)
{
	// The result points into the table itself, at the first row if names repeat.
	for (const DivineSpell *row = divine_spells; row->name; row++)
		if (name == row->name)
			return row;
	return nullptr;
}

const ArcaneSpell *arcane_row(const std::string &name)
{
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		if (name == row->name)
			return row;
	return nullptr;
}
