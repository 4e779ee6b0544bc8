// The fight's own list, copies and groups, effects that count down, temporary
// hit points and subdual damage, the party's steps, and the fight file with its
// round trip and hostile files, on the real widgets and real files.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/unsaved_marks.h"
#include "encounter/encounter.h"
#include "encounter/encounter_actions.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "encounter/fight_file.h"
#include "encounter/fight_row.h"
#include "encounter/fight_row_actions.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "log/unsaved_work.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/files.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Makes a record a combatant: named, with hit points, a level and an initiative.
void make_combatant(int record, const char *name, int32_t hits_max, int32_t initiative = 0, int level = 1)
{
	// The whole field is cleared and at most its size less one byte is copied, so the last byte
	// stays zero and a longer name is cut, still ended.
	memset(roster[record].name, 0, sizeof roster[record].name);
	strncpy(roster[record].name, name, sizeof roster[record].name - 1);
	roster[record].hits_max = hits_max;
	// The record starts unhurt. A test that wants it wounded sets hits_cur afterwards, since a
	// second call here would heal it again.
	roster[record].hits_cur = hits_max;
	roster[record].initiative = initiative;
	roster[record].level = (uint8_t)level;
}

// The names of the fight's list in turn order.
std::vector<std::string> listed()
{
	// The list is gathered again before it is read, so a test may change records or copies and ask
	// for the names at once. This also renews turn_order and combatant_count for whatever the test
	// reads next.
	gather_combatants();
	std::vector<std::string> names;
	for (int i = 0; i < combatant_count; i++)
		names.push_back(combatant_name(turn_order[i]));
	return names;
}

// The combatant of a name on the list, -1 when none has it.
int named(const std::string &name)
{
	gather_combatants();
	for (int i = 0; i < combatant_count; i++)
		if (combatant_name(turn_order[i]) == name)
			return turn_order[i];
	// Record 0 is a combatant like the others, so "not found" has to be -1. Tests compare with it
	// to prove that someone has left the list.
	return -1;
}

// The list line of a combatant, 0 when it is not on the list.
int line_of_combatant(int combatant)
{
	// Unlike listed and named, this reads turn_order as it stands and gathers nothing, so the
	// answer fits the list as it was last gathered.
	for (int i = 0; i < combatant_count; i++)
		if (turn_order[i] == combatant)
			return i + 1;
	return 0;
}

// The lines of text in order, split at newlines (the last one's end dropped).
std::vector<std::string> lines_of(const std::string &text)
{
	// Empty lines inside the text are kept: "a\n\nb\n" gives "a", "" and "b". An empty text gives
	// no lines at all, so a load that reports nothing counts as 0 messages.
	std::vector<std::string> lines;
	size_t at = 0;
	while (at < text.size()) {
		size_t end = text.find('\n', at);
		if (end == std::string::npos)
			end = text.size();
		lines.push_back(text.substr(at, end - at));
		// Without a closing newline this steps to one past the size, which the loop's "less than"
		// test still ends on.
		at = end + 1;
	}
	return lines;
}

class Fight : public ::testing::Test {
protected:
	void SetUp() override
	{
		build_program_once();
		// The tests save under the same name, test.fgt, so a file left by an earlier one must be
		// gone before this one starts.
		empty_directory(program_directory());
		reset_program();
		// A fixed seed makes the rolls repeat from run to run, so expectations about rolled
		// results hold each time and a failure can be reproduced.
		seed_dice(2024);
		main_tabs->value(actions_page);
		make_combatant(0, "Aria", 30, 3, 5);
		make_combatant(1, "Kor", 40, 1, 4);
		make_combatant(10, "Goblin", 7, 1);
		make_combatant(11, "Ogre", 29, -1);
		// The records above were written straight into the roster, so the list has to be gathered
		// and the page drawn before a test uses either of them.
		gather_combatants();
		show_encounter();
	}

	void TearDown() override
	{
		// The group test turns the trace on; it must not stay on and print into the output that a
		// later test captures.
		debug_flag = 0;
		empty_directory(program_directory());
	}
};

