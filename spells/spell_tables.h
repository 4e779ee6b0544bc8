// The built-in spell reference: the divine and arcane spell tables.
#pragma once

#include <cstdint>

// Level columns of a divine row: 0 cleric, 1 second class, 2 + d domain d.
constexpr int DIVINE_LEVEL_COLUMNS = 38;
constexpr int FIRST_DOMAIN_COLUMN = 2;
constexpr int DOMAIN_COUNT = 36;

struct DivineSpell {
	const char *name;
	const char *components;
	const char *casting_time;
	const char *range;
	int8_t duration_base;
	int8_t duration_per_level;
	const char *duration_unit;
	const char *save;
	const char *spell_resistance;
	const char *effect;
	const char *page;
	int8_t levels[DIVINE_LEVEL_COLUMNS];
};

struct ArcaneSpell {
	const char *name;
	const char *school;
	const char *components;
	const char *range;
	const char *casting_time;
	int8_t duration_base;
	int8_t duration_per_level;
	const char *duration_unit;
	const char *save;
	const char *spell_resistance;
	const char *effect;
	const char *page;
	int8_t level;
};

// Each table ends in one all-zero row (null name); walk it up to that row.
extern const DivineSpell divine_spells[];
extern const ArcaneSpell arcane_spells[];
