// The encounter page on the real widgets: who fights, the initiative order and
// its ties, rounds and turns, damage and healing with their log lines and the
// sheet, the party's rest, the list as drawn, and the trace.
#include <gtest/gtest.h>

#include "app/app.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "encounter/encounter.h"
#include "encounter/encounter_page.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "log/unsaved_work.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/files.h"
#include "support/program.h"
#include "support/records.h"

#include <FL/Fl.H>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Shares the result field with real numbers; set_up_fight turns it into a cleared
// has_initiative_result flag.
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
	// Clearing the whole field first leaves no bytes of a longer earlier name behind, and copying
	// one byte less than its size keeps the terminating zero.
	memset(roster[record].name, 0, sizeof roster[record].name);
	strncpy(roster[record].name, name, sizeof roster[record].name - 1);
	roster[record].hits_max = hits_max;
	// Starts at full health; a test that needs other current hit points sets hits_cur after this
	// call.
	roster[record].hits_cur = hits_max;
	roster[record].initiative = initiative;
}

// Sets up a fight of the given fighters and nobody else.
void set_up_fight(const std::vector<Fighter> &fighters)
{
	// Only the given records are written, so "nobody else" holds only if the roster had no other
	// combatants before. Call it after reset_program, as SetUp and the sort test do.
	for (const Fighter &f : fighters) {
		make_combatant(f.record, ("F" + std::to_string(f.record)).c_str(), 10, f.initiative);
		has_initiative_result[f.record] = f.result != NONE;
		// The 0 stored for a missing result is a filler; the flag beside it tells it from a real
		// result of 0.
		initiative_results[f.record] = f.result == NONE ? 0 : f.result;
		roll_offs[f.record] = f.roll_off;
	}
	// Must come after the records, results and roll-offs are written: it picks the combatants from
	// them and puts them in turn order, which the sort test reads straight away.
	gather_combatants();
}

std::vector<int> order()
{
	// Copies only the first combatant_count entries, the part of turn_order in use. Being a copy,
	// it can be compared with the order after a later sort.
	return std::vector<int>(turn_order, turn_order + combatant_count);
}

std::string text_of(const std::vector<int> &records)
{
	// Gives "10 0 1" for {10, 0, 1}, the form the eORD: trace line uses, and keeps failure
	// messages readable.
	std::string text;
	for (int r : records)
		text += (text.empty() ? "" : " ") + std::to_string(r);
	return text;
}

std::vector<std::string> log_lines()
{
	std::vector<std::string> lines;
	// FLTK browsers number their lines from 1, so the loop runs up to and including size().
	for (int i = 1; i <= log_browser->size(); i++)
		lines.push_back(log_browser->text(i));
	return lines;
}

// Opens a player's log on the Session Logs page, as a pick in "Load:" does.
void open_log(int player)
{
	// Setting the value of an FLTK choice doesn't run its callback, so the callback is called by
	// hand afterwards, when it can read the new value.
	log_choice->value(player);
	log_choice->do_callback();
}

// The list line of a record, 0 when it is not in the list.
int line_of(int record)
{
	// The list shows turn_order from top to bottom, so index i is browser line i + 1. That leaves
	// 0 free to mean "not in the list".
	for (int i = 0; i < combatant_count; i++)
		if (turn_order[i] == record)
			return i + 1;
	return 0;
}

// Picks a record's line in the list, as a click there does.
void pick(int record)
{
	// The line is looked up at each pick because a sort may have moved the record since the last
	// one.
	combatant_browser->select(line_of(record));
	combatant_browser->do_callback();
}

// Types a number into an input of the page and presses Enter there.
void enter(Fl_Int_Input *input, const char *text)
{
	// value() only places the text; the callback stands for the Enter key, which is what these
	// inputs are set to react to.
	input->value(text);
	input->do_callback();
}

class Encounter : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The widgets are built once and shared by the tests, so each test has to start from a
		// clean directory and a reset program. The fixed seed makes its dice repeat from run to
		// run.
		build_program_once();
		empty_directory(program_directory());
		reset_program();
		seed_dice(2002);
		// Choosing the tab by value() doesn't run the tab callback, so show_encounter is called to
		// fill the page.
		main_tabs->value(actions_page);
		show_encounter();
	}

	void TearDown() override
	{
		debug_flag = 0;
		empty_directory(program_directory());
	}
};

