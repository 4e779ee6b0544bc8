// What the spell tests share: the tables' row counts, the duration bases they
// use, membership in a column's vocabulary and finding rows by name.
#pragma once

#include "spells/spell_tables.h"

#include <string>
#include <vector>

// The rows of each table before its terminator.
const int DIVINE_ROWS = 318;
const int ARCANE_ROWS = 330;

// The duration bases each table uses.
extern const std::vector<int> divine_duration_bases;
extern const std::vector<int> arcane_duration_bases;

// True when the text is one of the listed values.
bool in(const std::vector<std::string> &values, const char *text);
// True when the number is one of the listed values.
bool in(const std::vector<int> &values, int number);

// The divine row of that name, or null.
const DivineSpell *divine_row(const std::string &name);
// The arcane row of that name, or null.
const ArcaneSpell *arcane_row(const std::string &name);