TEST_F(Fight, CopiesHaveTheirOwnHitPointsAndTheRecordNeverChanges)
{
	// The record is wounded, at 3 of 7, so that a copy starting at the maximum can be told from
	// one that took over the record's current hit points.
	roster[10].hits_cur = 3;
	// Takes the wounded roster as the saved state. The check of MONSTER_FILE further down then
	// reports a change only if the damage to the copies reached the record.
	remember_roster_as_saved();
	ASSERT_TRUE(add_to_fight(10, 4, true));
	EXPECT_EQ(listed(), (std::vector<std::string>{"Aria", "Kor", "Goblin 1", "Goblin 2", "Goblin 3", "Goblin 4", "Ogre"}))
		<< "the copies take the record's place, by the record's initiative";
	for (int n = 1; n <= 4; n++)
		EXPECT_EQ(hits_of(named("Goblin " + std::to_string(n))), 7) << "each starts at the maximum";
	// From 7 each, 5 damage leaves Goblin 2 at 2 and 20 damage leaves Goblin 3 at -13, while
	// Goblins 1 and 4 keep their 7.
	apply_damage(named("Goblin 2"), 5);
	apply_damage(named("Goblin 3"), 20);
	EXPECT_EQ(hits_of(named("Goblin 1")), 7);
	EXPECT_EQ(hits_of(named("Goblin 2")), 2);
	EXPECT_EQ(hits_of(named("Goblin 3")), -13);
	EXPECT_EQ(hit_state(named("Goblin 3")), DEAD);
	EXPECT_EQ(hits_of(named("Goblin 4")), 7);
	EXPECT_EQ(roster[10].hits_cur, 3) << "the record is not touched";
	EXPECT_FALSE(roster_file_unsaved(MONSTER_FILE));
	clear_dead();
	EXPECT_EQ(named("Goblin 3"), -1) << "the dead off the list";
	// Goblin 3's number is free by now but is not given out again: the numbering goes on from the
	// highest, so the two new ones are 5 and 6.
	ASSERT_TRUE(add_to_fight(10, 2, false));
	EXPECT_NE(named("Goblin 5"), -1) << "more copies count on";
	EXPECT_NE(named("Goblin 6"), -1);
	remove_from_fight(named("Goblin 1"));
	EXPECT_EQ(named("Goblin 1"), -1);
	// A player is taken off by record number and can come back the same way. Adding one who is
	// still on the list is refused, as Aria's case shows.
	remove_from_fight(1);
	EXPECT_EQ(named("Kor"), -1) << "a player off the list";
	EXPECT_FALSE(add_to_fight(0, 1, false)) << "Aria is on it already";
	EXPECT_TRUE(add_to_fight(1, 1, false));
	EXPECT_NE(named("Kor"), -1) << "and back";
	start_new_fight();
	EXPECT_EQ(listed(), (std::vector<std::string>{"Aria", "Kor", "Goblin", "Ogre"})) << "a new fight: every record again";
}

TEST_F(Fight, FortyCombatantsAndNoCopyPastTheRoom)
{
	// Players 2 and up join Aria and Kor, which makes ten. Copies replace their record on the
	// list, so the goblin and rat records do not count beside their fifteen copies each.
	for (int p = 2; p < PLAYER_COUNT; p++)
		make_combatant(p, ("P" + std::to_string(p)).c_str(), 10);
	make_combatant(12, "Rat", 2);
	ASSERT_TRUE(add_to_fight(10, 15, true));
	ASSERT_TRUE(add_to_fight(12, 15, false));
	EXPECT_EQ(listed().size(), 10u + 1 + 15 + 15) << "ten players, the ogre, thirty copies";
	// Ten ogre copies bring the copies to 15 + 15 + 10 = 40, the most there is room for. The ogre
	// record leaves the list as they come, so it grows from 41 to 50.
	ASSERT_TRUE(add_to_fight(11, 10, false));
	EXPECT_EQ(listed().size(), 50u);
	EXPECT_FALSE(add_to_fight(10, 1, true)) << "all forty copies are taken";
	EXPECT_EQ(listed().size(), 50u);
	roll_initiative();
	// Sixty steps through fifty combatants pass the end of the list once and not twice, hence
	// round 2.
	for (int i = 0; i < 60; i++)
		next_turn();
	EXPECT_EQ(encounter_round, 2);
}

struct GroupCase {
	const char *what;
	bool grouped;
	int typed_for;      // the copy a result is typed for before "Roll" (0 for none)
	int rolls;          // the initiative rolls "Roll" makes for the goblins
	bool one_result;    // all four share one result
};

