// The encounter page on the real widgets: who fights, the initiative order and
// its ties, rounds and turns, damage and healing with their log lines and the
// sheet, the party's rest, the list as drawn, and the trace.
#include <gtest/gtest.h>

#include "app/app.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "encounter/encounter_actions.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "app/unsaved_marks.h"
#include "log/unsaved_work.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/files.h"
#include "support/program.h"
#include "support/records.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stands for "no typed result" in the crafted tables, so INT_MIN itself cannot be given there as a
// result: set_up_fight turns it into a false has_initiative_result with a stored 0.
const int NONE = INT_MIN;

// One combatant of a crafted fight: its record, initiative, typed result (NONE
// for none) and roll-off.
struct Fighter {
	int record;
	int32_t initiative;
	int result;
	int roll_off;
};

// Makes a record a combatant: named, with hit points.
void make_combatant(int record, const char *name, int32_t hits_max, int32_t initiative)
{
	// strncpy stops one byte short of the field and writes no terminator when the name is longer.
	// The last byte then keeps the zero written here, so a long name is cut but still ends.
	memset(roster[record].name, 0, sizeof roster[record].name);
	strncpy(roster[record].name, name, sizeof roster[record].name - 1);
	roster[record].hits_max = hits_max;
	roster[record].hits_cur = hits_max;
	roster[record].initiative = initiative;
}

// Sets up a fight of the given fighters and nobody else.
void set_up_fight(const std::vector<Fighter> &fighters)
{
	for (const Fighter &f : fighters) {
		make_combatant(f.record, ("F" + std::to_string(f.record)).c_str(), 10, f.initiative);
		has_initiative_result[f.record] = f.result != NONE;
		initiative_results[f.record] = f.result == NONE ? 0 : f.result;
		roll_offs[f.record] = f.roll_off;
	}
	// Comes last because the order is worked out from the names, hit points, results and roll-offs
	// written above.
	gather_combatants();
}

// A copy of the filled part of turn_order. Entries from combatant_count on mean nothing, and a
// copy can be kept and compared after later turns have moved the array.
std::vector<int> order()
{
	return std::vector<int>(turn_order, turn_order + combatant_count);
}

// Joins numbers with single spaces, {1, 10, 0} to "1 10 0", so that a failed comparison prints
// both orders in a readable form. An empty vector gives an empty string.
std::string text_of(const std::vector<int> &records)
{
	std::string text;
	for (int r : records)
		text += (text.empty() ? "" : " ") + std::to_string(r);
	return text;
}

// Fl_Browser counts its lines from 1, so the loop runs from 1 up to and including size(). What
// comes back is the log open on the page, not the lines held in memory for other players.
std::vector<std::string> log_lines()
{
	std::vector<std::string> lines;
	for (int i = 1; i <= log_browser->size(); i++)
		lines.push_back(log_browser->text(i));
	return lines;
}

// Opens a player's log on the Session Logs page, as a pick in "Load:" does.
void open_log(int player)
{
	log_choice->value(player);
	log_choice->do_callback();
}

// The list line of a record, 0 when it is not in the list.
int line_of(int record)
{
	for (int i = 0; i < combatant_count; i++)
		if (turn_order[i] == record)
			return i + 1;
	return 0;
}

// Picks a record's line in the list, as a click there does.
void pick(int record)
{
	combatant_browser->select(line_of(record));
	combatant_browser->do_callback();
}

// Types a number into an input of the page and presses Enter there.
void enter(Fl_Input *input, const char *text)
{
	input->value(text);
	input->do_callback();
}

class Encounter : public ::testing::Test {
protected:
	// The widgets, the roster and the fight are globals that outlast a test, so each test starts
	// by emptying the program's directory and resetting the program. The page is shown last, once
	// the state it draws has been reset.
	void SetUp() override
	{
		build_program_once();
		empty_directory(program_directory());
		reset_program();
		// A fixed seed makes tests that roll without seeding for themselves give the same numbers
		// on each run. Tests that foretell a roll seed again right before it.
		seed_dice(2002);
		// Setting the tab's value from code does not run the tab callback, hence the
		// show_encounter by hand on the next line.
		main_tabs->value(actions_page);
		show_encounter();
	}

	void TearDown() override
	{
		// googletest runs TearDown even when an ASSERT ended the test early, so a trace flag left
		// on cannot make the tests after it print trace lines.
		debug_flag = 0;
		empty_directory(program_directory());
	}
};

// The expected order lists the whole fight, so a combatant missing from the order or one too many
// fails the case as well as a wrong place.
struct SortCase {
	const char *what;
	std::vector<Fighter> fighters;
	std::vector<int> expected;
};

// The keys are tried in turn: having a result, the result, the initiative, the roll-off, higher
// first for each. With results of 15 and initiatives of 2 throughout, roll-offs 3, 9 and 5 for
// records 0, 1 and 12 give "1 12 0". In each row the expected order differs from rising record
// numbers, so an order left unsorted cannot pass.
TEST_F(Encounter, TheOrderGoesByResultThenInitiativeThenRollOff)
{
	const SortCase cases[] = {
		// what                                   fighters: record, initiative, result, roll-off           expected
		{"the higher result first",               {{0, 0, 12, 1}, {1, 0, 18, 2}, {10, 0, 15, 3}},          {1, 10, 0}},
		{"the result over the initiative",        {{0, 10, 12, 9}, {1, 0, 13, 0}},                         {1, 0}},
		{"equal results: the higher initiative",  {{0, 1, 15, 9}, {1, 4, 15, 0}},                          {1, 0}},
		{"equal results and initiative: roll-off", {{0, 2, 15, 3}, {1, 2, 15, 9}, {12, 2, 15, 5}},         {1, 12, 0}},
		{"a player and a monster tied",           {{4, 3, 17, 2}, {14, 3, 17, 7}},                         {14, 4}},
		{"a result before none",                  {{0, 9, NONE, 9}, {1, -2, 1, 0}},                        {1, 0}},
		{"none: by initiative, then roll-off",    {{0, 1, NONE, 0}, {1, 3, NONE, 0}, {2, 1, NONE, 4}},     {1, 2, 0}},
		{"negative results",                      {{0, 0, -3, 0}, {1, 0, 0, 0}, {2, 0, -1, 0}},            {1, 2, 0}},
		{"the ends of the numbers",               {{0, 0, INT32_MIN, 0}, {1, 0, INT32_MAX, 0}, {2, 0, 0, 0}}, {1, 2, 0}},
		{"negative initiatives",                  {{0, -4, 10, 0}, {1, -1, 10, 0}, {2, INT32_MIN, 10, 0}}, {1, 0, 2}},
	};
	for (const SortCase &c : cases) {
		// Needed for each row because set_up_fight removes nobody: record 10 of the first row
		// would otherwise still be fighting in the second.
		reset_program();
		set_up_fight(c.fighters);
		EXPECT_EQ(text_of(order()), text_of(c.expected)) << c.what;
	}
}

// A record fights when its name is not empty and its maximum is above 0; 1 is enough, while 0 and
// -5 are not. The test then follows one combatant through "Leave Out" and "Take Back", where
// leaving out changes a flag and the button's label but neither the list nor the pick.
TEST_F(Encounter, CombatantsAreTheRecordsWithANameAndHitPoints)
{
	struct Case {
		int record;
		const char *name;
		int32_t hits_max;
		bool fights;
	};
	const Case cases[] = {
		// record  name        hits_max     fights
		{0,        "Aria",     30,          true},
		{1,        "",         30,          false},
		{2,        "Bran",     0,           false},
		{3,        "Mira",     -5,          false},
		{4,        "Tiny",     1,           true},
		{10,       "Ogre",     INT32_MAX,   true},
		{11,       "",         0,           false},
		{19,       "Last one", 6,           true},
	};
	std::set<int> expected;
	for (const Case &c : cases) {
		make_combatant(c.record, c.name, c.hits_max, 0);
		if (c.fights)
			expected.insert(c.record);
	}
	// Gathers the combatants again and redraws the list; the records written above have reached
	// neither until now.
	show_encounter();
	EXPECT_EQ(std::set<int>(turn_order, turn_order + combatant_count), expected);
	// The set above would swallow a record listed twice. The number of lines would not, so both
	// are compared.
	EXPECT_EQ(combatant_browser->size(), (int)expected.size());
	for (const Case &c : cases)
		EXPECT_EQ(is_combatant(c.record), c.fights) << c.record;

	pick(10);
	EXPECT_STREQ(leave_out_button->label(), "Leave Out");
	leave_out_button->do_callback();
	EXPECT_TRUE(left_out[10]);
	EXPECT_EQ(line_of(10), 3) << "a combatant left out keeps its place in the list";
	EXPECT_STREQ(leave_out_button->label(), "Take Back");
	EXPECT_EQ(picked_combatant, 10) << "the pick stays on it";
	leave_out_button->do_callback();
	EXPECT_FALSE(left_out[10]);
	EXPECT_STREQ(leave_out_button->label(), "Leave Out");
}