// Expected holds record numbers from first to last in turn order, not positions in the fighters
// list.
struct SortCase {
	const char *what;
	std::vector<Fighter> fighters;
	std::vector<int> expected;
};

TEST_F(Encounter, TheOrderGoesByResultThenInitiativeThenRollOff)
{
	// Each rule gets a row where the weaker keys point the other way. In "the result over the
	// initiative", record 0 has initiative 10 and roll-off 9 but loses with 12 against 13. With
	// result 15 and initiative 2 shared by three records, roll-offs 9, 5 and 3 give 1, 12, 0.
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
		// set_up_fight only adds fighters; without the reset, record 10 of the first row would
		// still be fighting in the second.
		reset_program();
		set_up_fight(c.fighters);
		EXPECT_EQ(text_of(order()), text_of(c.expected)) << c.what;
	}
}

TEST_F(Encounter, CombatantsAreTheRecordsWithANameAndHitPoints)
{
	struct Case {
		int record;
		const char *name;
		int32_t hits_max;
		bool fights;
	};
	// A record needs both a name and a maximum of at least 1. Rows 1 and 2 each lack one of the
	// two, and row 3 has a name with a negative maximum.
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
	// The roster changed after SetUp filled the page, so the combatants are gathered again before
	// anything is compared.
	show_encounter();
	EXPECT_EQ(std::set<int>(turn_order, turn_order + combatant_count), expected);
	EXPECT_EQ(combatant_browser->size(), (int)expected.size());
	for (const Case &c : cases)
		EXPECT_EQ(is_combatant(c.record), c.fights) << c.record;

	pick(10);
	EXPECT_STREQ(leave_out_button->label(), "Leave Out");
	leave_out_button->do_callback();
	EXPECT_TRUE(left_out[10]);
	// The fighters are 0, 4, 10 and 19, with equal initiative and no results, and record 10 stands
	// third. Leaving it out sets a flag and doesn't remove it from turn_order.
	EXPECT_EQ(line_of(10), 3) << "a combatant left out keeps its place in the list";
	EXPECT_STREQ(leave_out_button->label(), "Take Back");
	EXPECT_EQ(picked_combatant, 10) << "the pick stays on it";
	leave_out_button->do_callback();
	EXPECT_FALSE(left_out[10]);
	EXPECT_STREQ(leave_out_button->label(), "Leave Out");
}

