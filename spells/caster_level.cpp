// The duration units and the ranges of both spell tables, read for one caster level.
#include "spells/caster_level.h"

#include <cstdio>
#include <cstring>

// Every duration unit of both tables. A timed unit counts rounds and names a count
// of one and of more; the others are durations of their own.
struct DurationUnit {
	const char *unit;
	DurationKind kind;
	int rounds;
	const char *one;
	const char *more;
};

static const DurationUnit duration_units[] = {
	// unit        kind                     rounds             one    more
	{"rd",         DURATION_TIMED,          1,                 "rd",  "rds"},
	{"rd.",        DURATION_TIMED,          1,                 "rd",  "rds"},
	{"min",        DURATION_TIMED,          ROUNDS_PER_MINUTE, "min", "min"},
	{"hr",         DURATION_TIMED,          ROUNDS_PER_HOUR,   "hr",  "hrs"},
	{"hr.",        DURATION_TIMED,          ROUNDS_PER_HOUR,   "hr",  "hrs"},
	{"Day",        DURATION_TIMED,          ROUNDS_PER_DAY,    "day", "days"},
	{"days",       DURATION_TIMED,          ROUNDS_PER_DAY,    "day", "days"},
	{"Instant",    DURATION_INSTANTANEOUS,  0,                 "",    ""},
	{"Inst.",      DURATION_INSTANTANEOUS,  0,                 "",    ""},
	{"conc",       DURATION_CONCENTRATION,  0,                 "",    ""},
	{"Conc",       DURATION_CONCENTRATION,  0,                 "",    ""},
	{"perm",       DURATION_PERMANENT,      0,                 "",    ""},
	{"Discharge",  DURATION_DISCHARGE,      0,                 "",    ""},
	{"Disch.",     DURATION_DISCHARGE,      0,                 "",    ""},
	{"Special",    DURATION_SPECIAL,        0,                 "",    ""},
	{"Spec.",      DURATION_SPECIAL,        0,                 "",    ""},
	{nullptr,      DURATION_SPECIAL,        0,                 "",    ""},
};

// The ranges that grow with the caster level: so many feet, and so many more for
// each full step of levels.
struct RangeByLevel {
	const char *range;
	int feet;
	int feet_per_step;
	int levels_per_step;
};

static const RangeByLevel ranges_by_level[] = {
	// range        feet  per step  levels per step
	{"Close",       25,   5,        2},
	{"25+5/2lvl",   25,   5,        2},
	{"Medium",      100,  10,       1},
	{"Long",        400,  40,       1},
	{nullptr,       0,    0,        0},
};

// A caster level within 1 and the highest worked out.
static int bounded_level(int level)
{
	if (level < 1)
		return 1;
	return level > MAX_CASTER_LEVEL ? MAX_CASTER_LEVEL : level;
}

// The entry of a unit, or the terminator, special, for a unit no table uses.
static const DurationUnit &find_unit(const char *unit)
{
	const DurationUnit *entry = duration_units;
	while (entry->unit && strcmp(entry->unit, unit) != 0)
		entry++;
	return *entry;
}

SpellDuration duration_at_level(int base, int per_level, const char *unit, int level)
{
	SpellDuration duration = {DURATION_SPECIAL, 0, ""};
	const DurationUnit &entry = find_unit(unit);
	snprintf(duration.text, sizeof duration.text, "%s", unit);
	if (entry.kind != DURATION_TIMED) {
		duration.kind = entry.kind;
		return duration;
	}
	if (base == 0 && per_level == 0)
		return duration;
	long count = base + (long)per_level * bounded_level(level);
	duration.kind = DURATION_TIMED;
	duration.rounds = count * entry.rounds;
	snprintf(duration.text, sizeof duration.text, "%ld %s", count, count == 1 ? entry.one : entry.more);
	return duration;
}

bool duration_grows_with_level(int per_level, const char *unit)
{
	return per_level != 0 && find_unit(unit).kind == DURATION_TIMED;
}

int range_feet_at_level(const char *range, int level)
{
	for (const RangeByLevel *entry = ranges_by_level; entry->range; entry++)
		if (strcmp(entry->range, range) == 0)
			return entry->feet + entry->feet_per_step * (bounded_level(level) / entry->levels_per_step);
	return -1;
}

SpellDice dice_at_level(int count, int sides, int levels_per_step, int level, int cap)
{
	int steps = levels_per_step > 0 ? bounded_level(level) / levels_per_step : 1;
	int dice = count * (steps > 0 ? steps : 1);
	if (cap > 0 && dice > cap)
		dice = cap;
	return {dice, sides};
}