// Follows the results through one fight and into the next. roll_initiative fills in missing
// results and leaves the others alone, whoever gave them; it starts round 1 when no fight is on
// and otherwise leaves round and turn as they are. Only start_new_fight clears the results here.
TEST_F(Encounter, RollGivesD20PlusInitiativeToThoseWithoutAResultAndATypedResultStands)
{
	const int32_t initiatives[] = {2, 1, 3, 0, -1, 1, 1};
	const int records[] = {0, 1, 2, 3, 10, 11, 12};
	for (int i = 0; i < 7; i++)
		make_combatant(records[i], ("C" + std::to_string(i)).c_str(), 10, initiatives[i]);
	// With the largest initiative there is, any d20 added would pass the end of an int32, so this
	// record shows that the sum is held at the limit instead of wrapping round to a negative
	// result.
	make_combatant(13, "Huge", 10, INT32_MAX);
	// Typed before "Roll": two players' own rolls.
	set_initiative_result(0, 18);
	set_initiative_result(2, 5);
	EXPECT_EQ(encounter_round, 0) << "a typed result starts no fight";
	// The seed is used again further down, where a second fight has to give record 10 the same
	// result as this one.
	seed_dice(7);
	roll_initiative();
	EXPECT_EQ(initiative_results[0], 18) << "\"Roll\" keeps a result typed before it";
	EXPECT_EQ(initiative_results[2], 5);
	for (int i = 0; i < 7; i++) {
		if (records[i] == 0 || records[i] == 2)
			continue;
		// Taking the initiative off the result gives back the die. Record 1 with initiative 1, for
		// example, must have a result from 2 to 21.
		int die = initiative_results[records[i]] - initiatives[i];
		EXPECT_TRUE(has_initiative_result[records[i]]);
		EXPECT_GE(die, 1) << records[i];
		EXPECT_LE(die, 20) << records[i];
	}
	EXPECT_EQ(initiative_results[13], INT32_MAX) << "d20 + the largest initiative stays the largest result";
	EXPECT_EQ(encounter_round, 1);
	EXPECT_EQ(turn_record, turn_order[0]);
	// Roll-offs are compared over the whole roster, not just the combatants, so a record that
	// joins the fight later has one of its own too. If two were equal the set would be smaller
	// than ROSTER_SIZE.
	std::set<int> roll_off_values(roll_offs, roll_offs + ROSTER_SIZE);
	EXPECT_EQ(roll_off_values.size(), (size_t)ROSTER_SIZE) << "no two roll-offs tie";

	// Typed after "Roll", before anyone acted: the turn goes to the first in order.
	set_initiative_result(13, 1);
	// Record 13 held the largest result and with it the turn. Now that it has 1 and record 3 the
	// largest, both first place and turn must move to 3, which is right only because nobody's turn
	// has ended yet.
	set_initiative_result(3, INT32_MAX);
	EXPECT_EQ(turn_order[0], 3);
	EXPECT_EQ(turn_record, 3) << "until the first has acted, the first in order has the turn";
	std::vector<int> first = order();
	int32_t results[MAX_COMBATANTS];
	// The copies count on the local arrays having the element type and length of the arrays they
	// are taken from; a change of either there needs the same change here.
	memcpy(results, initiative_results, sizeof results);
	int roll_offs_before[MAX_COMBATANTS];
	memcpy(roll_offs_before, roll_offs, sizeof roll_offs);
	roll_initiative();
	EXPECT_EQ(0, memcmp(results, initiative_results, sizeof results)) << "\"Roll\" again discards nothing";
	EXPECT_EQ(0, memcmp(roll_offs_before, roll_offs, sizeof roll_offs)) << "the roll-offs hold for the fight";
	EXPECT_EQ(order(), first);
	EXPECT_EQ(encounter_round, 1);

	// Ends the first turn. From here on the turn belongs to a record and not to a place in the
	// order, so the latecomer may be sorted in anywhere without taking it.
	next_turn();
	make_combatant(14, "Late", 10, 0);
	roll_initiative();
	EXPECT_TRUE(has_initiative_result[14]) << "a latecomer is rolled for";
	// Compares entries 0 to 13 alone, since entry 14 has just received the latecomer's roll.
	EXPECT_EQ(0, memcmp(results, initiative_results, sizeof(int32_t) * 14));
	EXPECT_EQ(encounter_round, 1) << "the fight goes on";
	EXPECT_EQ(turn_record, first[1]) << "and nobody's turn moves";

	// Set before the new fight to show which state start_new_fight keeps: the results, the round
	// and the turn go, while the left-out flag stays and keeps record 1 from getting the first
	// turn of the next fight.
	set_left_out(1, true);
	start_new_fight();
	EXPECT_EQ(encounter_round, 0);
	EXPECT_EQ(turn_record, -1);
	for (int r = 0; r < ROSTER_SIZE; r++)
		EXPECT_FALSE(has_initiative_result[r]) << r;
	EXPECT_TRUE(left_out[1]) << "who was left out stays out";
	show_encounter();
	roll_button->do_callback();
	EXPECT_EQ(encounter_round, 1);
	EXPECT_NE(turn_record, 1);
	EXPECT_EQ(picked_combatant, turn_record) << "\"Roll\" picks whose turn it is";
	EXPECT_EQ(combatant_browser->value(), line_of(turn_record));
	start_new_fight();
	// Seed 7 together with the same two typed results repeats the first fight's setting, so record
	// 10 must roll the same number again.
	seed_dice(7);
	set_initiative_result(0, 18);
	set_initiative_result(2, 5);
	roll_initiative();
	EXPECT_EQ(initiative_results[10], results[10]) << "the same seed gives the same rolls";

	// Over new fights the roll-offs are drawn again: a tie goes both ways.
	std::set<int> first_of_tie;
	// Records 1 and 11 both have initiative 1 and are both given 14, so the roll-off alone decides
	// which comes first. Record 1 is still left out, which does not matter here because it keeps
	// its place in the list.
	for (unsigned seed = 1; seed <= 20; seed++) {
		start_new_fight();
		for (int record : {1, 11})
			set_initiative_result(record, 14);
		seed_dice(seed);
		roll_initiative();
		first_of_tie.insert(line_of(1) < line_of(11) ? 1 : 11);
		std::vector<int> tied = order();
		// Passing a turn, typing the same result again and dealing damage are all chances to sort
		// anew. The tie must come out the same after each, or tied combatants could swap places in
		// the middle of a round.
		for (int step = 0; step < 3; step++) {
			next_turn();
			set_initiative_result(11, 14);
			apply_damage(1, 1);
			EXPECT_EQ(order(), tied) << "a tie holds through the fight; seed " << seed;
		}
	}
	// Both records must have come first at least once over the twenty seeds. As the seeds are
	// fixed, the outcome does not vary from run to run.
	EXPECT_EQ(first_of_tie.size(), 2u);
}

// One step of a fight and what it leaves: the round and whose turn it is.
struct TurnStep {
	const char *what;
	std::function<void()> step;
	int round;
	int turn;
};

// Runs the steps of a fight, checking each, and that every round gave each
// combatant who takes turns exactly one turn.
void run_turn_steps(const std::vector<TurnStep> &steps, const std::set<int> &fighting)
{
	std::map<int, std::map<int, int>> turns; // round -> record -> turns
	for (const TurnStep &s : steps) {
		int round = encounter_round, turn = turn_record;
		s.step();
		EXPECT_EQ(encounter_round, s.round) << s.what;
		EXPECT_EQ(turn_record, s.turn) << s.what;
		if (turn_record != -1 && (turn_record != turn || encounter_round != round))
			turns[encounter_round][turn_record]++;
	}
	for (const auto &round : turns) {
		if (round.first == encounter_round)
			continue; // the last round is not over
		// count() is asked first because the map is const here: operator[] cannot be used, and
		// at() throws for a record that had no turn in that round.
		for (int record : fighting)
			EXPECT_EQ(round.second.count(record) ? round.second.at(record) : 0, 1)
				<< "round " << round.first << ": record " << record;
	}
}

// Next goes to the first in order who has not acted this round, and the acted mark stays with the
// record when the order changes. After C is typed 30 the order is C, A, B, D with B acting. Next
// gives C its turn, and later passes over A, typed 1, and B, typed 40, because both have acted.
// Only when nobody is left does round 2 start, at the top of the new order.
TEST_F(Encounter, ResultsTypedMidRoundResortButNobodyLosesOrGainsATurn)
{
	// A 20, B 15, C 10, D 5: records 0, 1, 10, 11.
	set_up_fight({{0, 0, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}, {11, 0, 5, 0}});
	const int A = 0, B = 1, C = 10, D = 11;
	// The lambda copies the record and the result, since it runs later, inside run_turn_steps,
	// when the arguments of this call are gone.
	auto typed = [](int record, int32_t result) { return [=] { set_initiative_result(record, result); }; };
	run_turn_steps({
		// what                                              step            round turn
		{"Roll with every result typed: A first",            roll_initiative, 1,   A},
		{"Next",                                             next_turn,       1,   B},
		{"C typed 30 while B acts: first in order, B keeps the turn", typed(C, 30), 1, B},
		{"Next: C, who has not acted yet",                   next_turn,       1,   C},
		{"A, who acted, typed 1: no second turn",            typed(A, 1),     1,   C},
		{"Next: D",                                          next_turn,       1,   D},
		{"B, who acted, typed 40",                           typed(B, 40),    1,   D},
		{"Next: everyone acted, round 2 from the top",       next_turn,       2,   B},
		{"Next",                                             next_turn,       2,   C},
		{"Next",                                             next_turn,       2,   D},
		{"D typed 50 on its own turn: the turn stays",       typed(D, 50),    2,   D},
		{"Next: A, the one left",                            next_turn,       2,   A},
		{"A typed 60 on its turn, the last of the round",    typed(A, 60),    2,   A},
		{"Next: round 3, A first now",                       next_turn,       3,   A},
		{"Next",                                             next_turn,       3,   D},
	}, {A, B, C, D});
	// The last results typed were A 60, D 50, B 40 and C 30.
	EXPECT_EQ(text_of(order()), "0 11 1 10");
}