// Each case starts a new fight with four goblins, rolls, and then checks two things: how many
// rolls were made for them and whether they share one result. A result typed beforehand is kept by
// the roll, so it saves one roll for a single goblin and the only roll for a group.
TEST_F(Fight, AGroupSharesOneResultAndActsTogether)
{
	const GroupCase cases[] = {
		// what                                grouped  typed for  rolls  one result
		{"a group: one roll",                  true,    0,         1,     true},
		{"each its own: four rolls",           false,   0,         4,     false},
		{"a result typed for one of a group",  true,    2,         0,     true},
		{"a result typed for one of four",     false,   2,         3,     false},
	};
	for (const GroupCase &c : cases) {
		SCOPED_TRACE(c.what);
		start_new_fight();
		ASSERT_TRUE(add_to_fight(10, 4, c.grouped));
		// -30 is far from anything the goblins could roll, so in the ungrouped case no rolled
		// result can match the typed one by chance.
		if (c.typed_for)
			set_initiative_result(named("Goblin " + std::to_string(c.typed_for)), -30);
		// The rolls can be counted only from the trace, so it is on just for the roll, with
		// standard output captured around it.
		debug_flag = 1;
		testing::internal::CaptureStdout();
		roll_initiative();
		std::string trace_text = testing::internal::GetCapturedStdout();
		debug_flag = 0;
		// A roll is counted when a line begins with "eROL: ", the goblin's combatant number and a
		// space. The space ends the number, so that combatant 2 would not also match 20.
		int rolls = 0;
		for (const std::string &line : lines_of(trace_text))
			for (int n = 1; n <= 4; n++)
				rolls += line.rfind("eROL: " + std::to_string(named("Goblin " + std::to_string(n))) + " ", 0) == 0;
		EXPECT_EQ(rolls, c.rolls);
		std::vector<int32_t> results;
		for (int n = 1; n <= 4; n++)
			results.push_back(initiative_results[named("Goblin " + std::to_string(n))]);
		bool one = std::count(results.begin(), results.end(), results[0]) == 4;
		EXPECT_EQ(one, c.one_result);
		// What follows is about groups alone: acting side by side, a typed result that reaches all
		// four, and a fifth goblin that takes over the group's 50.
		if (!c.grouped)
			continue;
		std::vector<std::string> names = listed();
		auto first = std::find(names.begin(), names.end(), "Goblin 1");
		ASSERT_LE(first + 4, names.end());
		EXPECT_EQ(std::vector<std::string>(first, first + 4),
			(std::vector<std::string>{"Goblin 1", "Goblin 2", "Goblin 3", "Goblin 4"})) << "the group acts together";
		set_initiative_result(named("Goblin 3"), 50);
		for (int n = 1; n <= 4; n++)
			EXPECT_EQ(initiative_results[named("Goblin " + std::to_string(n))], 50) << "a typed result for the group";
		ASSERT_TRUE(add_to_fight(10, 1, true));
		EXPECT_EQ(initiative_results[named("Goblin 5")], 50) << "a latecomer joins the group's result";
	}
}

// One step of the fight and the effects after it.
struct EffectStep {
	const char *what;
	// Run once, on the state that the rows before it left. The other members are what must hold
	// right after it.
	std::function<void()> step;
	int round;
	const char *turn;
	const char *held_on_goblin;   // effects_text of each
	const char *on_kor;
	const char *on_ogre;
	// The endings of this step alone. The row after an ending expects it gone again, so the list
	// has to start afresh with each turn.
	std::vector<std::string> ended;
};