TEST_F(Encounter, RollGivesD20PlusInitiativeWithRollOffsFixedForTheFight)
{
	const int32_t initiatives[] = {2, 1, 3, 0, -1, 1, 1};
	const int records[] = {0, 1, 2, 3, 10, 11, 12};
	for (int i = 0; i < 7; i++)
		make_combatant(records[i], ("C" + std::to_string(i)).c_str(), 10, initiatives[i]);
	// Adding a die of 1 to 20 to INT32_MAX would overflow 32 bits, so this record checks that the
	// sum stops at the limit.
	make_combatant(13, "Huge", 10, INT32_MAX);
	seed_dice(7);
	roll_initiative();
	for (int i = 0; i < 7; i++) {
		// Takes the initiative off again to recover the die: a result of 14 with initiative 3 came
		// from an 11.
		int die = initiative_results[records[i]] - initiatives[i];
		EXPECT_TRUE(has_initiative_result[records[i]]);
		EXPECT_GE(die, 1) << records[i];
		EXPECT_LE(die, 20) << records[i];
	}
	EXPECT_EQ(initiative_results[13], INT32_MAX) << "d20 + the largest initiative stays the largest result";
	EXPECT_EQ(encounter_round, 1);
	EXPECT_EQ(turn_record, turn_order[0]);
	// Roll-offs are drawn for the whole roster, not only for the eight combatants. A set drops
	// duplicates, so its size equals ROSTER_SIZE only when the values all differ.
	std::set<int> roll_off_values(roll_offs, roll_offs + ROSTER_SIZE);
	EXPECT_EQ(roll_off_values.size(), (size_t)ROSTER_SIZE) << "no two roll-offs tie";

	std::vector<int> first = order();
	// The second roll overwrites initiative_results, so the first results are copied aside for the
	// comparison.
	int32_t results[ROSTER_SIZE];
	memcpy(results, initiative_results, sizeof results);
	seed_dice(7);
	roll_initiative();
	EXPECT_EQ(order(), first) << "the same seed gives the same fight";
	EXPECT_EQ(0, memcmp(results, initiative_results, sizeof results));

	// Records 1, 11 and 12 share initiative 1: typed to one result, the roll-offs
	// order them, the same way through every re-sort of the fight.
	for (int record : {1, 11, 12})
		set_initiative_result(record, 14);
	// Keeps just the three tied records in the order they stand, whoever may stand between them.
	// The higher roll-off has to come first, so the values must fall from one to the next.
	std::vector<int> tied;
	for (int record : order())
		if (record == 1 || record == 11 || record == 12)
			tied.push_back(record);
	ASSERT_EQ(tied.size(), 3u);
	EXPECT_GT(roll_offs[tied[0]], roll_offs[tied[1]]);
	EXPECT_GT(roll_offs[tied[1]], roll_offs[tied[2]]);
	std::vector<int> typed = order();
	// Typing the same 14 again sorts the list without changing a key, so the order moves only if
	// roll-offs are drawn anew during a fight. Record 11 loses five of its ten hit points and
	// stays a combatant.
	for (int step = 0; step < 5; step++) {
		next_turn();
		set_initiative_result(12, 14);
		apply_damage(11, 1);
		EXPECT_EQ(order(), typed) << "step " << step;
	}

	// Over new fights the roll-offs are drawn again: the tie goes both ways.
	std::set<std::vector<int>> tie_orders;
	// Notes which of records 1 and 11 comes first in each fight. Two entries in the set mean that
	// both came first at least once; the seeds are fixed, so the outcome is the same in every run.
	for (unsigned seed = 1; seed <= 20; seed++) {
		seed_dice(seed);
		roll_initiative();
		for (int record : {1, 11})
			set_initiative_result(record, 14);
		tie_orders.insert({line_of(1) < line_of(11) ? 1 : 11});
	}
	EXPECT_EQ(tie_orders.size(), 2u);
}

// One step of a fight and what it leaves: the round and whose turn it is.
struct TurnStep {
	const char *what;
	std::function<void()> step;
	int round;
	int turn;
};

TEST_F(Encounter, NextWalksTheOrderSkipsWhoIsLeftOutAndStartsARoundPastTheLast)
{
	// A 20, B 15, C 10, D 5: records 0, 1, 10, 11.
	set_up_fight({{0, 0, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}, {11, 0, 5, 0}});
	const int A = 0, B = 1, C = 10, D = 11;
	// These return a function instead of acting at once. A direct call to set_left_out in the
	// table would run while the table is being built, before the first step.
	auto out = [](int record) { return [record] { set_left_out(record, true); }; };
	auto back = [](int record) { return [record] { set_left_out(record, false); }; };
	// Each row starts from the state the row above left, so rows can't be moved or dropped alone.
	// After C's result of 30 the order is C, A, B, D with the turn still at B; Next passes D, who
	// is out, wraps to round 6 and lands on C.
	const TurnStep steps[] = {
		// what                                       step                                      round turn
		{"before the fight",                          [] {},                                    0,    -1},
		{"Next before a Roll starts round 1",         next_turn,                                1,    A},
		{"Next",                                      next_turn,                                1,    B},
		{"Next",                                      next_turn,                                1,    C},
		{"Next to the last",                          next_turn,                                1,    D},
		{"Next past the last",                        next_turn,                                2,    A},
		{"B left out",                                out(B),                                   2,    A},
		{"Next skips B",                              next_turn,                                2,    C},
		{"D left out",                                out(D),                                   2,    C},
		{"Next past C: D is out, a new round",        next_turn,                                3,    A},
		{"A, whose turn it is, left out",             out(A),                                   3,    A},
		{"Next goes on from A's place",               next_turn,                                3,    C},
		{"Next: only C fights",                       next_turn,                                4,    C},
		{"B taken back",                              back(B),                                  4,    C},
		{"Next past the last goes to B",              next_turn,                                5,    B},
		{"C's new result puts it first",              [] { set_initiative_result(10, 30); },    5,    B},
		{"Next past the last: C first",               next_turn,                                6,    C},
		{"everybody left out",                        [=] { out(B)(); out(C)(); },              6,    C},
		{"Next with nobody fighting changes nothing", next_turn,                                6,    C},
		{"D taken back",                              back(D),                                  6,    C},
		{"Next",                                      next_turn,                                6,    D},
		{"D's hit points gone: it leaves the list",   [] { roster[11].hits_max = 0; },          6,    D},
		{"Next: nobody is left to fight",             next_turn,                                6,    -1},
		{"A taken back",                              back(A),                                  6,    -1},
		{"Next from nobody: the first who fights",    next_turn,                                6,    A},
	};
	for (const TurnStep &s : steps) {
		// Clearing D's maximum leaves turn_record at 11 until next_turn gathers the combatants
		// again. A holder gone from the list gives -1 when nobody fights, while with everybody
		// merely left out the turn stays where it was.
		s.step();
		EXPECT_EQ(encounter_round, s.round) << s.what;
		EXPECT_EQ(turn_record, s.turn) << s.what;
	}
}

