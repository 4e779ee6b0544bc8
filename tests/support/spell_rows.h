// Finding rows of the built-in spell tables by name, for tests.
#pragma once

#include "spells/spell_tables.h"

#include <string>

// The divine row of that name, or null.
const DivineSpell *divine_row(const std::string &name);
// The arcane row of that name, or null.
const ArcaneSpell *arcane_row(const std::string &name);