// A count goes down at the start of its timer's turn, and not in the round in which the effect was
// placed. Aria's hold of 3 from round 1 therefore reads 2 in round 2, 1 in round 3 and ends at her
// turn in round 4.
TEST_F(Fight, EffectsCountDownAtTheirTimersTurnsAndEndThere)
{
	ASSERT_TRUE(add_to_fight(10, 1, true));
	int aria = 0, kor = 1, goblin = named("Goblin 1"), ogre = 11;
	// Typed results fix the order as Aria, Kor, Goblin 1, Ogre without any roll, so each row below
	// can name whose turn comes next.
	set_initiative_result(aria, 20);
	set_initiative_result(kor, 15);
	set_initiative_result(goblin, 10);
	set_initiative_result(ogre, 5);
	next_turn();
	ASSERT_EQ(turn_record, aria);
	// The rows are one continuous fight and cannot be reordered. An effect given -1 is timed on
	// its bearer: Kor counts his own Bless. His delay and later act in round 2 must not count it
	// twice, and the ogre, left out in round 2, keeps its stun at 1 until its turn in round 3. The
	// last row takes 8 steps through 4 combatants, two full rounds, from round 4 to round 6.
	const EffectStep steps[] = {
		// what                                      step                                                        round turn      goblin      kor            ogre          ended
		{"Aria holds the goblin for 3, on her turn", [&] { add_effect(goblin, "Held", EFFECT_ROUNDS, 3, aria);
			add_effect(ogre, "stunned", EFFECT_ROUNDS, 1, -1); add_effect(kor, "Bless +1", EFFECT_ROUNDS, 2, -1);
			add_effect(kor, "prone", EFFECT_NONE, 0, -1); },                                                          1, "Aria",    "held 3",   "Bless +1 2, prone", "stunned 1", {}},
		{"Kor: placed this round, not counted",     [] { next_turn(); },                                         1, "Kor",     "held 3",   "Bless +1 2, prone", "stunned 1", {}},
		{"the goblin: timed on Aria",               [] { next_turn(); },                                         1, "Goblin 1", "held 3",  "Bless +1 2, prone", "stunned 1", {}},
		{"the ogre: stunned for its turn",          [] { next_turn(); },                                         1, "Ogre",    "held 3",   "Bless +1 2, prone", "stunned 1", {}},
		{"round 2: Aria counts the hold",           [] { next_turn(); },                                         2, "Aria",    "held 2",   "Bless +1 2, prone", "stunned 1", {}},
		{"Kor counts his Bless",                    [] { next_turn(); },                                         2, "Kor",     "held 2",   "Bless +1 1, prone", "stunned 1", {}},
		{"Kor delays",                              [] { wait_turn(DELAYING); },                                 2, "Goblin 1", "held 2",  "Bless +1 1, prone", "stunned 1", {}},
		{"the ogre left out: its count waits",      [&] { set_left_out(ogre, true); },                           2, "Goblin 1", "held 2",  "Bless +1 1, prone", "stunned 1", {}},
		{"Kor acts now: no second count",           [&] { act_now(kor, false); },                                2, "Kor",     "held 2",   "Bless +1 1, prone", "stunned 1", {}},
		{"round 3: Aria counts again",              [] { next_turn(); },                                         3, "Aria",    "held 1",   "Bless +1 1, prone", "stunned 1", {}},
		{"the goblin, whom Kor now follows",        [] { next_turn(); },                                         3, "Goblin 1", "held 1",  "Bless +1 1, prone", "stunned 1", {}},
		{"the ogre back; Kor's Bless ends at his turn", [&] { set_left_out(ogre, false); next_turn(); },         3, "Kor",     "held 1",   "prone",       "stunned 1",  {"Bless +1 ends on Kor"}},
		{"the ogre's stun ends at its turn",        [] { next_turn(); },                                         3, "Ogre",    "held 1",   "prone",       "",           {"stunned ends on Ogre"}},
		{"round 4: the hold ends at Aria's turn",   [] { next_turn(); },                                         4, "Aria",    "",         "prone",       "",           {"held ends on Goblin 1"}},
		{"no end: prone stays",                     [] { for (int i = 0; i < 8; i++) next_turn(); },             6, "Aria",    "",         "prone",       "",           {}},
	};
	for (const EffectStep &s : steps) {
		s.step();
		EXPECT_EQ(encounter_round, s.round) << s.what;
		// A turn_record of -1 means that nobody has the turn. It is turned into an empty name here
		// and not passed to combatant_name.
		EXPECT_EQ(turn_record == -1 ? "" : combatant_name(turn_record), s.turn) << s.what;
		EXPECT_EQ(effects_text(goblin), s.held_on_goblin) << s.what;
		EXPECT_EQ(effects_text(kor), s.on_kor) << s.what;
		EXPECT_EQ(effects_text(ogre), s.on_ogre) << s.what;
		EXPECT_EQ(effects_ended, s.ended) << s.what;
	}
	// Prone was placed without a count, so no number of turns ends it; it has to be ended by hand.
	end_effects(kor);
	EXPECT_EQ(effects_text(kor), "");
}

TEST_F(Fight, ThePageSaysWhichEffectEndedAtThatTurn)
{
	next_encounter_turn();
	// Selecting a line from code does not run the browser's callback, so the test runs it itself,
	// as a click would. The same holds for the inputs and buttons set below.
	combatant_browser->select(1);
	combatant_browser->do_callback();
	run_encounter_action(FIGHT_ROW_ACTION);
	EXPECT_TRUE(fight_row->visible());
	EXPECT_FALSE(encounter_damage_input->visible());
	effect_input->value("Entangled");
	effect_rounds_input->value("1");
	// With the caster button on, the effect is timed on whoever has the turn. That is Aria, who is
	// also the one picked, so it ends at her own next turn.
	caster_button->value(1);
	effect_input->do_callback();
	EXPECT_EQ(effects_text(turn_order[0]), "entangled 1");
	EXPECT_NE(std::string(combatant_browser->text(1)).find("entangled 1"), std::string::npos);
	// A refused entry must change nothing: the rounds input takes the refused colour, and the line
	// keeps "entangled 1" without "held" beside it.
	effect_rounds_input->value("x");
	effect_input->value("held");
	effect_input->do_callback();
	EXPECT_EQ(effect_rounds_input->color(), REFUSED_COLOR) << "rounds that are no number are refused";
	EXPECT_EQ(effects_text(turn_order[0]), "entangled 1");
	// One step per combatant is exactly one round and brings the turn back to Aria in round 2,
	// where her 1 round runs out.
	for (int i = 0; i < combatant_count; i++)
		next_encounter_turn();
	EXPECT_EQ(encounter_round, 2);
	EXPECT_NE(std::string(round_box->label()).find("entangled ends on Aria"), std::string::npos) << round_box->label();
	EXPECT_EQ(effects_text(turn_order[0]), "");
	fight_row_back_button->do_callback();
	EXPECT_TRUE(encounter_damage_input->visible());
}

// A combatant's hit points and extras, a step, and what it leaves.
struct HitCase {
	const char *what;
	int32_t hits, temp, subdual;
	char kind;           // 'd' damage, 's' subdual, 't' temporary hit points
	// Negative amounts heal, for 'd' and 's' alike. For 't' the amount is the new total and not an
	// addition, so 0 takes the temporary points away.
	int64_t amount;
	int32_t hits_after, temp_after, subdual_after;
	HitState state;
};