TEST_F(Encounter, ANewRollStartsRoundOneAtTheTopOfTheNewOrder)
{
	// Without results, initiative 5 puts record 0 first. With record 1 left out two fighters
	// remain, so seven presses of Next make three full rounds of two and the first turn of round
	// 4.
	set_up_fight({{0, 5, NONE, 0}, {1, 0, NONE, 0}, {10, 0, NONE, 0}});
	set_left_out(1, true);
	for (int step = 0; step < 7; step++)
		next_turn();
	EXPECT_EQ(encounter_round, 4);
	roll_initiative();
	EXPECT_EQ(encounter_round, 1);
	// Only record 1 is out, so whoever fights first is in the first or second place of the order.
	int first_fighting = left_out[turn_order[0]] ? turn_order[1] : turn_order[0];
	EXPECT_EQ(turn_record, first_fighting);
	EXPECT_TRUE(left_out[1]) << "who was left out stays out";
	// The button does more than roll_initiative: it also moves the pick and the selected line to
	// the one whose turn it is.
	roll_button->do_callback();
	EXPECT_EQ(picked_combatant, turn_record) << "\"Roll\" picks whose turn it is";
	EXPECT_EQ(combatant_browser->value(), line_of(turn_record));
}

// Typed is the text entered: positive for damage, negative for healing. State is the last column
// of the list line, empty while the combatant is up, and a null log_line means that no line may be
// added.
struct DamageCase {
	const char *what;
	int record;
	int32_t hits_before;
	const char *typed;
	int32_t hits_after;
	const char *state;
	const char *log_line;
};

