// A spell cast into the fight: the effect every duration form of both tables
// leaves at caster levels 1, 7 and 20, the dice per level with their caps, the
// slot spent and refused, the player's log line, "Half" and the undo of a cast,
// on the real widgets.
#include <gtest/gtest.h>

#include "app/app.h"
#include "encounter/cast.h"
#include "encounter/encounter.h"
#include "log/session_log.h"
#include "roster/character_record.h"
#include "spells/caster_level.h"
#include "spells/spell_tables.h"
#include "support/files.h"
#include "support/program.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Fills in just the fields these tests turn on: the name, both hit point fields, the initiative
// and the level. Spell rows and every other field keep what they held, so the program has to be
// reset before this is called.
void make_combatant(int record, const char *name, int32_t hits_max, int32_t initiative, int level)
{
	// Cleared first, then copied to one byte short of the field, so the name ends in a zero byte
	// however long it is.
	memset(roster[record].name, 0, sizeof roster[record].name);
	strncpy(roster[record].name, name, sizeof roster[record].name - 1);
	roster[record].hits_max = hits_max;
	roster[record].hits_cur = hits_max;
	roster[record].initiative = initiative;
	roster[record].level = (uint8_t)level;
}

// Puts a spell on a sheet at a chosen row. The slots left are got less used: got 2 and used 1
// leave one more cast. The row's own spell level is not set.
void give_spell(int record, int row, const char *name, int got, int used)
{
	SpellRow &spell = roster[record].spells[row];
	memset(spell.name, 0, sizeof spell.name);
	strncpy(spell.name, name, sizeof spell.name - 1);
	spell.got = (uint8_t)got;
	spell.used = (uint8_t)used;
}

// A base of 0 and 1 "rd" per level: a level 7 caster holds for 0 + 1 * 7 = 7 rounds.
const CastSpell hold_person = {"Hold Person", 0, 1, "rd", "Medium", "1 humanoid (Medium or smaller) is paralyzed"};
const CastSpell fireball = {"Fireball", 0, 0, "Inst.", "Long", "1d6 damage per lvl, 20 ft. radius."};

// The effects on a combatant as its line shows them.
std::string on(int combatant)
{
	return effects_text(combatant);
}

// Two players, records 0 and 1, both of level 7, and three monsters, records 10 to 12, stand in a
// rolled fight before each test.
class Cast : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The widgets are built once and shared by the tests, so the reset must come after it and
		// before any combatant is made. The fixed seed repeats the same dice on each run.
		build_program_once();
		empty_directory(program_directory());
		reset_program();
		seed_dice(2027);
		make_combatant(0, "Ilse", 40, 9, 7);
		make_combatant(1, "Mago", 25, 5, 7);
		make_combatant(10, "Goblin", 7, 1, 1);
		make_combatant(11, "Orc", 9, 0, 1);
		make_combatant(12, "Ogre", 29, -3, 4);
		gather_combatants();
		// 30 - c gives 30, 29, 20, 19 and 18: no ties, and falling with the record number. The
		// tests count on this order, as Ilse, record 0, must have the first turn.
		for (int c : {0, 1, 10, 11, 12})
			set_initiative_result(c, 30 - c);
		roll_initiative();
		gather_combatants();
	}

	void TearDown() override
	{
		empty_directory(program_directory());
	}
};

using Form = std::tuple<int, int, std::string>;