TEST_F(Fight, TemporaryHitPointsGoFirstAndSubdualDamageStaggersThenKnocksOut)
{
	// Damage of 8 on 10 hit points with 5 temporary takes the 5 first and then 3, leaving 7.
	// Subdual damage is compared with the hit points alone: 10 against 10 + 5 temporary already
	// staggers. That comparison matters only above 0 hit points; at 0 or below, disabled and dying
	// come first. Healing takes the same amount off the subdual damage, even at Kor's maximum of
	// 40, where the hit points cannot rise.
	const HitCase cases[] = {
		// what                                 hits temp sub  kind amount  hits' temp' sub'  state
		{"temporary points take a damage",      10,  5,   0,   'd', 3,      10,   2,    0,    HEALTHY},
		{"all of them, to the last",            10,  5,   0,   'd', 5,      10,   0,    0,    HEALTHY},
		{"then the hit points",                 10,  5,   0,   'd', 8,      7,    0,    0,    HEALTHY},
		{"healing leaves them",                 7,   5,   0,   'd', -2,     9,    5,    0,    HEALTHY},
		{"given",                               10,  0,   0,   't', 6,      10,   6,    0,    HEALTHY},
		{"taken away",                          10,  6,   0,   't', 0,      10,   0,    0,    HEALTHY},
		{"subdual below the hit points",        10,  0,   0,   's', 9,      10,   0,    9,    HEALTHY},
		{"equal: staggered",                    10,  0,   9,   's', 1,      10,   0,    10,   STAGGERED},
		{"above: unconscious",                  10,  0,   10,  's', 1,      10,   0,    11,   UNCONSCIOUS},
		{"temporary points do not take subdual", 10, 5,   0,   's', 10,     10,   5,    10,   STAGGERED},
		{"a damage down to the subdual",        12,  0,   10,  'd', 2,      10,   0,    10,   STAGGERED},
		{"and below it",                        12,  0,   10,  'd', 3,      9,    0,    10,   UNCONSCIOUS},
		{"healing heals as much subdual",       8,   0,   6,   'd', -4,     12,   0,    2,    HEALTHY},
		{"healing at the maximum heals subdual", 40, 0,   6,   'd', -4,     40,   0,    2,    HEALTHY},
		{"subdual healed, never below 0",       10,  0,   3,   's', -5,     10,   0,    0,    HEALTHY},
		{"0 hit points: disabled all the same", 0,   0,   5,   's', 1,      0,    0,    6,    DISABLED},
		{"dying before unconscious",            -1,  0,   5,   's', 1,      -1,   0,    6,    DYING},
	};
	for (const HitCase &c : cases) {
		// All three values are set outright, so no case depends on the one before. Kor is a
		// player, so his hit points are those of roster record 1 itself.
		roster[1].hits_cur = c.hits;
		temp_hits[1] = c.temp;
		subdual_damage[1] = c.subdual;
		if (c.kind == 'd')
			apply_damage(1, c.amount);
		else if (c.kind == 's')
			apply_subdual(1, c.amount);
		else
			set_temp_hits(1, c.amount);
		EXPECT_EQ(roster[1].hits_cur, c.hits_after) << c.what;
		EXPECT_EQ(temp_hits[1], c.temp_after) << c.what;
		EXPECT_EQ(subdual_damage[1], c.subdual_after) << c.what;
		EXPECT_EQ(hit_state(1), c.state) << c.what;
	}
}

TEST_F(Fight, DamTakesTemporaryHitPointsAndSubdualAndTheLineShowsThem)
{
	combatant_browser->select(2);
	combatant_browser->do_callback();
	int kor = picked_combatant;
	encounter_damage_input->value("t8");
	encounter_damage_input->do_callback();
	EXPECT_EQ(temp_hits[kor], 8);
	// 1d4+40 gives 41 to 44, above Kor's 40 hit points whatever the die shows, so he is
	// unconscious for sure. The "s" at the end makes it subdual damage, which leaves his 8
	// temporary points alone.
	encounter_damage_input->value("1d4+40s");
	encounter_damage_input->do_callback();
	EXPECT_GE(subdual_damage[kor], 41);
	EXPECT_EQ(hit_state(kor), UNCONSCIOUS);
	std::string line = combatant_browser->text(line_of_combatant(kor));
	EXPECT_NE(line.find("40+8/40"), std::string::npos) << line;
	EXPECT_NE(line.find("unconscious subdual " + std::to_string(subdual_damage[kor])), std::string::npos) << line;
	// Marks without an amount are refused. The refused entry leaves nothing to undo, so the undo
	// that follows reaches back to the subdual damage and stops short of the temporary points.
	encounter_damage_input->value("ts");
	encounter_damage_input->do_callback();
	EXPECT_EQ(encounter_damage_input->color(), REFUSED_COLOR);
	run_encounter_action(UNDO_ACTION);
	EXPECT_EQ(subdual_damage[kor], 0) << "undo takes the subdual back";
	EXPECT_EQ(temp_hits[kor], 8);
}

