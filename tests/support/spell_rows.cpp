// Spell table rows by name.
#include "support/spell_rows.h"

const DivineSpell *divine_row(const std::string &name)
{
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