// Every duration form of both tables, cast at levels 1, 7 and 20: a timed one
// leaves an effect of its rounds, concentration and permanent one without a
// count, instantaneous none, a discharge or special one without an end.
TEST_F(Cast, EveryDurationFormOfBothTablesLeavesItsEffectAtLevels1_7_20)
{
	// The set folds rows that share a form into one, so each is cast just three times. Both tables
	// end at a row with a null name.
	std::set<Form> forms;
	for (const DivineSpell *row = divine_spells; row->name; row++)
		forms.insert({row->duration_base, row->duration_per_level, row->duration_unit});
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		forms.insert({row->duration_base, row->duration_per_level, row->duration_unit});
	// A new form in either table fails here until the count is raised, which is the moment to see
	// what effect it leaves.
	ASSERT_EQ(forms.size(), 33u);
	int kinds_seen[6] = {};
	for (const Form &form : forms) {
		for (int level : {1, 7, 20}) {
			SCOPED_TRACE(std::to_string(std::get<0>(form)) + " " + std::to_string(std::get<1>(form)) + " " +
				std::get<2>(form) + " at " + std::to_string(level));
			// cast_spell takes no level: it reads the caster's from the roster, so the level has
			// to be written there before the cast.
			roster[0].level = (uint8_t)level;
			// Without this the effects of earlier casts would stay, and effects[0] would not be
			// the one just placed.
			effect_count = 0;
			// "Test" is on no sheet, so no slot can run out, and "Close" keeps the effect on the
			// target, where "Personal" would move it to the caster. The unit's pointer stays good
			// because the form lives in the set.
			CastSpell spell = {"Test", std::get<0>(form), std::get<1>(form), std::get<2>(form).c_str(), "Close", ""};
			ASSERT_EQ(cast_spell(spell, 0, {10}, false), CAST_DONE);
			// The expected rounds come from the same function the caster level tests pin with
			// numbers; what is checked here is how its result becomes an effect.
			SpellDuration duration = duration_at_level(spell.duration_base, spell.duration_per_level,
				spell.duration_unit, level);
			kinds_seen[duration.kind]++;
			if (duration.kind == DURATION_INSTANTANEOUS) {
				EXPECT_EQ(effect_count, 0);
				continue;
			}
			ASSERT_EQ(effect_count, 1);
			EXPECT_EQ(effects[0].target, 10);
			EXPECT_EQ(effects[0].timer, 0) << "counted on the caster's turn";
			// Indexed by the duration's kind, so the entries must keep the order of that
			// enumeration. The -1 is the instantaneous one's place and is not reached, since that
			// kind has left the loop body above.
			const int lengths[] = {EFFECT_ROUNDS, -1, EFFECT_CONCENTRATION, EFFECT_PERMANENT, EFFECT_NONE, EFFECT_NONE};
			EXPECT_EQ(effects[0].length, lengths[duration.kind]);
			EXPECT_EQ(effects[0].rounds_left, duration.kind == DURATION_TIMED ? duration.rounds : 0);
		}
	}
	// Guards against a loop that passes because a kind never came up. Discharge and special
	// durations are not asked for here.
	EXPECT_GT(kinds_seen[DURATION_TIMED], 0);
	EXPECT_GT(kinds_seen[DURATION_CONCENTRATION], 0);
	EXPECT_GT(kinds_seen[DURATION_PERMANENT], 0);
	EXPECT_GT(kinds_seen[DURATION_INSTANTANEOUS], 0);
}

// A minute counts 10 rounds and an hour 600: 7 minutes show as 70, 20 hours as 20 * 600 = 12000.
TEST_F(Cast, TheLinesShowRoundsMinutesHoursAsRoundsAndConcentrationWithoutACount)
{
	const struct {
		CastSpell spell;
		int level;
		const char *shown;
	} cases[] = {
		// spell                                              level  shown
		{{"Hold Person", 0, 1, "rd", "Medium", ""},           7,     "Hold Person 7"},
		{{"Bless", 0, 1, "min", "50 ft.", ""},                7,     "Bless 70"},
		{{"Magic Vestment", 0, 1, "hr", "Touch", ""},          20,    "Magic Vestment 12000"},
		{{"Bless", 0, 1, "min", "50 ft.", ""},                1,     "Bless 10"},
		{{"Detect Evil", 0, 0, "Conc", "60 ft.", ""},         7,     "Detect Evil"},
	};
	for (const auto &c : cases) {
		// Each case starts without effects, or the line would list the earlier spells too.
		effect_count = 0;
		roster[0].level = (uint8_t)c.level;
		ASSERT_EQ(cast_spell(c.spell, 0, {11}, false), CAST_DONE);
		EXPECT_EQ(on(11), c.shown);
	}
}