TEST_F(Fight, TheWholePartyGetsANewSessionAndTheRestHeals)
{
	// Only players 0 to 2 keep a name, so that the logs and the line about the rest concern just
	// these three.
	for (int p = 3; p < PLAYER_COUNT; p++)
		memset(roster[p].name, 0, sizeof roster[p].name);
	make_combatant(2, "Pip", 12, 0, 2);
	roster[0].hits_cur = 20;
	roster[2].hits_cur = 11;
	run_encounter_action(NEW_SESSION_ACTION);
	for (int p : {0, 1, 2})
		EXPECT_TRUE(log_has_unsaved_lines(p)) << p;
	EXPECT_FALSE(log_has_unsaved_lines(3)) << "nameless players have no log";
	// A rest heals one hit point per level, up to the maximum: Aria goes from 20 to 25, and Pip,
	// level 2 at 11 of 12, gains only 1. Kor gains nothing and so is not named in the round box.
	rest_button->do_callback();
	EXPECT_EQ(roster[0].hits_cur, 25) << "five levels";
	EXPECT_EQ(roster[1].hits_cur, 40) << "at the maximum already";
	EXPECT_EQ(roster[2].hits_cur, 12) << "up to the maximum";
	EXPECT_STREQ(round_box->label(), "Roll for a new fight; Rest: Aria +5, Pip +1");
	log_choice->value(0);
	log_choice->do_callback();
	// Three lines for Aria: the session, the new day, and her healing, which is logged as damage
	// of -5.
	ASSERT_EQ(log_browser->size(), 3);
	EXPECT_EQ(std::string(log_browser->text(1)).rfind("New Session @ ", 0), 0u) << log_browser->text(1);
	EXPECT_STREQ(log_browser->text(2), "New Day");
	EXPECT_STREQ(log_browser->text(3), damage_line(-5, 25));
}

// A fight with something of everything the file keeps.
void play_a_fight()
{
	// The tab and the backslash in this name make the file writer use its escapes, which the round
	// trip then has to undo.
	make_combatant(2, "Pip\tthe \\ Quick", 12, 2);
	ASSERT_TRUE(add_to_fight(10, 3, true));
	ASSERT_TRUE(add_to_fight(11, 2, false));
	set_initiative_result(1, 18);
	roll_initiative();
	next_turn();
	wait_turn(DELAYING);
	next_turn();
	apply_damage(named("Goblin 2"), 4);
	apply_damage(named("Ogre 1"), 40);
	set_temp_hits(0, 6);
	apply_subdual(1, 3);
	set_left_out(named("Goblin 3"), true);
	// The four effects cover the kinds used here: counted rounds, no end, concentration and
	// permanent. The hold is timed on whoever has the turn at this point.
	add_effect(named("Goblin 1"), "held", EFFECT_ROUNDS, 3, turn_record);
	add_effect(0, "Bless +1", EFFECT_NONE, 0, -1);
	add_effect(1, "Rage", EFFECT_CONCENTRATION, 0, -1);
	add_effect(named("Ogre 2"), "shaken", EFFECT_PERMANENT, 0, -1);
	gather_combatants();
}