// Who may take a turn is asked at each Next, not once when the round begins. That is why B, taken
// back late in round 3, still gets its turn in that round, while D, taken back after it has acted,
// waits for round 4. With nobody able to act, Next has to leave round and turn alone and not start
// round after round in search of someone.
TEST_F(Encounter, NextSkipsWhoIsLeftOutOrDeadAndStartsARoundWhenAllHaveActed)
{
	set_up_fight({{0, 0, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}, {11, 0, 5, 0}});
	const int A = 0, B = 1, C = 10, D = 11;
	auto out = [](int record) { return [record] { set_left_out(record, true); }; };
	auto back = [](int record) { return [record] { set_left_out(record, false); }; };
	// Writes the hit points straight into the roster, with no call that tells the fight. Next must
	// therefore read them for itself when it looks for who is alive.
	auto hits = [](int record, int32_t h) { return [=] { roster[record].hits_cur = h; }; };
	// The set of fighters is empty because combatants are left out, dead and taken back along the
	// way, so one turn a round does not hold for them.
	run_turn_steps({
		// what                                       step            round turn
		{"before the fight",                          [] {},          0,    -1},
		{"Next before a Roll starts round 1",         next_turn,      1,    A},
		{"Next",                                      next_turn,      1,    B},
		{"Next",                                      next_turn,      1,    C},
		{"Next to the last",                          next_turn,      1,    D},
		{"Next past the last",                        next_turn,      2,    A},
		{"B left out",                                out(B),         2,    A},
		{"Next skips B",                              next_turn,      2,    C},
		{"D dead at -10",                             hits(D, -10),   2,    C},
		{"Next past C: D is dead, a new round",       next_turn,      3,    A},
		{"D healed to -9: dying, alive",              hits(D, -9),    3,    A},
		{"Next: D takes its turn again",              next_turn,      3,    C},
		{"Next",                                      next_turn,      3,    D},
		{"B taken back",                              back(B),        3,    D},
		{"Next: B has not acted this round",          next_turn,      3,    B},
		{"everybody left out",                        [=] { out(A)(); out(B)(); out(C)(); out(D)(); }, 3, B},
		{"Next with nobody fighting changes nothing", next_turn,      3,    B},
		{"D taken back: the turn stays",              back(D),        3,    B},
		{"Next: D has acted, round 4, D alone",       next_turn,      4,    D},
	}, {});
}

// wait_turn marks whoever has the turn and passes it on. act_now puts a waiting combatant before
// or after the one acting and gives it the turn. A, with 20, acts after C, with 10: the order
// turns from "0 1 10 11" to "1 10 0 11" and stays so in later rounds. Acting before someone does
// not use up that one's turn, so A is next after C's readied action. A wait still open when a new
// round starts is dropped.
TEST_F(Encounter, DelayAndReadyPassTheTurnAndActNowTakesThePlace)
{
	set_up_fight({{0, 0, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}, {11, 0, 5, 0}});
	const int A = 0, B = 1, C = 10, D = 11;
	// wait_turn takes the kind of wait but no record, since it works on whoever has the turn when
	// the step runs.
	auto wait = [](int kind) { return [kind] { wait_turn(kind); }; };
	auto act = [](int record, bool before) { return [=] { act_now(record, before); }; };
	struct Step {
		const char *what;
		std::function<void()> step;
		int round, turn;
		const char *order;
		// The expected marks of A and C, with 0 for not waiting. They show when a wait ends: on
		// acting now, or when a new round begins.
		int waits_a, waits_c;
	};
	const Step steps[] = {
		// what                                          step                 round turn order          A's wait   C's wait
		{"Roll",                                         roll_initiative,     1,    A,   "0 1 10 11",    0,         0},
		{"A delays: the turn passes on",                 wait(DELAYING),      1,    B,   "0 1 10 11",    DELAYING,  0},
		{"Next: C",                                      next_turn,           1,    C,   "0 1 10 11",    DELAYING,  0},
		{"A acts now, after C",                          act(A, false),       1,    A,   "1 10 0 11",    0,         0},
		{"Next: D, who has not acted",                   next_turn,           1,    D,   "1 10 0 11",    0,         0},
		{"Next: round 2, A now after C",                 next_turn,           2,    B,   "1 10 0 11",    0,         0},
		{"Next",                                         next_turn,           2,    C,   "1 10 0 11",    0,         0},
		{"C readies",                                    wait(READYING),      2,    A,   "1 10 0 11",    0,         READYING},
		{"C's action goes off before A's",               act(C, true),        2,    C,   "1 10 0 11",    0,         0},
		{"Next: A still has its turn",                   next_turn,           2,    A,   "1 10 0 11",    0,         0},
		{"A delays again",                               wait(DELAYING),      2,    D,   "1 10 0 11",    DELAYING,  0},
		{"act now for one who does not wait: nothing",   act(C, false),       2,    D,   "1 10 0 11",    DELAYING,  0},
		{"Next: nobody else, round 3: A's own turn",     next_turn,           3,    B,   "1 10 0 11",    0,         0},
		{"Next",                                         next_turn,           3,    C,   "1 10 0 11",    0,         0},
		{"Next: A in its place",                         next_turn,           3,    A,   "1 10 0 11",    0,         0},
	};
	for (const Step &s : steps) {
		s.step();
		EXPECT_EQ(encounter_round, s.round) << s.what;
		EXPECT_EQ(turn_record, s.turn) << s.what;
		EXPECT_EQ(text_of(order()), s.order) << s.what;
		EXPECT_EQ(waiting[A], s.waits_a) << s.what;
		EXPECT_EQ(waiting[C], s.waits_c) << s.what;
	}
	// A gave up its own 20 for good. With equal results and initiatives the two now tie, and A
	// must still stand after C.
	EXPECT_EQ(initiative_results[A], 10) << "A took C's count when it acted after C";
	EXPECT_EQ(initiative_results[C], 10);
}

// The limits are 1 for healthy, 0 for disabled, -1 to -9 for dying or stable, and -10 and less for
// dead. The stable flag counts only between -1 and -9: at -10 the combatant is dead with or
// without it. Of these states dead is the one that loses its turns, since a dying combatant needs
// its turn for the roll to stabilise.
TEST_F(Encounter, TheHitPointStatesOfTheThirdEdition)
{
	make_combatant(2, "Aria", 30, 1);
	struct Case {
		int32_t hits;
		bool stabilised;
		HitState state;
		const char *word;
		bool turns;
	};
	const Case cases[] = {
		// hits  stabilised  state     word        takes turns
		{1,      false,      HEALTHY,  "",         true},
		{0,      false,      DISABLED, "disabled", true},
		{-1,     false,      DYING,    "dying",    true},
		{-1,     true,       STABLE,   "stable",   true},
		{-9,     false,      DYING,    "dying",    true},
		{-9,     true,       STABLE,   "stable",   true},
		{-10,    false,      DEAD,     "dead",     false},
		{-10,    true,       DEAD,     "dead",     false},
		{-11,    false,      DEAD,     "dead",     false},
		{INT32_MIN, false,   DEAD,     "dead",     false},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.hits);
		roster[2].hits_cur = c.hits;
		stable[2] = c.stabilised;
		show_encounter();
		EXPECT_EQ(hit_state(2), c.state);
		EXPECT_EQ(takes_turns(2), c.turns);
		std::string line = combatant_browser->text(1);
		// The state is the last column and "@." ends a column's format codes, so what follows the
		// last "@." is the word itself, or nothing for a healthy combatant.
		EXPECT_EQ(line.substr(line.rfind("@.") + 2), c.word) << line;
		// "@N" is FLTK's code for the colour of inactive text. Searching the whole line for it
		// works because the name here holds no "@".
		EXPECT_EQ(line.find("@N") != std::string::npos, c.state == DEAD) << "the dead are dimmed: " << line;
	}
}

// typed is the text as entered, and a negative number heals. A log_line of nullptr means that the
// log must not grow.
struct DamageCase {
	const char *what;
	int record;
	int32_t hits_before;
	const char *typed;
	int32_t hits_after;
	const char *log_line;
};

// Healing stops at the maximum but takes nothing from someone already above it: 28 healed by 4
// gives 30, while 35 healed by 3 stays 35. The log line gives the number as typed, so the first
// reads "Dam: -4 (Cur: 30)" though 2 were healed. Healing by 2147483648 has no positive
// counterpart in an int32, so the sum needs a wider type.
TEST_F(Encounter, DamageGoesDownWithoutLimitButInt32sAndHealingStopsAtTheMaximum)
{
	make_combatant(2, "Aria", 30, 1);
	make_combatant(12, "Ogre", 29, 0);
	// log_lines reads the open log, so Aria's has to be open for her damage lines to be seen
	// there.
	open_log(2);
	const DamageCase cases[] = {
		// what                         record hits_before    typed          hits_after  log_line
		{"damage",                      2,     30,            "4",           26,         "Dam: 4 (Cur: 26)"},
		{"damage to exactly 0",         2,     6,             "6",           0,          "Dam: 6 (Cur: 0)"},
		{"damage below 0",              2,     0,             "3",           -3,         "Dam: 3 (Cur: -3)"},
		{"healing back above 0",        2,     -3,            "-5",          2,          "Dam: -5 (Cur: 2)"},
		{"healing stops at the maximum", 2,    28,            "-4",          30,         "Dam: -4 (Cur: 30)"},
		{"healing at the maximum",      2,     30,            "-1",          30,         "Dam: -1 (Cur: 30)"},
		{"above the maximum: no loss",  2,     35,            "-3",          35,         "Dam: -3 (Cur: 35)"},
		{"healing to exactly 0",        2,     -2,            "-2",          0,          "Dam: -2 (Cur: 0)"},
		{"a monster: no log line",      12,    5,             "7",           -2,         nullptr},
		{"a monster healed, capped",    12,    -2,            "-100",        29,         nullptr},
		{"0 changes nothing",           2,     9,             "0",           9,          nullptr},
		{"an empty input nothing",      2,     9,             "",            9,          nullptr},
		{"no lower limit but int32's",  12,    INT32_MIN + 2, "5",           INT32_MIN,  nullptr},
		{"the largest damage",          12,    10,            "2147483647",  10 - INT32_MAX, nullptr},
		{"the largest healing",         12,    INT32_MIN,     "-2147483648", 0,          nullptr},
	};
	for (const DamageCase &c : cases) {
		SCOPED_TRACE(c.what);
		roster[c.record].hits_cur = c.hits_before;
		// Redraws the list after the direct write to the roster, so that the line checked below
		// starts from this case's hit points.
		show_encounter();
		pick(c.record);
		int lines_before = log_browser->size();
		enter(encounter_damage_input, c.typed);
		EXPECT_EQ(roster[c.record].hits_cur, c.hits_after);
		std::string line = combatant_browser->text(line_of(c.record));
		std::string expected_columns = std::to_string(c.hits_after) + "/" + std::to_string(roster[c.record].hits_max);
		// The format codes before and the tab after tie the match to the whole column. A bare
		// "6/30" would also be found inside "26/30".
		EXPECT_NE(line.find("@r@." + expected_columns + "\t"), std::string::npos) << line;
		EXPECT_STREQ(encounter_damage_input->value(), "");
		EXPECT_EQ(picked_combatant, c.record);
		std::vector<std::string> lines = log_lines();
		if (c.log_line) {
			// An ASSERT and not an EXPECT, because back() on an empty vector is undefined.
			ASSERT_EQ((int)lines.size(), lines_before + 1);
			EXPECT_EQ(lines.back(), c.log_line);
		} else {
			EXPECT_EQ((int)lines.size(), lines_before);
		}
	}
	EXPECT_EQ(roster[2].hits_max, 30) << "damage never touches the maximum";
}