TEST_F(Encounter, DamageAndHealingChangeTheRosterThroughZeroAndLogForPlayers)
{
	make_combatant(2, "Aria", 30, 1);
	make_combatant(12, "Ogre", 29, 0);
	// With player 2's log open, new lines show up in log_browser at once, where the loop counts
	// them.
	open_log(2);
	// Zero already counts as down: 6 less 6 is down, and -2 healed by 2 still is. Healing may pass
	// the maximum, 28 plus 4 giving 32 of 30. At the ends of int32 the sum stops at the limit:
	// INT32_MIN + 2 less 5 stays at INT32_MIN.
	const DamageCase cases[] = {
		// what                         record hits_before typed      hits_after  state   log_line
		{"damage",                      2,     30,         "4",       26,         "",     "Dam: 4 (Cur: 26)"},
		{"damage to exactly 0",         2,     6,          "6",       0,          "down", "Dam: 6 (Cur: 0)"},
		{"damage below 0",              2,     0,          "3",       -3,         "down", "Dam: 3 (Cur: -3)"},
		{"healing back above 0",        2,     -3,         "-5",      2,          "",     "Dam: -5 (Cur: 2)"},
		{"healing past the maximum",    2,     28,         "-4",      32,         "",     "Dam: -4 (Cur: 32)"},
		{"healing to exactly 0",        2,     -2,         "-2",      0,          "down", "Dam: -2 (Cur: 0)"},
		{"a monster: no log line",      12,    5,          "7",       -2,         "down", nullptr},
		{"a monster healed",            12,    -2,         "-10",     8,          "",     nullptr},
		{"0 changes nothing",           2,     9,          "0",       9,          "",     nullptr},
		{"an empty input nothing",      2,     9,          "",        9,          "",     nullptr},
		{"digits then letters",         2,     9,          "3abc",    6,          "",     "Dam: 3 (Cur: 6)"},
		{"no lower limit but int32's",  12,    INT32_MIN + 2, "5",    INT32_MIN,  "down", nullptr},
		{"no upper limit but int32's",  12,    INT32_MAX - 1, "-9",   INT32_MAX,  "",     nullptr},
	};
	for (const DamageCase &c : cases) {
		SCOPED_TRACE(c.what);
		roster[c.record].hits_cur = c.hits_before;
		// The hit points were written straight into the roster, so the list is refreshed before
		// the record's line is picked.
		show_encounter();
		pick(c.record);
		int lines_before = log_browser->size();
		enter(encounter_damage_input, c.typed);
		EXPECT_EQ(roster[c.record].hits_cur, c.hits_after);
		EXPECT_EQ(is_down(c.record), c.state[0] != '\0');
		std::string line = combatant_browser->text(line_of(c.record));
		std::string expected_columns = std::to_string(c.hits_after) + "/" + std::to_string(roster[c.record].hits_max);
		EXPECT_NE(line.find("@r@." + expected_columns + "\t"), std::string::npos) << line;
		// "@." ends the format codes of a column, so what follows the last one is the plain text
		// of the state column.
		EXPECT_EQ(line.substr(line.rfind("@.") + 2), c.state) << line;
		EXPECT_STREQ(encounter_damage_input->value(), "");
		EXPECT_EQ(picked_combatant, c.record);
		std::vector<std::string> lines = log_lines();
		if (c.log_line) {
			// Stops here on a wrong count, because back() of an empty vector is undefined.
			ASSERT_EQ((int)lines.size(), lines_before + 1);
			EXPECT_EQ(lines.back(), c.log_line);
		} else {
			EXPECT_EQ((int)lines.size(), lines_before);
		}
	}
	EXPECT_EQ(roster[2].hits_max, 30) << "damage never touches the maximum";
}

TEST_F(Encounter, APlayersDamageReachesTheOpenLogItsFileAndTheSheetShowingThem)
{
	make_combatant(3, "Bran", 40, 1);
	make_combatant(15, "Troll", 60, 0);
	// The name menus are refreshed after the records get their names and before a log is opened
	// through one of them.
	refresh_name_choices();
	open_log(3);
	// Adds a typed line to the open log through the first action, so that the saved file can show
	// it standing ahead of the damage lines.
	log_line_input->value("Troll at the bridge");
	action_choice->value(0);
	action_choice->do_callback();
	show_character(3);
	show_encounter();
	pick(3);
	enter(encounter_damage_input, "12");
	EXPECT_STREQ(hits_cur_input->value(), "28") << "the sheet showing Bran shows the damage at once";
	pick(15);
	enter(encounter_damage_input, "20");
	EXPECT_STREQ(hits_cur_input->value(), "28") << "a monster's damage leaves Bran's sheet alone";
	// Accept writes the sheet back into the roster. If the sheet still showed 40, this would undo
	// the 12 points of damage.
	accept_character();
	EXPECT_EQ(roster[3].hits_cur, 28) << "Accept on the sheet keeps the damage";

	show_character(15);
	pick(15);
	enter(encounter_damage_input, "-5");
	// 60 less 20 is 40, and healing 5 gives 45.
	EXPECT_STREQ(hits_cur_input->value(), "45") << "the sheet showing the troll shows its healing";
	clear_character_sheet();
	pick(3);
	enter(encounter_damage_input, "-2");
	EXPECT_STREQ(hits_cur_input->value(), "") << "an empty sheet stays empty";

	log_save_button->do_callback();
	// Two lines for Bran and none for the troll: a monster's damage adds nothing to the player's
	// open log.
	EXPECT_EQ(read_file("Bran.log"), "Troll at the bridge\nDam: 12 (Cur: 28)\nDam: -2 (Cur: 30)\n");
}