TEST_F(Fight, TheFightFileHoldsTheWholeFightAndReadsBackTheSame)
{
	play_a_fight();
	// This text is the measure for the whole test: the saved file must equal it byte for byte, and
	// so must the fight's text after loading.
	std::string before = fight_text();
	EXPECT_TRUE(fight_unsaved());
	unsaved_marks_check(nullptr);
	EXPECT_EQ(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "\"Qk Save\" marked for the fight";
	ASSERT_TRUE(save_fight_file());
	EXPECT_EQ(fight_file_name(), "test.fgt");
	EXPECT_EQ(read_file("test.fgt"), before);
	EXPECT_FALSE(fight_unsaved());
	EXPECT_NE(before.find("combatant 5 p 0 0 - 0 0 7 "), std::string::npos) << before;
	EXPECT_NE(before.find(" Pip\\x09the \\\\ Quick\n"), std::string::npos) << "control bytes and backslashes escaped";
	std::vector<std::string> names = listed();
	int round = encounter_round;
	std::string turn = combatant_name(turn_record);

	// The fight is cleared and shown to differ first, so that the equal text afterwards can only
	// come from the file.
	start_new_fight();
	EXPECT_NE(fight_text(), before);
	testing::internal::CaptureStderr();
	load_fight_file();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
	EXPECT_EQ(fight_text(), before);
	EXPECT_EQ(listed(), names);
	EXPECT_EQ(encounter_round, round);
	EXPECT_EQ(combatant_name(turn_record), turn);
	// 7 less the 4 damage dealt before the save. The copy's hit points come from the file, while
	// record 10 still has its own 7.
	EXPECT_EQ(hits_of(named("Goblin 2")), 3);
	EXPECT_EQ(roster[10].hits_cur, 7) << "the record untouched";
	EXPECT_FALSE(fight_unsaved());
	next_turn();
	EXPECT_TRUE(fight_unsaved());
}

TEST_F(Fight, NoFightNoFile)
{
	EXPECT_FALSE(fight_unsaved()) << "no fight at all";
	// Saving with no fight writes no file. Once a file holds a fight, though, going back to none
	// is itself a change to be saved.
	quick_save_button->do_callback();
	EXPECT_FALSE(file_exists("test.fgt"));
	roll_initiative();
	quick_save_button->do_callback();
	EXPECT_TRUE(file_exists("test.fgt"));
	start_new_fight();
	EXPECT_TRUE(fight_unsaved()) << "back to no fight, with a file that holds one";
}

struct HostileCase {
	const char *what;
	std::vector<std::string> lines;  // after the header; a last one without "\n" when cut is set
	bool cut;
	std::vector<std::string> fighting;
	// How many messages the load must print. Only the first is compared with the text below; the
	// others are just counted.
	size_t messages;
	const char *message;
};

TEST_F(Fight, AHostileFightFileIsRefusedLineByLineAndTheRestIsRead)
{
	// A player's line has "-" where a goblin's has its hit points, here 5, because a player's are
	// kept in the roster. The name stands last, so it may contain spaces.
	const std::string aria = "combatant 0 p 0 0 - 0 0 17 0 5 0 0 0 0 Aria";
	const std::string goblin1 = "combatant 20 m 1 1 5 0 0 12 0 7 1 0 0 0 Goblin";
	const HostileCase cases[] = {
		{"whole",                     {aria, goblin1, "effect 20 0 rounds 2 1 1 held", "round 1", "turn 0"}, false,
			{"Aria", "Goblin 1"}, 0, ""},
		{"cut short",                 {aria, goblin1, "effect 20 0 rounds 2 1 1 he"}, true,
			{"Aria", "Goblin 1"}, 1, "line 4: the last line cut short"},
		{"a bad number",              {aria, "combatant 20 m 1 1 5x 0 0 12 0 7 1 0 0 0 Goblin", goblin1}, false,
			{"Aria", "Goblin 1"}, 1, "line 3: a bad number for Goblin"},
		{"a number past int32",       {aria, "combatant 21 m 2 1 2147483648 0 0 12 0 7 1 0 0 0 Goblin", goblin1}, false,
			{"Aria", "Goblin 1"}, 1, "line 3: a bad number"},
		{"a waiting mark unknown",    {aria, "combatant 21 m 2 1 5 0 0 12 0 7 1 7 0 0 Goblin", goblin1}, false,
			{"Aria", "Goblin 1"}, 1, "line 3: a bad number"},
		{"an unknown name",           {aria, "combatant 5 p 0 0 - 0 0 3 0 1 0 0 0 0 Zed", goblin1,
			"effect 5 5 none 0 1 1 prone", "turn 5"}, false,
			{"Aria", "Goblin 1"}, 3, "line 3: dropped Zed: no player of that name"},
		{"a copy of a player",        {"combatant 0 p 1 0 5 0 0 17 0 5 0 0 0 0 Aria"}, false,
			{}, 1, "line 2: Aria 1 again or no room"},
		{"the same copy twice",       {aria, goblin1, "combatant 21 m 1 1 5 0 0 12 0 7 1 0 0 0 Goblin"}, false,
			{"Aria", "Goblin 1"}, 1, "line 4: Goblin 1 again"},
		{"the same number twice",     {aria, "combatant 0 m 1 1 5 0 0 12 0 7 1 0 0 0 Goblin"}, false,
			{"Aria"}, 1, "line 3: combatant 0 again"},
		{"a bad escape",              {aria, "combatant 20 m 1 1 5 0 0 12 0 7 1 0 0 0 Gob\\q"}, false,
			{"Aria"}, 1, "line 3: a combatant cut short or badly written"},
		{"a bad effect",              {aria, "effect 0 0 rounds 0 1 1 held", "effect 0 0 forever 0 1 1 held",
			"effect 0 9 none 0 1 1 held"}, false, {"Aria"}, 3, "line 3: a bad number or length"},
		{"a bad round",               {aria, "round -1", "round x"}, false, {"Aria"}, 2, "line 3: a bad round"},
		{"a line of nothing known",   {aria, "fireball 3", ""}, false, {"Aria"}, 2, "line 3: not a line of a fight file"},
	};
	for (const HostileCase &c : cases) {
		SCOPED_TRACE(c.what);
		std::string text = "gorm fight 1\n";
		for (size_t i = 0; i < c.lines.size(); i++)
			text += c.lines[i] + (c.cut && i + 1 == c.lines.size() ? "" : "\n");
		ASSERT_TRUE(write_file("test.fgt", text));
		testing::internal::CaptureStderr();
		load_fight_file();
		std::vector<std::string> messages = lines_of(testing::internal::GetCapturedStderr());
		// Each load replaces the fight of the case before, and records that the file does not name
		// stay off the list. That is why the copy of a player leaves it empty, although Aria still
		// has her record.
		EXPECT_EQ(listed(), c.fighting);
		ASSERT_EQ(messages.size(), c.messages);
		if (c.messages) {
			EXPECT_NE(messages[0].find("gorm: fight file test.fgt, " + std::string(c.message)), std::string::npos)
				<< messages[0];
		}
	}
	EXPECT_EQ(effects_text(0), "") << "the last case left no effect";

	// One effect more than fits, numbered from 0. Effect e is on line e + 3, after the header and
	// Aria, so the one refused is number MAX_EFFECTS on line MAX_EFFECTS + 3.
	std::string crowded = "gorm fight 1\n" + aria + "\n";
	for (int e = 0; e <= MAX_EFFECTS; e++)
		crowded += "effect 0 0 none 0 1 1 Bless " + std::to_string(e) + "\n";
	ASSERT_TRUE(write_file("test.fgt", crowded));
	testing::internal::CaptureStderr();
	load_fight_file();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "gorm: fight file test.fgt, line " + std::to_string(MAX_EFFECTS + 3) +
		": the effect Bless " + std::to_string(MAX_EFFECTS) + " past the most a fight holds: left out\n");
	EXPECT_EQ(effect_count, MAX_EFFECTS);
}