// Tests the bare subtraction, which knows no maximum: 10 healed by 4 gives 14. INT32_MAX less
// UINT32_MAX is 2147483647 - 4294967295 = -2147483648, exactly the lowest value. For INT64_MIN the
// subtraction itself would overflow an int64, so the damage has to be brought into range before it
// is taken off.
TEST_F(Encounter, HitsAfterDamageKeepsInsideInt32)
{
	struct Case {
		int32_t hits;
		int64_t damage;
		int32_t after;
	};
	const Case cases[] = {
		// hits        damage                  after
		{10,           4,                      6},
		{10,           -4,                     14},
		{INT32_MIN,    1,                      INT32_MIN},
		{INT32_MAX,    -1,                     INT32_MAX},
		{0,            INT64_MAX,              INT32_MIN},
		{0,            INT64_MIN,              INT32_MAX},
		{INT32_MAX,    (int64_t)UINT32_MAX,    INT32_MIN},
		{-5,           -(int64_t)UINT32_MAX,   INT32_MAX},
	};
	for (const Case &c : cases)
		EXPECT_EQ(hits_after_damage(c.hits, c.damage), c.after) << c.hits << " - " << c.damage;
}

// For each seed the test rolls the die first to learn what is coming, seeds again and lets the
// page roll the same number. A roll up to STABILISE_CHANCE makes Aria stable at -4; a higher one
// costs 1 hit point, -4 to -5, with a log line like that of typed damage.
TEST_F(Encounter, ADyingCombatantRollsToStabiliseOnItsTurnWithTheDiceSeeded)
{
	make_combatant(2, "Aria", 30, 5);
	make_combatant(12, "Ogre", 29, 0);
	refresh_name_choices();
	open_log(2);
	int stabilised = 0, failed = 0;
	for (unsigned seed = 1; seed <= 40; seed++) {
		SCOPED_TRACE(seed);
		reset_encounter();
		set_initiative_result(2, 20);
		set_initiative_result(12, 10);
		roster[2].hits_cur = -4;
		stable[2] = false;
		seed_dice(seed);
		int expected = roll_die(STABILISE_DIE);
		// Puts the dice back to where they were before the peek. The test counts on
		// next_encounter_turn drawing no other die before the stabilisation roll.
		seed_dice(seed);
		int lines_before = log_browser->size();
		next_encounter_turn(); // round 1: Aria, dying
		ASSERT_EQ(turn_record, 2);
		std::string shown = encounter_status_box->label();
		std::string told = expected <= STABILISE_CHANCE ? "stable" : "-5";
		// The first line of the box tells of the pick, which Next has cleared, and the second of
		// the roll: the die, then "stable" or the hit points left.
		EXPECT_EQ(shown, "Dam: no pick\nAria d%" + std::to_string(expected) + ": " + told) << "the page shows the roll";
		if (expected <= STABILISE_CHANCE) {
			stabilised++;
			EXPECT_TRUE(stable[2]);
			EXPECT_EQ(hit_state(2), STABLE);
			EXPECT_EQ(roster[2].hits_cur, -4);
			EXPECT_EQ(log_browser->size(), lines_before);
			next_encounter_turn();
			// The first of the two calls gives the Ogre its turn, the second starts round 2 with
			// Aria. If a stable combatant rolled again, her hit points could change here.
			next_encounter_turn();
			EXPECT_EQ(roster[2].hits_cur, -4) << "stable: no roll, no loss on its next turn";
		} else {
			failed++;
			EXPECT_EQ(hit_state(2), DYING);
			EXPECT_EQ(roster[2].hits_cur, -5);
			ASSERT_EQ(log_browser->size(), lines_before + 1);
			EXPECT_EQ(log_lines().back(), "Dam: 1 (Cur: -5)") << "the log's own damage line";
		}
	}
	// Makes sure that both branches above ran; otherwise a run of rolls all on one side would
	// leave the other unchecked.
	EXPECT_GT(stabilised, 0);
	EXPECT_GT(failed, 0);

	// Healing ends dying and stable at 1 or more; damage makes a stable one dying again.
	roster[2].hits_cur = -3;
	stable[2] = true;
	// Healing by 3 brings -3 to exactly 0, which leaves the stable flag set, and one more to 1,
	// which clears it. The flag must also go when damage is taken, or the combatant would stay
	// stable while losing hit points.
	apply_damage(2, -3);
	EXPECT_EQ(hit_state(2), DISABLED);
	EXPECT_TRUE(stable[2]) << "stable still: 0 is disabled";
	apply_damage(2, -1);
	EXPECT_EQ(hit_state(2), HEALTHY);
	EXPECT_FALSE(stable[2]);
	roster[2].hits_cur = -3;
	stable[2] = true;
	apply_damage(2, 1);
	EXPECT_EQ(hit_state(2), DYING);
	// A dying monster that fails at -9 dies and loses its turns.
	reset_encounter();
	set_initiative_result(12, 10);
	roster[12].hits_cur = -9;
	// Looks for a seed whose first roll fails, then seeds with it again so that roll_stabilisation
	// gets that roll. The loop has no upper limit and ends with the first such seed.
	for (unsigned seed = 1;; seed++) {
		seed_dice(seed);
		if (roll_die(STABILISE_DIE) > STABILISE_CHANCE) {
			seed_dice(seed);
			break;
		}
	}
	// next_turn moves the turn without rolling, which leaves the roll to the call below. The Ogre
	// gets the turn because it is the one with a result. The failed roll takes it from -9 to -10,
	// which is dead.
	next_turn();
	EXPECT_GT(roll_stabilisation(), STABILISE_CHANCE);
	EXPECT_EQ(hit_state(12), DEAD);
	EXPECT_FALSE(takes_turns(12));
}

