// The durations, ranges and dice of the spell tables worked out for a caster
// level: every duration form and every range of both tables at levels 1, 7 and 20.
#include "spells/caster_level.h"
#include "spells/spell_tables.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

namespace {

using Form = std::tuple<int, int, std::string>;

// One expected result. The length is base + per_level * level in the unit; rounds is that length
// in rounds, and text is how it is shown. Kinds other than timed expect 0 rounds and the unit
// itself as the text.
struct DurationCase {
	int base, per_level;
	const char *unit;
	int level;
	DurationKind kind;
	long rounds;
	const char *text;
};

// Every duration form of both tables, at levels 1, 7 and 20.
const DurationCase duration_cases[] = {
	// base per  unit          level kind                     rounds   text
	{0,   1,   "rd",          1,    DURATION_TIMED,          1,       "1 rd"},
	{0,   1,   "rd",          7,    DURATION_TIMED,          7,       "7 rds"},
	{0,   1,   "rd",          20,   DURATION_TIMED,          20,      "20 rds"},
	{0,   1,   "rd.",         1,    DURATION_TIMED,          1,       "1 rd"},
	{0,   1,   "rd.",         7,    DURATION_TIMED,          7,       "7 rds"},
	{0,   1,   "rd.",         20,   DURATION_TIMED,          20,      "20 rds"},
	{0,   1,   "min",         1,    DURATION_TIMED,          10,      "1 min"},
	{0,   1,   "min",         7,    DURATION_TIMED,          70,      "7 min"},
	{0,   1,   "min",         20,   DURATION_TIMED,          200,     "20 min"},
	{0,   2,   "min",         1,    DURATION_TIMED,          20,      "2 min"},
	{0,   2,   "min",         7,    DURATION_TIMED,          140,     "14 min"},
	{0,   2,   "min",         20,   DURATION_TIMED,          400,     "40 min"},
	{0,   10,  "min",         1,    DURATION_TIMED,          100,     "10 min"},
	{0,   10,  "min",         7,    DURATION_TIMED,          700,     "70 min"},
	{0,   10,  "min",         20,   DURATION_TIMED,          2000,    "200 min"},
	{0,   1,   "hr",          1,    DURATION_TIMED,          600,     "1 hr"},
	{0,   1,   "hr",          7,    DURATION_TIMED,          4200,    "7 hrs"},
	{0,   1,   "hr",          20,   DURATION_TIMED,          12000,   "20 hrs"},
	{0,   1,   "hr.",         1,    DURATION_TIMED,          600,     "1 hr"},
	{0,   1,   "hr.",         7,    DURATION_TIMED,          4200,    "7 hrs"},
	{0,   1,   "hr.",         20,   DURATION_TIMED,          12000,   "20 hrs"},
	{0,   2,   "hr",          1,    DURATION_TIMED,          1200,    "2 hrs"},
	{0,   2,   "hr",          7,    DURATION_TIMED,          8400,    "14 hrs"},
	{0,   2,   "hr",          20,   DURATION_TIMED,          24000,   "40 hrs"},
	{0,   2,   "hr.",         1,    DURATION_TIMED,          1200,    "2 hrs"},
	{0,   2,   "hr.",         7,    DURATION_TIMED,          8400,    "14 hrs"},
	{0,   2,   "hr.",         20,   DURATION_TIMED,          24000,   "40 hrs"},
	{0,   1,   "Day",         1,    DURATION_TIMED,          14400,   "1 day"},
	{0,   1,   "Day",         7,    DURATION_TIMED,          100800,  "7 days"},
	{0,   1,   "Day",         20,   DURATION_TIMED,          288000,  "20 days"},
	{1,   0,   "rd",          1,    DURATION_TIMED,          1,       "1 rd"},
	{1,   0,   "rd",          7,    DURATION_TIMED,          1,       "1 rd"},
	{1,   0,   "rd",          20,   DURATION_TIMED,          1,       "1 rd"},
	{1,   0,   "rd.",         1,    DURATION_TIMED,          1,       "1 rd"},
	{1,   0,   "rd.",         7,    DURATION_TIMED,          1,       "1 rd"},
	{1,   0,   "rd.",         20,   DURATION_TIMED,          1,       "1 rd"},
	{7,   0,   "rd",          1,    DURATION_TIMED,          7,       "7 rds"},
	{7,   0,   "rd",          7,    DURATION_TIMED,          7,       "7 rds"},
	{7,   0,   "rd",          20,   DURATION_TIMED,          7,       "7 rds"},
	{1,   0,   "min",         1,    DURATION_TIMED,          10,      "1 min"},
	{1,   0,   "min",         7,    DURATION_TIMED,          10,      "1 min"},
	{1,   0,   "min",         20,   DURATION_TIMED,          10,      "1 min"},
	{1,   0,   "hr",          1,    DURATION_TIMED,          600,     "1 hr"},
	{1,   0,   "hr",          7,    DURATION_TIMED,          600,     "1 hr"},
	{1,   0,   "hr",          20,   DURATION_TIMED,          600,     "1 hr"},
	{1,   0,   "hr.",         1,    DURATION_TIMED,          600,     "1 hr"},
	{1,   0,   "hr.",         7,    DURATION_TIMED,          600,     "1 hr"},
	{1,   0,   "hr.",         20,   DURATION_TIMED,          600,     "1 hr"},
	{8,   0,   "hr",          1,    DURATION_TIMED,          4800,    "8 hrs"},
	{8,   0,   "hr",          7,    DURATION_TIMED,          4800,    "8 hrs"},
	{8,   0,   "hr",          20,   DURATION_TIMED,          4800,    "8 hrs"},
	{8,   0,   "hr.",         1,    DURATION_TIMED,          4800,    "8 hrs"},
	{8,   0,   "hr.",         7,    DURATION_TIMED,          4800,    "8 hrs"},
	{8,   0,   "hr.",         20,   DURATION_TIMED,          4800,    "8 hrs"},
	{12,  0,   "hr.",         1,    DURATION_TIMED,          7200,    "12 hrs"},
	{12,  0,   "hr.",         7,    DURATION_TIMED,          7200,    "12 hrs"},
	{12,  0,   "hr.",         20,   DURATION_TIMED,          7200,    "12 hrs"},
	{24,  0,   "hr",          1,    DURATION_TIMED,          14400,   "24 hrs"},
	{24,  0,   "hr",          7,    DURATION_TIMED,          14400,   "24 hrs"},
	{24,  0,   "hr",          20,   DURATION_TIMED,          14400,   "24 hrs"},
	{24,  0,   "hr.",         1,    DURATION_TIMED,          14400,   "24 hrs"},
	{24,  0,   "hr.",         7,    DURATION_TIMED,          14400,   "24 hrs"},
	{24,  0,   "hr.",         20,   DURATION_TIMED,          14400,   "24 hrs"},
	{1,   0,   "Day",         1,    DURATION_TIMED,          14400,   "1 day"},
	{1,   0,   "Day",         7,    DURATION_TIMED,          14400,   "1 day"},
	{1,   0,   "Day",         20,   DURATION_TIMED,          14400,   "1 day"},
	{7,   0,   "days",        1,    DURATION_TIMED,          100800,  "7 days"},
	{7,   0,   "days",        7,    DURATION_TIMED,          100800,  "7 days"},
	{7,   0,   "days",        20,   DURATION_TIMED,          100800,  "7 days"},
	{0,   0,   "Instant",     1,    DURATION_INSTANTANEOUS,  0,       "Instant"},
	{0,   0,   "Instant",     7,    DURATION_INSTANTANEOUS,  0,       "Instant"},
	{0,   0,   "Instant",     20,   DURATION_INSTANTANEOUS,  0,       "Instant"},
	{0,   0,   "Inst.",       1,    DURATION_INSTANTANEOUS,  0,       "Inst."},
	{0,   0,   "Inst.",       7,    DURATION_INSTANTANEOUS,  0,       "Inst."},
	{0,   0,   "Inst.",       20,   DURATION_INSTANTANEOUS,  0,       "Inst."},
	{0,   0,   "conc",        1,    DURATION_CONCENTRATION,  0,       "conc"},
	{0,   0,   "conc",        7,    DURATION_CONCENTRATION,  0,       "conc"},
	{0,   0,   "conc",        20,   DURATION_CONCENTRATION,  0,       "conc"},
	{0,   0,   "Conc",        1,    DURATION_CONCENTRATION,  0,       "Conc"},
	{0,   0,   "Conc",        7,    DURATION_CONCENTRATION,  0,       "Conc"},
	{0,   0,   "Conc",        20,   DURATION_CONCENTRATION,  0,       "Conc"},
	{0,   0,   "perm",        1,    DURATION_PERMANENT,      0,       "perm"},
	{0,   0,   "perm",        7,    DURATION_PERMANENT,      0,       "perm"},
	{0,   0,   "perm",        20,   DURATION_PERMANENT,      0,       "perm"},
	{0,   0,   "Discharge",   1,    DURATION_DISCHARGE,      0,       "Discharge"},
	{0,   0,   "Discharge",   7,    DURATION_DISCHARGE,      0,       "Discharge"},
	{0,   0,   "Discharge",   20,   DURATION_DISCHARGE,      0,       "Discharge"},
	{0,   0,   "Disch.",      1,    DURATION_DISCHARGE,      0,       "Disch."},
	{0,   0,   "Disch.",      7,    DURATION_DISCHARGE,      0,       "Disch."},
	{0,   0,   "Disch.",      20,   DURATION_DISCHARGE,      0,       "Disch."},
	{0,   0,   "Special",     1,    DURATION_SPECIAL,        0,       "Special"},
	{0,   0,   "Special",     7,    DURATION_SPECIAL,        0,       "Special"},
	{0,   0,   "Special",     20,   DURATION_SPECIAL,        0,       "Special"},
	{0,   0,   "Spec.",       1,    DURATION_SPECIAL,        0,       "Spec."},
	{0,   0,   "Spec.",       7,    DURATION_SPECIAL,        0,       "Spec."},
	{0,   0,   "Spec.",       20,   DURATION_SPECIAL,        0,       "Spec."},
	{0,   0,   "rd.",         1,    DURATION_SPECIAL,        0,       "rd."},
	{0,   0,   "rd.",         7,    DURATION_SPECIAL,        0,       "rd."},
	{0,   0,   "rd.",         20,   DURATION_SPECIAL,        0,       "rd."},
};

// Checks each row for its kind, its rounds and its wording. For 2 "min" per level at level 7 the
// length is 0 + 2 * 7 = 14 minutes, so 140 rounds and "14 min". An hour is 600 rounds and a day 24
// of them, 14400.
TEST(CasterLevel, EveryDurationFormAtLevelsOneSevenAndTwenty)
{
	for (const DurationCase &c : duration_cases) {
		// Names the row in a failure, since the three checks on kind, rounds and text would
		// otherwise not tell which of the many rows broke.
		SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.per_level) + " " + c.unit + " at "
			+ std::to_string(c.level));
		SpellDuration duration = duration_at_level(c.base, c.per_level, c.unit, c.level);
		// The unit alone does not settle the kind: "rd." with a base or a part per level is timed,
		// but with both at 0 it is special, and its text stays "rd.".
		EXPECT_EQ(duration.kind, c.kind);
		EXPECT_EQ(duration.rounds, c.rounds);
		// Compares the characters, not the pointers. A timed text is worded anew: "hr." loses its
		// period, 1 stays singular, "min" takes no plural, and 24 hours remain "24 hrs" and do not
		// turn into a day. The other kinds keep the table's spelling, so "Inst." and "Instant"
		// stay apart.
		EXPECT_STREQ(duration.text, c.text);
		// True just where a higher level lengthens the spell: 1 "rd" per level grows, a fixed 7
		// "rd" does not, and neither does a unit that is not timed.
		EXPECT_EQ(duration_grows_with_level(c.per_level, c.unit), c.kind == DURATION_TIMED && c.per_level != 0);
	}
}