TEST_F(Fight, NotAFightFileLeavesTheFightAsItWasAndAHugeOneIsReadInPart)
{
	roll_initiative();
	std::string before = fight_text();
	// The literal is split after \x7f because the E would otherwise be read as another hex digit.
	// The well-formed line for Aria that follows must be ignored, since the first line is not the
	// header.
	ASSERT_TRUE(write_file("test.fgt", std::string("\x7f" "ELF\ncombatant 0 p 0 0 - 0 0 17 0 5 0 0 0 0 Aria\n")));
	testing::internal::CaptureStderr();
	load_fight_file();
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		"gorm: fight file test.fgt, line 1: not a fight file: nothing of it read\n");
	EXPECT_EQ(fight_text(), before);

	std::string huge = "gorm fight 1\ncombatant 1 p 0 0 - 0 0 30 0 5 0 0 0 0 Kor\n";
	while (huge.size() < 3 * MAX_FIGHT_BYTES)
		huge += "combatant 20 m 1 1 5 0 0 12 0 7 1 0 0 0 Goblin\n";
	ASSERT_TRUE(write_file("test.fgt", huge));
	testing::internal::CaptureStderr();
	load_fight_file();
	std::vector<std::string> messages = lines_of(testing::internal::GetCapturedStderr());
	ASSERT_GE(messages.size(), 3u);
	EXPECT_EQ(messages[0], "gorm: fight file test.fgt is larger than 1 MiB: only its first 1 MiB read");
	EXPECT_NE(messages[1].find("line 4: combatant 20 again"), std::string::npos) << messages[1];
	EXPECT_NE(messages.back().find("the last line cut short"), std::string::npos) << messages.back();
	EXPECT_EQ(listed(), (std::vector<std::string>{"Kor", "Goblin 1"}));
}

TEST_F(Fight, AFightFileOfARenamedOrEmptiedRecordLoadsWhatStillMatches)
{
	play_a_fight();
	ASSERT_TRUE(save_fight_file());
	// The slot and the hit points stay the same and only the name changes, which is enough for
	// both ogre copies to be dropped. Aria keeps her name but has no maximum hit points, so she is
	// no combatant any more.
	make_combatant(11, "Troll", 29);
	roster[0].hits_max = 0;
	testing::internal::CaptureStderr();
	load_fight_file();
	std::vector<std::string> messages = lines_of(testing::internal::GetCapturedStderr());
	std::vector<std::string> names = listed();
	EXPECT_EQ(std::count(names.begin(), names.end(), "Aria"), 0);
	EXPECT_EQ(std::count(names.begin(), names.end(), "Ogre 1"), 0);
	EXPECT_EQ(std::count(names.begin(), names.end(), "Goblin 2"), 1);
	EXPECT_EQ(std::count(names.begin(), names.end(), "Kor"), 1);
	int dropped = 0;
	// Only messages that say something was dropped are counted, so any other message from the load
	// does not upset the sum.
	for (const std::string &message : messages)
		dropped += message.find(": dropped ") != std::string::npos;
	EXPECT_EQ(dropped, 3 + 2) << "Aria, two ogres, the effects on Aria and on Ogre 2";
	EXPECT_EQ(effects_text(named("Goblin 1")), "held 3") << "what still matches keeps its effects";
}

} // namespace