// A text is a whole number, or dice with an optional sign in front and one optional number added
// at the end. The count runs from 1 to 100 and the sides from 1 to 1000, as the rows on both sides
// of these limits show. Typed numbers must fit an int32, but the total may pass it:
// "d6+2147483647" reaches INT32_MAX + 6, hence the 64-bit totals. Spaces and anything left over
// refuse the whole text.
TEST_F(Encounter, DiceInInitAndDamAreRolledAndAnythingElseIsRefused)
{
	struct Case {
		const char *typed;
		bool good;
		// The range a good text can roll: "-1d8-1" runs from -8 - 1 = -9 to -1 - 1 = -2. Refused
		// texts have no range, and their zeros are not read.
		int64_t lowest, highest;
	};
	const Case cases[] = {
		// typed            good   lowest         highest
		{"7",               true,  7,             7},
		{"-3",              true,  -3,            -3},
		{"+4",              true,  4,             4},
		{"2d6+3",           true,  5,             15},
		{"d20+2",           true,  3,             22},
		{"3d6-1",           true,  2,             17},
		{"-1d8-1",          true,  -9,            -2},
		{"1D4",             true,  1,             4},
		{"100d1000",        true,  100,           100000},
		{"2147483647",      true,  INT32_MAX,     INT32_MAX},
		{"-2147483648",     true,  INT32_MIN,     INT32_MIN},
		{"d6+2147483647",   true,  INT32_MAX + 1LL, INT32_MAX + 6LL},
		{"2147483648",      false, 0, 0},
		{"4294967295",      false, 0, 0},
		{"99999999999",     false, 0, 0},
		{"-2147483649",     false, 0, 0},
		{"d6+2147483648",   false, 0, 0},
		{"3abc",            false, 0, 0},
		{"2d6+",            false, 0, 0},
		{"2d",              false, 0, 0},
		{"d",               false, 0, 0},
		{"0d6",             false, 0, 0},
		{"101d6",           false, 0, 0},
		{"2d0",             false, 0, 0},
		{"2d1001",          false, 0, 0},
		{"2d6+3+1",         false, 0, 0},
		{" 5",              false, 0, 0},
		{"5 ",              false, 0, 0},
		{"--5",             false, 0, 0},
		{"-",               false, 0, 0},
		{"2x6",             false, 0, 0},
		{"2d6*2",           false, 0, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.typed);
		// The nines are a mark: a refused text must not write into the expression, so the count
		// has to be 9 still after it.
		DiceExpression dice = {9, 9, 9, 9};
		ASSERT_EQ(parse_dice(c.typed, dice), c.good);
		if (!c.good) {
			EXPECT_EQ(dice.count, 9) << "a refused text leaves the expression alone";
			continue;
		}
		for (unsigned seed = 1; seed <= 20; seed++) {
			seed_dice(seed);
			std::string shown;
			int64_t total = roll_dice(dice, c.typed, shown);
			EXPECT_GE(total, c.lowest);
			EXPECT_LE(total, c.highest);
			// A text with dice ends in its total, as in " = 9". A plain number has a count of 0
			// and adds no such end, and the empty string then matches trivially.
			std::string expected_end = dice.count > 0 ? " = " + std::to_string(total) : "";
			EXPECT_EQ(shown.substr(shown.size() - expected_end.size()), expected_end) << shown;
		}
	}
	seed_dice(5);
	DiceExpression dice;
	ASSERT_TRUE(parse_dice("2d6+3", dice));
	std::string shown;
	int64_t total = roll_dice(dice, "2d6+3", shown);
	seed_dice(5);
	// The two are declared in one line but rolled from left to right, so first really is the first
	// die. With dice 4 and 2 the text is "2d6+3: 4 2 +3 = 9".
	int first = roll_die(6), second = roll_die(6);
	EXPECT_EQ(shown, "2d6+3: " + std::to_string(first) + " " + std::to_string(second) + " +3 = " +
		std::to_string(first + second + 3)) << "each die and the total";
	EXPECT_EQ(total, first + second + 3);

	// On the page: a refused text stays, shown refused, and nothing changes.
	make_combatant(2, "Aria", 30, 1);
	make_combatant(12, "Ogre", 29, 0);
	show_encounter();
	pick(12);
	// Both inputs must treat a bad text alike: it stays in the input, coloured, and makes neither
	// a change nor a step for undo. Each text replaces the refused one before it.
	for (Fl_Input *input : {encounter_damage_input, initiative_result_input}) {
		for (const char *typed : {"4294967295", "99999999999", "2d6+", "263abc"}) {
			SCOPED_TRACE(typed);
			enter(input, typed);
			EXPECT_STREQ(input->value(), typed) << "the refused text stays to be mended";
			EXPECT_EQ(input->color(), REFUSED_COLOR);
			EXPECT_EQ(roster[12].hits_cur, 29);
			EXPECT_FALSE(has_initiative_result[12]);
			EXPECT_EQ(undo_steps(), 0);
		}
	}
	seed_dice(11);
	enter(encounter_damage_input, "2d6+3");
	seed_dice(11);
	// The order in which the two calls run does not matter, as only their sum is used. Seeding
	// again above makes them the same dice the page has rolled.
	int rolled = roll_die(6) + roll_die(6) + 3;
	EXPECT_EQ(roster[12].hits_cur, 29 - rolled);
	EXPECT_EQ(encounter_damage_input->color(), FL_BACKGROUND2_COLOR);
	EXPECT_NE(std::string(encounter_status_box->label()).find("2d6+3: "), std::string::npos)
		<< "the page shows what was rolled: " << encounter_status_box->label();
	seed_dice(12);
	enter(initiative_result_input, "d20+2");
	seed_dice(12);
	EXPECT_EQ(initiative_results[12], roll_die(20) + 2);
	EXPECT_EQ(initiative_result_input->color(), FL_BACKGROUND2_COLOR);
	// After a good text the input holds the number that came out, not the dice that were typed.
	EXPECT_STREQ(initiative_result_input->value(), std::to_string(initiative_results[12]).c_str());
}

// One plain pick and two Control picks share a single damage, which is also a single undo step.
// The last pick made is the one named in the status box, with the number of the others after it:
// "Goblin 13 +2". Next then drops the picks, so that a number typed out of habit cannot hit
// whoever was picked before.
TEST_F(Encounter, OneDamageHitsEveryPickedCombatantAndNextLeavesNoPick)
{
	make_combatant(2, "Aria", 30, 1);
	for (int m = 10; m < 14; m++)
		make_combatant(m, ("Goblin " + std::to_string(m)).c_str(), 12, 0);
	for (int r : {2, 10, 11, 12, 13})
		set_initiative_result(r, 30 - r);
	open_log(2);
	show_encounter();
	EXPECT_STREQ(encounter_status_box->label(), "Dam: no pick\n");
	EXPECT_FALSE(encounter_damage_input->active());
	pick(10);
	// toggle_pick and extend_pick take a line of the list, not a record, hence line_of.
	toggle_pick(line_of(12));
	toggle_pick(line_of(13));
	EXPECT_EQ(picked_combatant, 13);
	EXPECT_STREQ(encounter_status_box->label(), "Dam: Goblin 13 +2\n");
	for (int r : {10, 12, 13})
		EXPECT_NE(std::string(combatant_browser->text(line_of(r))).find("@B" + std::to_string(PICK_COLOR)),
			std::string::npos) << r;
	enter(encounter_damage_input, "7");
	for (int r : {10, 12, 13})
		EXPECT_EQ(roster[r].hits_cur, 5) << r;
	EXPECT_EQ(roster[11].hits_cur, 12);
	EXPECT_EQ(roster[2].hits_cur, 30);
	EXPECT_TRUE(undo_change()) << "one damage, one step";
	for (int r : {10, 12, 13})
		EXPECT_EQ(roster[r].hits_cur, 12) << r;

	// The picks have outlived the undo, so this call takes 12 off and does not add it.
	toggle_pick(line_of(12));
	EXPECT_FALSE(combatant_picks[12]) << "a second Control pick takes it off";
	EXPECT_EQ(picked_combatant, 10);
	pick(11);
	extend_pick(line_of(2));
	EXPECT_EQ(text_of(std::vector<int>{combatant_picks[2], combatant_picks[10], combatant_picks[11], combatant_picks[12]}),
		"1 1 1 0") << "Shift picks the lines from the last plain pick";
	// All three picked are at their maximum, so nothing is healed. Aria still gets a log line,
	// while the two goblins get none.
	enter(encounter_damage_input, "-5");
	EXPECT_EQ(roster[2].hits_cur, 30) << "healing at the maximum";
	EXPECT_EQ(log_lines(), std::vector<std::string>{"Dam: -5 (Cur: 30)"});

	next_encounter_turn();
	EXPECT_EQ(picked_combatant, -1) << "after Next nobody is picked";
	EXPECT_EQ(combatant_browser->value(), line_of(turn_record)) << "the keys start from whose turn it is";
	EXPECT_EQ(combatant_browser->selection_color(), FL_YELLOW) << "its line drawn as the turn's band, not as a pick";
	EXPECT_FALSE(encounter_damage_input->active());
	EXPECT_STREQ(encounter_status_box->label(), "Dam: no pick\n");
	// The input is inactive, but enter runs its callback all the same. With nobody picked the
	// damage must reach no one.
	enter(encounter_damage_input, "9");
	for (int r : {2, 10, 11, 12, 13})
		EXPECT_EQ(roster[r].hits_cur, r == 2 ? 30 : 12) << r;
}

// Everything the page's fight holds, as text: for a change and its undo.
std::string fight_state_text()
{
	std::ostringstream text;
	text << "round " << encounter_round << " turn " << turn_record << ";";
	for (int r = 0; r < ROSTER_SIZE; r++)
		if (is_combatant(r))
			text << " " << r << ":" << has_initiative_result[r] << "/" << initiative_results[r] << "/" << left_out[r]
				<< "/" << acted[r] << "/" << waiting[r] << "/" << stable[r] << "/" << tie_places[r] << "/"
				<< roster[r].hits_cur;
	text << "; log";
	for (const std::string &line : log_lines())
		text << " [" << line << "]";
	for (int p = 0; p < PLAYER_COUNT; p++)
		text << " " << log_has_unsaved_lines(p);
	return text.str();
}