// Ties the cases above to the spell tables: a spell given a new form of duration fails here until
// its rows are added, so the claim that every form is covered keeps holding.
TEST(CasterLevel, TheCasesHoldEveryDurationFormOfBothTables)
{
	// The three levels of a form fold into one entry, as the level is left out of the key. The
	// unit is held as a std::string, so two forms are equal when their letters are, wherever the
	// text is stored. Case and periods count: "conc" and "Conc" are two forms.
	std::set<Form> cased;
	for (const DurationCase &c : duration_cases)
		cased.insert({c.base, c.per_level, c.unit});
	std::set<Form> in_tables;
	for (const DivineSpell *row = divine_spells; row->name; row++)
		in_tables.insert({row->duration_base, row->duration_per_level, row->duration_unit});
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		in_tables.insert({row->duration_base, row->duration_per_level, row->duration_unit});
	// A set holds a form once or not at all, so a count of 1 means it has its cases. The message
	// prints the base, the part per level and the unit of a form without any.
	for (const Form &form : in_tables)
		EXPECT_EQ(cased.count(form), 1u) << std::get<0>(form) << " " << std::get<1>(form) << " " << std::get<2>(form);
	// 20 + 20 - 7 = 33. The number changes when a table gains a form or loses the last row that
	// used one.
	EXPECT_EQ(in_tables.size(), 33u) << "20 forms in each table, 7 of them in both";
}