TEST_F(Cast, HoldPersonByALevel7ClericEndsAtTheClericsTurn7RoundsLater)
{
	ASSERT_EQ(turn_record, 0);
	int round = encounter_round;
	ASSERT_EQ(cast_spell(hold_person, 0, {10, 11}, false), CAST_DONE);
	EXPECT_EQ(on(10), "Hold Person 7");
	EXPECT_EQ(on(11), "Hold Person 7");
	EXPECT_NE(cast_text.find("ends at Ilse's turn in round " + std::to_string(round + 7)), std::string::npos)
		<< cast_text;
	// Walks the fight turn by turn. The way out is tested first, because at Ilse's turn in round +
	// 7 the effect is already gone; any other turn in that round fails the assertion, so a missed
	// end cannot loop on.
	for (;;) {
		next_turn();
		if (turn_record == 0 && encounter_round == round + 7)
			break;
		ASSERT_LT(encounter_round, round + 7);
		// Ilse opens each round and the effect counts down on her turn, so the number falls
		// together with the round: two rounds on, all five turns show 7 - 2 = 5.
		int counted = encounter_round - round;
		EXPECT_EQ(on(10), "Hold Person " + std::to_string(7 - counted)) << "round " << encounter_round;
	}
	EXPECT_NE(std::find(effects_ended.begin(), effects_ended.end(), "Hold Person ends on Goblin"), effects_ended.end());
	EXPECT_EQ(on(10), "");
	EXPECT_EQ(on(11), "");
}

// The two targets handed in are passed over for the caster, record 1: 7 minutes, 70 rounds.
TEST_F(Cast, PersonalIsOnTheCasterAlone)
{
	CastSpell shield = {"Shield", 0, 1, "min", "Personal", ""};
	ASSERT_EQ(cast_spell(shield, 1, {10, 11}, false), CAST_DONE);
	EXPECT_EQ(on(1), "Shield 70");
	EXPECT_EQ(on(10), "");
}

// Steps of two levels round down but give at least one die: 7 / 2 = 3, and level 1 still rolls
// 1d6. The cap comes last, so 20 / 2 = 10 dice become 5d6. Texts whose dice are not damage growing
// by level give an empty string.
TEST_F(Cast, DamageDicePerLevelWithTheirCaps)
{
	const struct {
		const char *effect;
		int level;
		const char *dice;
	} cases[] = {
		// effect                                                       level  dice
		{"1d6 damage per lvl, 20 ft. radius.",                          7,     "7d6"},
		{"1d6 damage per lvl, 20 ft. radius.",                          1,     "1d6"},
		{"1d6 damage per lvl (max 10d6).",                              20,    "10d6"},
		{"1d6 damage per lvl (max 10d6).",                              7,     "7d6"},
		{"10-ft. burst: 1d4 fire damage per lvl (max 5d4); flammables", 7,     "5d4"},
		{"1d6 per two levels to undead (max 5d6)",                      7,     "3d6"},
		{"1d6 per two levels to undead (max 5d6)",                      1,     "1d6"},
		{"1d6 per two levels to undead (max 5d6)",                      20,    "5d6"},
		{"Ray: 1d6 per 2 lvls (max 10d6)",                              20,    "10d6"},
		{"1d8 damage per lvl (max 25d8).",                              20,    "20d8"},
		{"1d6 electricity per lvl (max 20d6) to primary target",        20,    "20d6"},
		{"2d6 +1 per lvl (max +20) to pass",                            7,     ""},
		{"Slays 1d4 HD per lvl (max 20d4) of living creatures",         7,     ""},
		{"1d8 per 5' moved",                                            7,     ""},
		{"1 humanoid (Medium or smaller) is paralyzed",                 7,     ""},
	};
	for (const auto &c : cases)
		EXPECT_EQ(damage_dice_at_level(c.effect, c.level), c.dice) << c.effect << " at " << c.level;
	ASSERT_EQ(cast_spell(fireball, 1, {10, 11, 12}, false), CAST_DONE);
	EXPECT_EQ(cast_dice, "7d6");
	EXPECT_EQ(effect_count, 0) << "an instantaneous spell leaves no effect";
}