TEST_F(Encounter, APlayersDamageWaitsWithTheUnsavedLinesOfALogNotOpenAndTheMarksShowIt)
{
	make_combatant(6, "Sefa", 20, 0);
	make_combatant(16, "Worg", 30, 0);
	refresh_name_choices();
	write_file("Sefa.log", "Old line\n");
	// Writing the files and reading them back makes disk and memory agree. Without this the
	// records made above would count as unsaved and the mark would be on before any damage.
	save_roster_files(ALL_ROSTER_FILES);
	load_roster_files(ALL_ROSTER_FILES);
	show_unsaved_marks();
	ASSERT_NE(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "the roster starts saved";
	show_encounter();
	pick(16);
	enter(encounter_damage_input, "5");
	EXPECT_TRUE(roster_file_unsaved(MONSTER_FILE));
	EXPECT_EQ(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "\"Qk Save\" shows the monster's damage unsaved";
	// The monster's damage marks the roster file only; no player's log gains a line from it.
	EXPECT_FALSE(log_has_unsaved_lines(6));
	pick(6);
	enter(encounter_damage_input, "8");
	EXPECT_TRUE(log_has_unsaved_lines(6)) << "no log is open: Sefa's line waits in memory";
	EXPECT_EQ(log_browser->size(), 0);

	// Opening the log shows the file's lines first and the waiting line after them, with 20 less 8
	// leaving 12. The line is still unsaved then, which the label colour of the save button shows.
	open_log(6);
	EXPECT_EQ(log_lines(), (std::vector<std::string>{"Old line", "Dam: 8 (Cur: 12)"}));
	EXPECT_EQ(log_save_button->labelcolor(), UNSAVED_LABEL_COLOR);
	log_save_button->do_callback();
	EXPECT_EQ(read_file("Sefa.log"), "Old line\nDam: 8 (Cur: 12)\n");
	EXPECT_FALSE(log_has_unsaved_lines(6));
	save_roster_files(ALL_ROSTER_FILES);
	show_unsaved_marks();
	EXPECT_NE(quick_save_button->labelcolor(), UNSAVED_LABEL_COLOR) << "\"Qk Save\" clears the mark";
}

TEST_F(Encounter, RestGivesEveryNamedPlayerANewDayAndTouchesNothingElse)
{
	for (int r = 0; r < ROSTER_SIZE; r++)
		roster[r] = crafted_record(r);
	// Player 7 loses its name but keeps its used spells, so the test can tell whether the rest
	// passes over an unnamed player.
	memset(roster[7].name, 0, sizeof roster[7].name);
	CharacterRecord expected[ROSTER_SIZE];
	// The copy is taken before the rest and then changed by hand: used spells become 0 for the
	// players except number 7, while the monsters keep theirs.
	memcpy(expected, roster, sizeof roster);
	for (int p = 0; p < PLAYER_COUNT; p++)
		for (SpellRow &row : expected[p].spells)
			if (p != 7)
				row.used = 0;
	refresh_name_choices();
	open_log(4);
	show_character(4);
	show_encounter();
	rest_button->do_callback();
	// Comparing the whole roster byte by byte also catches a write to a field or record the rest
	// has no business with.
	std::vector<std::string> differences = byte_differences(expected, roster, sizeof roster);
	for (const std::string &difference : differences)
		ADD_FAILURE() << difference;
	// The open log gains a single line although several players rest, so the others' lines must
	// not land in it.
	EXPECT_EQ(log_lines(), std::vector<std::string>{"New Day"});
	for (int r = 0; r < SPELL_ROWS; r++)
		EXPECT_STREQ(spell_used_inputs[r]->value(), "0") << "row " << r;
}

TEST_F(Encounter, EachLineShowsTheMarkInitiativeNameHitPointsArmourClassAndState)
{
	make_combatant(0, "Aria", 30, 2);
	roster[0].armor_class = 15;
	// This name holds a colour code and a tab, which the list would otherwise take as formatting
	// and as a column break. The expected line has the code as plain text after "@." and a space
	// for the tab.
	make_combatant(1, "@C1Red\tTab", 22, 1);
	roster[1].armor_class = -1;
	make_combatant(10, "Ogre", 29, 0);
	roster[10].hits_cur = 0;
	roster[10].armor_class = 16;
	make_combatant(11, "Goblin", 6, 0);
	// Results 21, 17 and 12 order the records 0, 10, 1; record 11 has none, comes last and shows
	// "-".
	set_initiative_result(0, 21);
	set_initiative_result(1, 12);
	set_initiative_result(10, 17);
	next_turn();
	set_left_out(11, true);
	show_encounter();
	// Whose turn it is: bold on yellow; down: red; left out: dimmed.
	const std::string turn = "@b@B" + std::to_string(FL_YELLOW), down = "@C" + std::to_string(FL_RED), out = "@N";
	// The columns are mark, result, name, hit points, armour class and state, split by tabs. FLTK
	// reads format codes afresh in each column, so the style of a line is repeated in front of
	// every one.
	const std::string expected[] = {
		turn + "@.>\t" + turn + "@r@.21\t" + turn + "@.Aria\t" + turn + "@r@.30/30\t" + turn + "@r@.15\t" + turn + "@.",
		down + "@.\t" + down + "@r@.17\t" + down + "@.Ogre\t" + down + "@r@.0/29\t" + down + "@r@.16\t" + down + "@.down",
		"@.\t@r@.12\t@.@C1Red Tab\t@r@.22/22\t@r@.-1\t@.",
		out + "@.\t" + out + "@r@.-\t" + out + "@.Goblin\t" + out + "@r@.6/6\t" + out + "@r@.0\t" + out + "@.out",
	};
	ASSERT_EQ(combatant_browser->size(), 4);
	for (int i = 0; i < 4; i++)
		EXPECT_EQ(combatant_browser->text(i + 1), expected[i]) << "line " << i + 1;
	EXPECT_STREQ(round_box->label(), "Round 1, turn: Aria");

	make_combatant(0, "Tomas Longname-Wic", 30, 2);
	show_encounter();
	pick(0);
	EXPECT_EQ(combatant_browser->tooltip(), nullptr) << "a name the line shows whole needs no tooltip";
	// Nineteen wide letters don't fit the name column. The pick on record 0 outlasts
	// show_encounter, so its tooltip appears without another pick.
	make_combatant(0, "WWWWWWWWWWWWWWWWWWW", 30, 2);
	show_encounter();
	ASSERT_NE(combatant_browser->tooltip(), nullptr) << "a name cut short shows whole in the tooltip";
	EXPECT_STREQ(combatant_browser->tooltip(), "WWWWWWWWWWWWWWWWWWW");
	EXPECT_STREQ(round_box->label(), "Round 1, turn: WWWWWWWWWWWWWWWWWWW");
	pick_combatant(0);
	EXPECT_EQ(combatant_browser->tooltip(), nullptr);

	make_combatant(0, "Mira@home", 30, 2);
	show_encounter();
	// FLTK labels read "@" as the start of a symbol and "@@" as the character itself, so the label
	// needs it doubled.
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
	// A minus sign is accepted. Record 1 was last already, so the order stays and only the stored
	// result changes.
	enter(initiative_result_input, "-4");
	EXPECT_EQ(text_of(order()), "10 0 1");
	EXPECT_EQ(initiative_results[1], -4);

	// With nobody picked there is no record to act on, so both inputs and the button are switched
	// off.
	pick_combatant(0);
	EXPECT_EQ(picked_combatant, -1);
	EXPECT_FALSE(initiative_result_input->active());
	EXPECT_FALSE(encounter_damage_input->active());
	EXPECT_FALSE(leave_out_button->active());
	EXPECT_EQ(initiative_result_input->when(), FL_WHEN_ENTER_KEY_ALWAYS) << "Enter hands the number over";
	EXPECT_EQ(encounter_damage_input->when(), FL_WHEN_ENTER_KEY_ALWAYS);
}

TEST_F(Encounter, ThePageShowsTheRosterAsItIsWhenItsTabIsPicked)
{
	make_combatant(5, "Latecomer", 12, 0);
	// Changing the roster doesn't gather combatants by itself, so the newcomer is missing until
	// the page is shown.
	EXPECT_EQ(line_of(5), 0);
	main_tabs->value(edit_page);
	// value() alone doesn't tell the program about the new tab, so switch_page is called as its
	// follow-up.
	switch_page();
	EXPECT_EQ(combatant_browser->size(), 0) << "the hidden page is left alone";
	main_tabs->value(actions_page);
	switch_page();
	EXPECT_EQ(combatant_browser->size(), 1);
	EXPECT_EQ(line_of(5), 1);
}

TEST_F(Encounter, TwentyCombatantsScrollAndEveryWidgetFitsThePage)
{
	for (int r = 0; r < ROSTER_SIZE; r++)
		make_combatant(r, ("Fighter number " + std::to_string(r)).c_str(), 10 + r, r % 5);
	roll_initiative();
	show_encounter();
	// Lets FLTK handle its pending redraws, so that displayed() answers for the list as it is now.
	Fl::check();
	EXPECT_EQ(combatant_browser->size(), 20);
	EXPECT_TRUE(combatant_browser->displayed(1));
	EXPECT_FALSE(combatant_browser->displayed(20)) << "twenty lines do not fit: the list scrolls";
	// Roll gives the turn to the first of twenty, so nineteen steps reach the last one within the
	// same round; a twentieth would wrap to the top.
	for (int step = 0; step < 19; step++)
		next_encounter_turn();
	Fl::check();
	EXPECT_EQ(turn_record, turn_order[19]);
	EXPECT_TRUE(combatant_browser->displayed(20)) << "the list scrolls to whose turn it is";

	// Checks that each widget lies inside the page, from 0 to 320 across and from 25 to 219 down,
	// and that its label is at least 8 high.
	for (int i = 0; i < actions_page->children(); i++) {
		Fl_Widget *w = actions_page->child(i);
		SCOPED_TRACE(i);
		EXPECT_GE(w->x(), 0);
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
	const char *trace;
};

TEST_F(Encounter, TraceLinesWhileDebugIsOne)
{
	set_up_fight({{0, 2, 20, 0}, {1, 0, 15, 0}, {10, 0, 10, 0}});
	show_encounter();
	// The rows build on each other. The typed 22 lifts record 1 over the 20 of record 0, so Next
	// starts round 1 with it. Its 10 hit points drop to 5 and heal to 7, the last number of the
	// eDAM: lines. The rest writes ten DAND: lines although only two players fight here: it goes
	// by name, not by hit points.
	const TracedStep steps[] = {
		// what                 step                                               trace
		{"pick",                [] { pick(1); },                                   ""},
		{"typed result",        [] { enter(initiative_result_input, "22"); },     "eINI: 1 22\neORD: 1 0 10\n"},
		{"Next",                [] { next_button->do_callback(); },               "eTRN: 1 1\n"},
		{"damage",              [] { enter(encounter_damage_input, "5"); },       "eDAM: 1 5 5\n"},
		{"healing",             [] { enter(encounter_damage_input, "-2"); },      "eDAM: 1 -2 7\n"},
		{"leave out",           [] { leave_out_button->do_callback(); },          "eOUT: 1 1\n"},
		{"take back",           [] { leave_out_button->do_callback(); },          "eOUT: 1 0\n"},
		{"rest: New Day for each of the ten named players", [] { rest_button->do_callback(); },
			"eRST:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\nDAND:\n"},
	};
	for (const TracedStep &step : steps) {
		SCOPED_TRACE(step.what);
		// The flag is on only while the step runs, and the text is compared whole, so an extra
		// line fails as surely as a missing one.
		debug_flag = 1;
		testing::internal::CaptureStdout();
		step.step();
		fflush(stdout);
		std::string written = testing::internal::GetCapturedStdout();
		debug_flag = 0;
		EXPECT_EQ(written, step.trace);
	}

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
		// The eROL: lines come in record order, whatever the dice gave; the sorted order follows
		// in eORD:, and eTRN: comes last.
		for (int record : {0, 1, 10}) {
			std::getline(lines, line);
			int r, die, initiative, result;
			// Stops unless all four numbers were read, since the variables have no value before
			// that.
			ASSERT_EQ(sscanf(line.c_str(), "eROL: %d %d %d %d", &r, &die, &initiative, &result), 4) << line;
			EXPECT_EQ(r, record);
			EXPECT_EQ(initiative, roster[record].initiative);
			EXPECT_EQ(result, die + initiative);
			EXPECT_EQ(result, initiative_results[record]);
		}
		std::getline(lines, line);
		EXPECT_EQ(line, "eORD: " + text_of(order()));
		std::getline(lines, line);
		// Nobody is left out any more, as the table's last press took record 1 back, so round 1
		// begins with the first in the order.
		EXPECT_EQ(line, "eTRN: 1 " + std::to_string(turn_order[0]));
	}
}

}