// Values the spell tables do not hold. A base and a part per level add up: 2 + 1 * 7 = 9 rounds,
// and 24 + 10 * 1 = 34 hours, 34 * 600 = 20400 rounds. Levels are kept within 1 to 99, so 0 and -5
// count as 1 and 250 as 99. An unknown unit is special, shown as written, and its part per level
// is ignored.
TEST(CasterLevel, CombinedFormsAnUnknownUnitAndLevelsOutOfReach)
{
	// The last row takes negative parts to the top level: -3 - 128 * 99 = -12675 minutes, ten
	// times that in rounds. The level is held in range but the result is not, so a negative length
	// comes out negative, in the rounds and in the text.
	struct Case {
		int base, per_level;
		const char *unit;
		int level;
		DurationKind kind;
		long rounds;
		const char *text;
	} cases[] = {
		// base per  unit       level kind                rounds  text
		{2,   1,   "rd",       7,    DURATION_TIMED,     9,      "9 rds"},
		{24,  10,  "hr.",      1,    DURATION_TIMED,     20400,  "34 hrs"},
		{0,   1,   "rd",       0,    DURATION_TIMED,     1,      "1 rd"},
		{0,   1,   "rd",       -5,   DURATION_TIMED,     1,      "1 rd"},
		{0,   1,   "rd",       250,  DURATION_TIMED,     99,     "99 rds"},
		{0,   1,   "weeks",    7,    DURATION_SPECIAL,   0,      "weeks"},
		{-3,  -128, "min",     99,   DURATION_TIMED,     -126750, "-12675 min"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.per_level) + " " + c.unit + " at "
			+ std::to_string(c.level));
		SpellDuration duration = duration_at_level(c.base, c.per_level, c.unit, c.level);
		EXPECT_EQ(duration.kind, c.kind);
		EXPECT_EQ(duration.rounds, c.rounds);
		EXPECT_STREQ(duration.text, c.text);
	}
}