// Each case is set up, written down as text, changed through the page and undone, after which the
// text and the number of undo steps must be as before. The parts below cover several steps in a
// row, the limit on steps, and damage lines that were already saved or that wait for a log not
// open.
TEST_F(Encounter, UndoTakesBackEachKindOfChangeAndADamagesLogLine)
{
	make_combatant(2, "Aria", 30, 1);
	make_combatant(3, "Bran", 20, 0);
	make_combatant(12, "Ogre", 29, 0);
	refresh_name_choices();
	open_log(2);
	struct Case {
		const char *what;
		std::function<void()> set_up;
		std::function<void()> change;
	};
	// Copies the input's pointer when the table is built, so the widgets must exist by then; the
	// fixture has built them.
	auto typed = [](Fl_Input *input, const char *text) { return [=] { enter(input, text); }; };
	auto picked = [](int record) { return [=] { show_encounter(); pick(record); }; };
	auto nothing = [] {};
	const Case cases[] = {
		// what                                   set_up                                  change
		{"a damage to a monster",                picked(12),                              typed(encounter_damage_input, "5")},
		{"a damage to a player, log open",       picked(2),                               typed(encounter_damage_input, "5")},
		{"a damage to a player, log not open",   picked(3),                               typed(encounter_damage_input, "4")},
		{"a healing",                            [=] { roster[12].hits_cur = 3; picked(12)(); }, typed(encounter_damage_input, "-9")},
		{"a typed result",                       picked(12),                              typed(initiative_result_input, "17")},
		{"a roll",                               nothing,                                 [] { roll_button->do_callback(); }},
		{"a leave out",                          picked(3),                               [] { leave_out_button->do_callback(); }},
		{"a Next",                               roll_initiative,                         [] { next_button->do_callback(); }},
		{"a delay",                              roll_initiative,                         [] { run_encounter_action(DELAY_ACTION); }},
		{"a ready",                              roll_initiative,                         [] { run_encounter_action(READY_ACTION); }},
		{"an act now",                           [=] { roll_initiative(); int w = turn_record; wait_turn(DELAYING); picked(w)(); },
			[] { run_encounter_action(ACT_NOW_ACTION); }},
		{"a new fight",                          roll_initiative,                         [] { run_encounter_action(NEW_FIGHT_ACTION); }},
		{"a stabilisation roll",                 [] { roster[2].hits_cur = -3; set_initiative_result(2, 50); next_turn(); next_turn(); next_turn(); },
			[] { next_button->do_callback(); }},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		reset_encounter_page();
		// The hit points belong to the roster and not to the page, so they are set by hand besides
		// the reset of the page.
		roster[2].hits_cur = 30;
		roster[3].hits_cur = 20;
		roster[12].hits_cur = 29;
		c.set_up();
		std::string before = fight_state_text();
		// Counted after the set-up, so steps it has made itself do not upset the comparison.
		int steps = undo_steps();
		c.change();
		// Without this, a change that did nothing would pass the undo check below.
		EXPECT_NE(fight_state_text(), before) << "the change changes something";
		run_encounter_action(UNDO_ACTION);
		// This Next makes two steps: the turn moves to Aria, then her roll is made. The first undo
		// takes back the roll alone and the second the turn, so the case needs one undo more than
		// the others.
		if (std::string(c.what) == "a stabilisation roll") {
			EXPECT_EQ(turn_record, 2) << "the roll undone, the Next stays";
			run_encounter_action(UNDO_ACTION);
		}
		EXPECT_EQ(fight_state_text(), before);
		EXPECT_EQ(undo_steps(), steps);
	}

	// Undo goes back step by step; with nothing left it does nothing.
	reset_encounter_page();
	roster[2].hits_cur = 30;
	std::string start = fight_state_text();
	roll_button->do_callback();
	next_button->do_callback();
	pick(12);
	enter(encounter_damage_input, "3");
	// The roll, the Next and the damage are the three. The pick between them makes no step.
	EXPECT_EQ(undo_steps(), 3);
	for (int i = 0; i < 3; i++)
		run_encounter_action(UNDO_ACTION);
	EXPECT_EQ(fight_state_text(), start);
	EXPECT_FALSE(undo_change());
	pick(12);
	// The typed numbers go 1, -1, 1 and so on, so that the hit points move back and forth and do
	// not run down over the loop.
	for (size_t i = 0; i < MAX_UNDO_STEPS + 5; i++)
		enter(encounter_damage_input, i % 2 ? "-1" : "1");
	EXPECT_EQ(undo_steps(), (int)MAX_UNDO_STEPS) << "the oldest steps are forgotten";

	// A damage line already saved: undo adds the line that reverses it.
	reset_encounter_page();
	roster[2].hits_cur = 30;
	show_encounter();
	pick(2);
	enter(encounter_damage_input, "6");
	log_save_button->do_callback();
	EXPECT_FALSE(log_has_unsaved_lines(2));
	run_encounter_action(UNDO_ACTION);
	EXPECT_EQ(roster[2].hits_cur, 30);
	// A line already in the file cannot be taken out of the log, so the undo is written as a line
	// of its own: 30 - 6 = 24, then -6 back to 30.
	EXPECT_EQ(log_lines(), (std::vector<std::string>{"Dam: 6 (Cur: 24)", "Dam: -6 (Cur: 30)"}));
	log_save_button->do_callback();
	EXPECT_EQ(read_file("Aria.log"), "Dam: 6 (Cur: 24)\nDam: -6 (Cur: 30)\n");

	// A healing cut short at the maximum, saved: the reversing line takes back what it healed.
	roster[2].hits_cur = 27;
	show_encounter();
	pick(2);
	// From 27 with a maximum of 30 this heals 3, not 10. The reversing line must say 3, because 30
	// - 3 is the 27 that undo restores.
	enter(encounter_damage_input, "-10");
	log_save_button->do_callback();
	run_encounter_action(UNDO_ACTION);
	EXPECT_EQ(roster[2].hits_cur, 27);
	EXPECT_EQ(log_lines().back(), "Dam: 3 (Cur: 27)");

	// A line held for a log not open, taken back before it was ever shown.
	write_file("Bran.log", "Old line\n");
	show_encounter();
	pick(3);
	enter(encounter_damage_input, "2");
	EXPECT_TRUE(log_has_unsaved_lines(3));
	run_encounter_action(UNDO_ACTION);
	EXPECT_FALSE(log_has_unsaved_lines(3));
	open_log(3);
	EXPECT_EQ(log_lines(), std::vector<std::string>{"Old line"});
}

// A line may be taken back while it is the last one and not yet saved, whether it waits in memory,
// stands in the open log or belongs to a log that was left unsaved. The answer says whether it
// went, which tells undo whether it must add a reversing line.
TEST_F(Encounter, TakeBackLogLineTakesOnlyAnUnsavedLineAddedLast)
{
	make_combatant(2, "Aria", 30, 1);
	make_combatant(3, "Bran", 20, 0);
	refresh_name_choices();
	EXPECT_FALSE(take_back_log_line(2, "Dam: 1 (Cur: 29)")) << "never added";
	add_log_line(3, "B");
	add_log_line(3, "A");
	add_log_line(3, "A");
	EXPECT_FALSE(take_back_log_line(3, "C"));
	EXPECT_FALSE(take_back_log_line(3, "B")) << "only the line added last goes";
	EXPECT_TRUE(take_back_log_line(3, "A"));
	EXPECT_TRUE(take_back_log_line(3, "A"));
	// Both lines "A" are gone and "B" is now the last, so a third call finds nothing to take.
	EXPECT_FALSE(take_back_log_line(3, "A"));
	open_log(3);
	EXPECT_EQ(log_lines(), std::vector<std::string>{"B"});
	EXPECT_FALSE(take_back_log_line(3, "A"));
	add_log_line(3, "D");
	EXPECT_TRUE(take_back_log_line(3, "D"));
	EXPECT_EQ(log_lines(), std::vector<std::string>{"B"});
	log_save_button->do_callback();
	EXPECT_FALSE(take_back_log_line(3, "B")) << "a saved line stays";
	EXPECT_EQ(log_lines(), std::vector<std::string>{"B"});

	// A log left with unsaved lines is held whole: its last line goes when its file does not hold it.
	write_file("Aria.log", "Old\n");
	open_log(2);
	add_log_line(2, "New");
	// Opening another log while Aria's holds "New" unsaved puts her whole log, "Old" and "New",
	// into memory. "Late" is then added to that copy, and taking lines back works on it from the
	// end until what is left equals the file.
	open_log(3);
	add_log_line(2, "Late");
	EXPECT_FALSE(take_back_log_line(2, "New")) << "not the last line";
	EXPECT_TRUE(take_back_log_line(2, "Late"));
	EXPECT_TRUE(log_has_unsaved_lines(2));
	EXPECT_TRUE(take_back_log_line(2, "New"));
	EXPECT_FALSE(log_has_unsaved_lines(2)) << "what is left is the file";
	EXPECT_FALSE(take_back_log_line(2, "Old"));
	open_log(2);
	EXPECT_EQ(log_lines(), std::vector<std::string>{"Old"});
	// The numbers just outside the players on either side must be refused rather than used as an
	// index.
	EXPECT_FALSE(take_back_log_line(-1, "B"));
	EXPECT_FALSE(take_back_log_line(PLAYER_COUNT, "B"));
}

// One damage has to reach three places: the roster, the open log and the sheet when it shows that
// very record. The sheet must not take a change meant for someone else, nor be filled when it is
// empty.
TEST_F(Encounter, APlayersDamageReachesTheOpenLogItsFileAndTheSheetShowingThem)
{
	make_combatant(3, "Bran", 40, 1);
	make_combatant(15, "Troll", 60, 0);
	refresh_name_choices();
	open_log(3);
	log_line_input->value("Troll at the bridge");
	action_choice->value(0);
	// Adds the typed line to Bran's log ahead of the damage, so that the file read at the end
	// shows the order kept.
	action_choice->do_callback();
	show_character(3);
	show_encounter();
	pick(3);
	enter(encounter_damage_input, "12");
	EXPECT_STREQ(hits_cur_input->value(), "28") << "the sheet showing Bran shows the damage at once";
	pick(15);
	enter(encounter_damage_input, "20");
	EXPECT_STREQ(hits_cur_input->value(), "28") << "a monster's damage leaves Bran's sheet alone";
	// Accept writes the sheet's values into the roster. Had the sheet still shown 40, this would
	// have undone the 12 damage.
	accept_character();
	EXPECT_EQ(roster[3].hits_cur, 28) << "Accept on the sheet keeps the damage";

	show_character(15);
	pick(15);
	enter(encounter_damage_input, "-5");
	// The troll was brought from 60 to 40, and healing 5 makes 45.
	EXPECT_STREQ(hits_cur_input->value(), "45") << "the sheet showing the troll shows its healing";
	clear_character_sheet();
	pick(3);
	enter(encounter_damage_input, "-2");
	EXPECT_STREQ(hits_cur_input->value(), "") << "an empty sheet stays empty";

	log_save_button->do_callback();
	// The troll's damage and healing are not in the file, since monsters have no log. The -2
	// brings Bran from 28 to 30.
	EXPECT_EQ(read_file("Bran.log"), "Troll at the bridge\nDam: 12 (Cur: 28)\nDam: -2 (Cur: 30)\n");
}

