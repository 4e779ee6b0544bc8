// A spell's duration, range and dice worked out for the caster's level, as the
// first printing gives them: the duration and range fields of the spell tables
// read for one caster level.
#pragma once

// What a duration is: so many rounds, or one of the durations no count measures.
enum DurationKind {
	DURATION_TIMED,
	DURATION_INSTANTANEOUS,
	DURATION_CONCENTRATION,
	DURATION_PERMANENT,
	DURATION_DISCHARGE,
	DURATION_SPECIAL,
};

constexpr int ROUNDS_PER_MINUTE = 10;
constexpr int ROUNDS_PER_HOUR = 600;
constexpr int ROUNDS_PER_DAY = 14400;

// The highest caster level worked out, the most "Caster Lvl:" holds; higher levels read as this one.
constexpr int MAX_CASTER_LEVEL = 99;

struct SpellDuration {
	DurationKind kind;
	// The length in rounds of a timed duration; 0 for every other kind.
	long rounds;
	// A timed duration in its own unit ("7 rds", "70 min", "14 hrs", "7 days");
	// any other the unit as the table writes it ("Instant", "Conc", "perm").
	char text[24];
};

// The duration of a row's three duration fields (fixed part, part per caster
// level, unit) for a caster of level. A unit the tables do not use reads as
// special, and so does a time unit with neither number (the bare "rd." of one row).
SpellDuration duration_at_level(int base, int per_level, const char *unit, int level);
// Whether a row's duration fields give a length that grows with the caster level.
bool duration_grows_with_level(int per_level, const char *unit);

// The distance in feet of a row's range for a caster of level, or -1 for a range
// that no caster level measures ("Touch", "Personal", "Special", ...).
int range_feet_at_level(const char *range, int level);

struct SpellDice {
	int count;
	int sides;
};

// Dice that grow with the caster level: count dice of sides for each full
// levels_per_step caster levels, at least one step, at most cap dice (0: no cap).
// "1d6 per level, max. 10d6" is (1, 6, 1, 10); "1d8 per two levels, max. 5d8" (1, 8, 2, 5).
SpellDice dice_at_level(int count, int sides, int levels_per_step, int level, int cap);