// Close is 25 feet and 5 more per two full levels: at level 7 that is 25 + 5 * 3 = 40, and level 1
// adds nothing. Medium is 100 + 10 per level, 170 at level 7, and Long 400 + 40 per level, 680
// there. "25+5/2lvl" is another spelling of Close and has to give the same feet.
TEST(CasterLevel, EveryRangeOfBothTablesAtLevelsOneSevenAndTwenty)
{
	// A -1 marks a range that has no distance in feet at any level; it is a result to test for,
	// not a distance to reckon with.
	struct Case {
		const char *range;
		int feet_at_1, feet_at_7, feet_at_20;
	} cases[] = {
		// range        1     7     20
		{"Close",       25,   40,   75},
		{"25+5/2lvl",   25,   40,   75},
		{"Medium",      110,  170,  300},
		{"Long",        440,  680,  1200},
		{"Touch",       -1,   -1,   -1},
		{"Personal",    -1,   -1,   -1},
		{"Special",     -1,   -1,   -1},
		{"Detect",      -1,   -1,   -1},
		{"Unlimited",   -1,   -1,   -1},
	};
	// Filled while the cases run, so the walks over the two tables have to come after that loop.
	std::set<std::string> cased;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.range);
		cased.insert(c.range);
		EXPECT_EQ(range_feet_at_level(c.range, 1), c.feet_at_1);
		EXPECT_EQ(range_feet_at_level(c.range, 7), c.feet_at_7);
		EXPECT_EQ(range_feet_at_level(c.range, 20), c.feet_at_20);
	}
	// Each spell's range must be one of the cases, spelled exactly so. A failure names the spell
	// and its range, and a new spelling in a table needs a case of its own above.
	for (const DivineSpell *row = divine_spells; row->name; row++)
		EXPECT_EQ(cased.count(row->range), 1u) << row->name << ": " << row->range;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		EXPECT_EQ(cased.count(row->range), 1u) << row->name << ": " << row->range;
}