// Follows damage to the two marks for unsaved work: the one for the roster's files, shown on "Qk
// Save", and the one for the player's log. A monster's damage sets the first alone. A player's
// damage also leaves a log line waiting, which is put behind the file's own lines when that log is
// opened.
TEST_F(Encounter, APlayersDamageWaitsWithTheUnsavedLinesOfALogNotOpenAndTheMarksShowIt)
{
	make_combatant(6, "Sefa", 20, 0);
	make_combatant(16, "Worg", 30, 0);
	refresh_name_choices();
	write_file("Sefa.log", "Old line\n");
	// Saving and then loading makes the roster in memory agree with its files, so the marks start
	// clear. The ASSERT below holds on to this, since a mark already on would make the later check
	// worthless.
	save_roster_files(ALL_ROSTER_FILES);
	load_roster_files(ALL_ROSTER_FILES);
	show_unsaved_marks();
	ASSERT_NE(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "the roster starts saved";
	show_encounter();
	pick(16);
	enter(encounter_damage_input, "5");
	EXPECT_TRUE(roster_file_unsaved(MONSTER_FILE));
	EXPECT_EQ(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "\"Qk Save\" shows the monster's damage unsaved";
	EXPECT_FALSE(log_has_unsaved_lines(6));
	pick(6);
	enter(encounter_damage_input, "8");
	EXPECT_TRUE(log_has_unsaved_lines(6)) << "no log is open: Sefa's line waits in memory";
	EXPECT_EQ(log_browser->size(), 0);

	open_log(6);
	// The old line comes from the file and the waiting one is put behind it, with 20 - 8 = 12.
	EXPECT_EQ(log_lines(), (std::vector<std::string>{"Old line", "Dam: 8 (Cur: 12)"}));
	EXPECT_EQ(log_save_button->labelcolor(), UNSAVED_LABEL_COLOR);
	log_save_button->do_callback();
	EXPECT_EQ(read_file("Sefa.log"), "Old line\nDam: 8 (Cur: 12)\n");
	EXPECT_FALSE(log_has_unsaved_lines(6));
	save_roster_files(ALL_ROSTER_FILES);
	show_unsaved_marks();
	EXPECT_NE(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "\"Qk Save\" clears the mark";
}

// The test works out what rest should leave in a copy of the roster and compares the two byte by
// byte, so a change to a monster or to an unrelated field fails as well. Named players get their
// used spells set to 0; those alive and below their maximum gain their level in hit points.
TEST_F(Encounter, RestGivesEveryNamedPlayerANewDayAndItsLevelInHitPointsAndTouchesNothingElse)
{
	for (int r = 0; r < ROSTER_SIZE; r++)
		roster[r] = crafted_record(r);
	// Takes the name from player 7, who must then be passed over: neither spells nor hit points
	// may change.
	memset(roster[7].name, 0, sizeof roster[7].name);
	roster[4].hits_max = 30;
	roster[4].hits_cur = 10;
	roster[4].level = 3;
	// One hit point is missing and the level is 4, so the healing is cut to 1.
	roster[5].hits_cur = roster[5].hits_max - 1;
	roster[5].level = 4;
	roster[6].hits_cur = DEAD_HITS;
	CharacterRecord expected[ROSTER_SIZE];
	memcpy(expected, roster, sizeof roster);
	for (int p = 0; p < PLAYER_COUNT; p++)
		for (SpellRow &row : expected[p].spells)
			if (p != 7)
				row.used = 0;
	for (int p = 0; p < PLAYER_COUNT; p++)
		if (p != 7 && expected[p].hits_cur > DEAD_HITS && expected[p].hits_cur < expected[p].hits_max)
			expected[p].hits_cur = (int32_t)std::min<int64_t>(expected[p].hits_max,
				(int64_t)expected[p].hits_cur + expected[p].level);
	EXPECT_EQ(expected[4].hits_cur, 13) << "3 levels heal 3";
	EXPECT_EQ(expected[5].hits_cur, expected[5].hits_max) << "up to the maximum";
	EXPECT_EQ(expected[6].hits_cur, DEAD_HITS) << "the dead do not heal";
	refresh_name_choices();
	open_log(4);
	show_character(4);
	show_encounter();
	rest_button->do_callback();
	std::vector<std::string> differences = byte_differences(expected, roster, sizeof roster);
	for (const std::string &difference : differences)
		ADD_FAILURE() << difference;
	// Healing is logged as negative damage: 10 + 3 = 13 is written with -3, behind the "New Day"
	// line.
	EXPECT_EQ(log_lines(), (std::vector<std::string>{"New Day", damage_line(-3, 13)}));
	EXPECT_EQ(rest_heals[4], 3);
	// rest_heals holds what was really healed and not the level: 1 for player 5, 0 for the dead.
	EXPECT_EQ(rest_heals[5], 1);
	EXPECT_EQ(rest_heals[6], 0);
	EXPECT_NE(std::string(round_box->label()).find("Rest: "), std::string::npos) << round_box->label();
	for (int r = 0; r < SPELL_ROWS; r++)
		EXPECT_STREQ(spell_used_inputs[r]->value(), "0") << "row " << r;
}

// Compares whole lines, format codes included. The marks are "*" for having acted, "D" for
// delaying and ">>" for the turn. A monster's line is italic, dying and the like have their
// colour, and the dead and left out are dimmed.
TEST_F(Encounter, EachLineShowsTheMarksInitiativeNameHitPointsArmourClassAndState)
{
	struct Crafted {
		int record;
		const char *name;
		int32_t hits_max, hits_cur, armor_class, result;
	};
	// The rows stand in the order the list must show them: results 21, 17, 12, 8, 6 and 4, then
	// the goblin without one. The third name looks like a format code and holds a tab, which is
	// the browser's column separator, so the list has to show the tab as a space.
	const Crafted crafted[] = {
		// record  name            max  cur  AC  result
		{0,        "Aria",         30,  30,  15, 21},
		{10,       "Ogre",         29,  0,   16, 17},
		{1,        "@C1Red\tTab",  22,  22,  -1, 12},
		{12,       "Kobold",       8,   -3,  12, 8},
		{13,       "Rat",          4,   -2,  10, 6},
		{14,       "Zombie",       16,  -12, 11, 4},
		{11,       "Goblin",       6,   6,   0,  NONE},
	};
	for (const Crafted &c : crafted) {
		make_combatant(c.record, c.name, c.hits_max, 0);
		roster[c.record].hits_cur = c.hits_cur;
		roster[c.record].armor_class = c.armor_class;
		if (c.result != NONE)
			set_initiative_result(c.record, c.result);
	}
	stable[13] = true;
	next_turn();             // Aria's turn
	next_turn();             // Aria has acted, the Ogre's turn
	wait_turn(DELAYING);     // the Ogre delays: the turn to Red
	set_left_out(11, true);
	show_encounter();
	// Whose turn it is: bold on yellow; the states in their colours; left out and dead: dimmed.
	auto columns = [](const std::string &style, const std::vector<std::string> &texts) {
		const char *aligns[] = {"@.", "@r@.", "@.", "@r@.", "@r@.", "@."};
		std::string line;
		for (size_t i = 0; i < texts.size(); i++)
			line += (i ? "\t" : "") + style + aligns[i] + texts[i];
		return line;
	};
	const std::string turn = "@b@B" + std::to_string(FL_YELLOW), dim = "@N", monster = "@i";
	const std::string disabled = "@C" + std::to_string(FL_DARK_MAGENTA), dying = "@C" + std::to_string(FL_RED),
		stabilised = "@C" + std::to_string(FL_DARK_GREEN);
	const std::string expected[] = {
		columns("",         {"*",  "21", "Aria",         "30/30",   "15", ""}),
		columns(monster + disabled, {"D", "17", "Ogre",     "0/29",    "16", "disabled"}),
		columns(turn,       {">>", "12", "@C1Red Tab",   "22/22",   "-1", ""}),
		columns(monster + dying, {"", "8",  "Kobold",       "-3/8",    "12", "dying"}),
		columns(monster + stabilised, {"", "6", "Rat",      "-2/4",    "10", "stable"}),
		columns(monster + dim, {"", "4",  "Zombie",       "-12/16",  "11", "dead"}),
		columns(monster + dim, {"", "-",  "Goblin",       "6/6",     "0",  "out"}),
	};
	ASSERT_EQ(combatant_browser->size(), 7);
	for (int i = 0; i < 7; i++)
		EXPECT_EQ(combatant_browser->text(i + 1), expected[i]) << "line " << i + 1;
	// The label of a box reads "@" as the start of a symbol, so here the name's "@" is doubled,
	// unlike in the list.
	EXPECT_STREQ(round_box->label(), "Round 1, turn: @@C1Red\tTab");

	// A picked line keeps its marks and colours on the pick's light background.
	pick(12);
	toggle_pick(line_of(1));
	EXPECT_EQ(combatant_browser->text(line_of(12)), columns("@B" + std::to_string(PICK_COLOR) + monster + dying,
		{"", "8", "Kobold", "-3/8", "12", "dying"}));
	// The line has two background codes, the turn's yellow and then the pick's. The later one
	// paints over the first, so the bold type and the ">>" are what still show the turn.
	EXPECT_EQ(combatant_browser->text(line_of(1)), columns(turn + "@B" + std::to_string(PICK_COLOR),
		{">>", "12", "@C1Red Tab", "22/22", "-1", ""}));
	EXPECT_EQ(combatant_browser->selection_color(), PICK_COLOR);
	// fl_width measures in the font set last, so the list's own font is set first, in bold because
	// the line of the turn is drawn bold.
	fl_font(combatant_browser->textfont() | FL_BOLD, combatant_browser->textsize());
	double mark = fl_width(">>"), digit = fl_width("0");
	EXPECT_GE(mark, digit) << "the turn mark is at least a digit wide";
	EXPECT_GE(mark, 5.0);

	make_combatant(1, "Tomas Longname-Wic", 30, 2);
	show_encounter();
	pick(1);
	EXPECT_EQ(combatant_browser->tooltip(), nullptr) << "a name the line shows whole needs no tooltip";
	make_combatant(1, "WWWWWWWWWWWWWWWWWWW", 30, 2);
	show_encounter();
	ASSERT_NE(combatant_browser->tooltip(), nullptr) << "a name cut short shows whole in the tooltip";
	EXPECT_STREQ(combatant_browser->tooltip(), "WWWWWWWWWWWWWWWWWWW");
	EXPECT_STREQ(round_box->label(), "Round 1, turn: WWWWWWWWWWWWWWWWWWW");
	// The argument is a line of the list, where 0 means no pick; it is not record 0.
	pick_combatant(0);
	EXPECT_EQ(combatant_browser->tooltip(), nullptr);

	make_combatant(1, "Mira@home", 30, 2);
	show_encounter();
	EXPECT_STREQ(round_box->label(), "Round 1, turn: Mira@@home") << "an \"@\" of a name shows as itself";
	reset_encounter_page();
	EXPECT_STREQ(round_box->label(), "Roll for a new fight");
}

TEST_F(Encounter, TypedResultsResortAtOnceAndThePickFollowsItsCombatant)
{
	set_up_fight({{0, 0, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}});
	show_encounter();
	pick(10);
	EXPECT_STREQ(initiative_result_input->value(), "10") << "a pick shows its result";
	enter(initiative_result_input, "25");
	EXPECT_EQ(text_of(order()), "10 0 1");
	EXPECT_EQ(combatant_browser->value(), 1) << "the pick moved with its line";
	EXPECT_EQ(picked_combatant, 10);
	enter(initiative_result_input, "");
	EXPECT_EQ(initiative_results[10], 25) << "an empty input changes nothing";
	pick(1);
	enter(initiative_result_input, "-4");
	// The order does not change: record 1 was already last with 15, and -4 leaves it there.
	EXPECT_EQ(text_of(order()), "10 0 1");
	EXPECT_EQ(initiative_results[1], -4);

	pick_combatant(0);
	EXPECT_EQ(picked_combatant, -1);
	EXPECT_FALSE(initiative_result_input->active());
	EXPECT_FALSE(encounter_damage_input->active());
	EXPECT_FALSE(leave_out_button->active());
	// enter() runs the callbacks directly, so it would not notice an input that ignores the key.
	// With this setting FLTK also calls back when Enter is pressed on an unchanged text.
	EXPECT_EQ(initiative_result_input->when(), FL_WHEN_ENTER_KEY_ALWAYS) << "Enter hands the number over";
	EXPECT_EQ(encounter_damage_input->when(), FL_WHEN_ENTER_KEY_ALWAYS);
}

// The record is made after the fixture has shown the page, so the list does not know it yet.
// switch_page is called by hand because setting the tab from code runs no callback.
TEST_F(Encounter, ThePageShowsTheRosterAsItIsWhenItsTabIsPicked)
{
	make_combatant(5, "Latecomer", 12, 0);
	EXPECT_EQ(line_of(5), 0);
	main_tabs->value(edit_page);
	switch_page();
	EXPECT_EQ(combatant_browser->size(), 0) << "the hidden page is left alone";
	main_tabs->value(actions_page);
	switch_page();
	EXPECT_EQ(combatant_browser->size(), 1);
	EXPECT_EQ(line_of(5), 1);
}

// Fills all places of the roster so that the list is longer than its widget, then checks that the
// turn's line is scrolled into view and that the widgets stay within the page.
TEST_F(Encounter, TwentyCombatantsScrollAndEveryWidgetFitsThePage)
{
	for (int r = 0; r < ROSTER_SIZE; r++)
		make_combatant(r, ("Fighter number " + std::to_string(r)).c_str(), 10 + r, r % 5);
	roll_initiative();
	show_encounter();
	// Lets FLTK handle what is pending, drawing included, before displayed() is asked which lines
	// are in view.
	Fl::check();
	EXPECT_EQ(combatant_browser->size(), 20);
	EXPECT_TRUE(combatant_browser->displayed(1));
	EXPECT_FALSE(combatant_browser->displayed(20)) << "twenty lines do not fit: the list scrolls";
	// Roll has given the first in order its turn, so nineteen more steps reach the twentieth.
	for (int step = 0; step < 19; step++)
		next_encounter_turn();
	Fl::check();
	EXPECT_EQ(turn_record, turn_order[19]);
	EXPECT_TRUE(combatant_browser->displayed(20)) << "the list scrolls to whose turn it is";

	for (int i = 0; i < actions_page->children(); i++) {
		Fl_Widget *w = actions_page->child(i);
		SCOPED_TRACE(i);
		EXPECT_GE(w->x(), 0);
		// FLTK gives positions relative to the window, not to the group, so the limits are those
		// of the page's area in the window: 0 to 320 across and 25 to 219 down.
		EXPECT_LE(w->x() + w->w(), 320);
		EXPECT_GE(w->y(), 25);
		EXPECT_LE(w->y() + w->h(), 219);
		EXPECT_GE(w->labelsize(), 8);
	}
	EXPECT_EQ(combatant_browser->textsize(), 9);
	EXPECT_EQ(combatant_header->textsize(), 8);
	EXPECT_EQ(initiative_result_input->textsize(), 9);
	EXPECT_EQ(encounter_damage_input->textsize(), 9);
}

struct TracedStep {
	const char *what;
	std::function<void()> step;
	std::string trace;
};

// The steps share one fight, so each expected trace depends on the steps before it. Record 1 goes
// from 10 hit points to 5, then 7, then 7 less the d4. After nine changes, from the typed result
// to the act now, the undo reports 8 steps left: picks and the refused text made none.
TEST_F(Encounter, TraceLinesWhileDebugIsOne)
{
	set_up_fight({{0, 2, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}});
	show_encounter();
	seed_dice(3);
	// Rolled ahead with the seed that the "dice" step sets again, so that the expected trace can
	// name the number.
	const int d4 = roll_die(4);
	seed_dice(4);
	const int d100 = roll_die(STABILISE_DIE);
	// A success prints the roll with the hit points unchanged at -2. A failure goes through the
	// damage first, so its line comes before the one of the roll, both with -3.
	const std::string stabilised = d100 <= STABILISE_CHANCE ? "eSTB: 10 " + std::to_string(d100) + " -2\n"
		: "eDAM: 10 1 -3\neSTB: 10 " + std::to_string(d100) + " -3\n";
	const TracedStep steps[] = {
		// what                 step                                               trace
		{"pick",                [] { pick(1); },                                   ""},
		{"typed result",        [] { enter(initiative_result_input, "22"); },     "eINI: 1 22\neORD: 1 0 10\n"},
		{"Next",                [] { next_button->do_callback(); },               "eTRN: 1 1\n"},
		{"pick after Next",     [] { pick(1); },                                   ""},
		{"damage",              [] { enter(encounter_damage_input, "5"); },       "eDAM: 1 5 5\n"},
		{"healing",             [] { enter(encounter_damage_input, "-2"); },      "eDAM: 1 -2 7\n"},
		{"refused",             [] { enter(encounter_damage_input, "2d6+"); },    "eBAD: Dam: 2d6+\n"},
		{"dice",                [] { seed_dice(3); enter(encounter_damage_input, "1d4"); },
			"eDIC: 1d4: " + std::to_string(d4) + " = " + std::to_string(d4) + "\neDAM: 1 " + std::to_string(d4) + " " +
			std::to_string(7 - d4) + "\n"},
		{"leave out",           [] { leave_out_button->do_callback(); },          "eOUT: 1 1\n"},
		{"take back",           [] { leave_out_button->do_callback(); },          "eOUT: 1 0\n"},
		{"delay",               [] { run_encounter_action(DELAY_ACTION); },       "eWAI: 1 1 1\neTRN: 1 0\n"},
		{"act now",             [] { pick(1); run_encounter_action(ACT_NOW_ACTION); }, "eACT: 1 0 20\neORD: 0 1 10\neTRN: 1 1\n"},
		{"undo",                [] { run_encounter_action(UNDO_ACTION); },        "eUND: act 8\n"},
		{"stabilisation roll",  [] { roster[10].hits_cur = -2; turn_record = 10; seed_dice(4); roll_stabilisation(); },
			stabilised},
		{"new fight",           [] { run_encounter_action(NEW_FIGHT_ACTION); },   "eNEW:\n"},
		{"rest: New Day for each of the ten named players", [] { rest_button->do_callback(); },
			"eRST:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\n"},
	};
	for (const TracedStep &step : steps) {
		SCOPED_TRACE(step.what);
		debug_flag = 1;
		testing::internal::CaptureStdout();
		step.step();
		// Pushes out what the C library still buffers, so that the step's text is in the capture
		// when it is read.
		fflush(stdout);
		std::string written = testing::internal::GetCapturedStdout();
		debug_flag = 0;
		EXPECT_EQ(written, step.trace);
	}

	// Only the value 1 turns the trace on; 2 is as silent as 0. The 1 comes first because the new
	// fight above has cleared the results, so this Roll has all three combatants to roll for.
	for (int flag : {1, 2, 0}) {
		debug_flag = flag;
		testing::internal::CaptureStdout();
		roll_button->do_callback();
		fflush(stdout);
		std::string written = testing::internal::GetCapturedStdout();
		debug_flag = 0;
		if (flag != 1) {
			EXPECT_EQ(written, "") << flag;
			continue;
		}
		std::istringstream lines(written);
		std::string line;
		for (int record : {0, 1, 10}) {
			std::getline(lines, line);
			int r, die, initiative, result;
			// An ASSERT because the numbers have no value unless all four were read.
			ASSERT_EQ(sscanf(line.c_str(), "eROL: %d %d %d %d", &r, &die, &initiative, &result), 4) << line;
			EXPECT_EQ(r, record);
			EXPECT_EQ(initiative, roster[record].initiative);
			EXPECT_EQ(result, die + initiative);
			EXPECT_EQ(result, initiative_results[record]);
		}
		std::getline(lines, line);
		// After the rolls, in rising record order, comes the order they lead to, and last the
		// turn: round 1 and the first in that order.
		EXPECT_EQ(line, "eORD: " + text_of(order()));
		std::getline(lines, line);
		EXPECT_EQ(line, "eTRN: 1 " + std::to_string(turn_order[0]));
	}
}

}