TEST_F(Cast, ASlotIsSpentAndWithNoneLeftRefusedUnlessCastAnyway)
{
	// Row 4, so the slot has to be found by the spell's name. One cast is left of two.
	give_spell(0, 4, "Hold Person", 2, 1);
	ASSERT_EQ(cast_spell(hold_person, 0, {10}, false), CAST_DONE);
	EXPECT_EQ(roster[0].spells[4].used, 2);
	// Kept to show that the refused cast adds no undo step, besides changing no count and no
	// effect.
	int steps = undo_steps();
	EXPECT_EQ(cast_spell(hold_person, 0, {11}, false), CAST_NO_SLOT);
	EXPECT_EQ(cast_text, "Ilse has no Hold Person left: cast again to cast anyway");
	EXPECT_EQ(roster[0].spells[4].used, 2);
	EXPECT_EQ(on(11), "");
	EXPECT_EQ(undo_steps(), steps);
	// The last argument casts without a slot, and the count still rises, to 3 used of 2 got.
	ASSERT_EQ(cast_spell(hold_person, 0, {11}, true), CAST_DONE);
	EXPECT_EQ(roster[0].spells[4].used, 3);
	EXPECT_EQ(on(11), "Hold Person 7");
	// A copy or a spell the sheet does not list spends nothing.
	ASSERT_EQ(cast_spell(fireball, 0, {}, false), CAST_DONE);
	EXPECT_EQ(roster[0].spells[4].used, 3);
}

TEST_F(Cast, APlayersLogGetsOneLineAndTheUndoTakesTheWholeCastBack)
{
	give_spell(0, 2, "Hold Person", 3, 0);
	std::string before_effects = on(10);
	ASSERT_EQ(cast_spell(hold_person, 0, {10, 11}, false), CAST_DONE);
	EXPECT_TRUE(log_has_unsaved_lines(0));
	EXPECT_EQ(cast_log_line("Hold Person", {10, 11}, "7 rds"), "Cast: Hold Person on Goblin, Orc (7 rds)");
	EXPECT_EQ(roster[0].spells[2].used, 1);
	EXPECT_EQ(on(10), "Hold Person 7");
	// One step back has to return the slot, both effects and the log line together.
	ASSERT_TRUE(undo_change());
	EXPECT_EQ(roster[0].spells[2].used, 0);
	EXPECT_EQ(on(10), before_effects);
	EXPECT_EQ(on(11), "");
	EXPECT_FALSE(log_has_unsaved_lines(0)) << "the cast's line is taken back";
	EXPECT_FALSE(take_back_log_line(0, "Cast: Hold Person on Goblin, Orc (7 rds)"));
	// A monster casting leaves no log line.
	ASSERT_EQ(cast_spell(hold_person, 12, {0}, false), CAST_DONE);
	// Ilse is the target here, and being cast upon writes nothing in her log either.
	EXPECT_FALSE(log_has_unsaved_lines(0));
}

// What comes back is the roll less its rounded-down half: 25 - 12 = 13, and 1 - 0 = 1. A negative
// roll gives back 0, so a save never costs hit points.
TEST_F(Cast, ASavedTargetGetsBackHalfRoundedDown)
{
	const struct {
		int64_t rolled, back;
	} cases[] = {
		// rolled  back
		{25,      13},
		{24,      12},
		{1,       1},
		{0,       0},
		{-6,      0},
	};
	for (const auto &c : cases)
		EXPECT_EQ(saved_half_back(c.rolled), c.back) << c.rolled;
	// The Ogre drops from 29 to 4; the 13 given back make 17, the same as 29 - 12.
	apply_damage(12, 25);
	ASSERT_EQ(roster[12].hits_cur, 4);
	int steps = undo_steps();
	halve_damage_for_save({12}, 25);
	EXPECT_EQ(roster[12].hits_cur, 29 - 12) << "25 halved is 12, rounded down";
	EXPECT_EQ(undo_steps(), steps + 1);
	ASSERT_TRUE(undo_change());
	EXPECT_EQ(roster[12].hits_cur, 4);
}

} // namespace