// The dice are count times the full steps of levels, with at least one step, then held to the cap.
// For 1d8 per two levels, level 1 has no full step but still rolls 1, level 7 gives 7 / 2 = 3, and
// level 20 gives 10, cut to 5. For 2d6 per three levels, level 7 has 2 steps and so 4 dice, and
// level 20 has 6 steps and 12.
TEST(CasterLevel, DiceGrowByStepsOfLevelsUpToTheirCap)
{
	// The cap limits the number of dice, not their total, and 0 stands for no cap: 1d4 per level
	// reaches 20 dice at level 20.
	struct Case {
		const char *what;
		int count, sides, levels_per_step, cap;
		int count_at_1, count_at_7, count_at_20;
	} cases[] = {
		// what                         count sides per step cap   1   7   20
		{"1d6 per level, max. 10d6",    1,    6,    1,       10,   1,  7,  10},
		{"1d6 per level, max. 20d6",    1,    6,    1,       20,   1,  7,  20},
		{"1d8 per two levels, max. 5d8", 1,   8,    2,       5,    1,  3,  5},
		{"1d4 per level, no cap",       1,    4,    1,       0,    1,  7,  20},
		{"2d6 per three levels",        2,    6,    3,       0,    2,  4,  12},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		// The two arrays run side by side: counts[i] is what levels[i] must give, so their order
		// has to match.
		const int levels[] = {1, 7, 20};
		const int counts[] = {c.count_at_1, c.count_at_7, c.count_at_20};
		for (int i = 0; i < 3; i++) {
			// The level goes before the cap in the call, while the columns above end with the cap.
			// All five are ints, so a swap would compile without a word.
			SpellDice dice = dice_at_level(c.count, c.sides, c.levels_per_step, levels[i], c.cap);
			EXPECT_EQ(dice.count, counts[i]) << "at level " << levels[i];
			// The level changes how many dice are rolled, not their size.
			EXPECT_EQ(dice.sides, c.sides);
		}
	}
}

}
