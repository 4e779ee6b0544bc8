// Two fights of five players and six monsters on the built program's "Actions"
// page, driven as a game master would with clicks and keys: the players' own
// rolls typed before and after "Roll", every combatant acting once a round, a
// delay, a mistaken damage undone, a monster killed and skipped, a fireball on
// three, a dying player who stabilises, a new fight; then "Qk Save" and each
// log's "Save" hold what the page showed. Screenshots of each state.
#include "support/files.h"
#include "support/layout.h"
#include "support/program_test.h"
#include "support/records.h"
#include "support/window_area.h"

#include "roster/character_record.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const int PIP = 0, ELWYN = 1, MIRELA = 2, KOR = 3, SEFA = 4;
const int GOBLIN_A = 10, GOBLIN_B = 11, GOBLIN_C = 12, OGRE = 13, WORG = 14, SHAMAN = 15;
const int PLAYERS[] = {PIP, ELWYN, MIRELA, KOR, SEFA};
const int MONSTERS[] = {GOBLIN_A, GOBLIN_B, GOBLIN_C, OGRE, WORG, SHAMAN};

struct Crafted {
	int record;
	const char *name;
	int32_t hits, armor_class, initiative;
};

const Crafted fighters[] = {
	// record    name          hits  armour class  initiative
	{PIP,        "Pip",        18,   16,           4},
	{ELWYN,      "Elwyn",      22,   14,           2},
	{MIRELA,     "Mirela",     12,   13,           1},
	{KOR,        "Kor",        49,   18,           0},
	{SEFA,       "Sefa",       20,   15,           3},
	{GOBLIN_A,   "Goblin A",   6,    15,           1},
	{GOBLIN_B,   "Goblin B",   20,   15,           1},
	{GOBLIN_C,   "Goblin C",   20,   15,           1},
	{OGRE,       "Ogre",       29,   16,           -1},
	{WORG,       "Worg",       30,   14,           2},
	{SHAMAN,     "Shaman",     20,   12,           0},
};

// The roster of the fights: the crafted records with every byte known, the
// other nine all zero (no name: they do not fight).
void craft_roster(CharacterRecord roster[ROSTER_SIZE])
{
	memset(roster, 0, sizeof(CharacterRecord) * ROSTER_SIZE);
	for (const Crafted &c : fighters) {
		CharacterRecord &r = roster[c.record];
		r = crafted_record(c.record);
		snprintf(r.name, sizeof r.name, "%s", c.name);
		r.hits_max = r.hits_cur = c.hits;
		r.armor_class = c.armor_class;
		r.initiative = c.initiative;
	}
}

class EncounterFight : public FightProgramTest {
protected:
	EncounterFight() : FightProgramTest("encounter-")
	{
	}
	CharacterRecord crafted[ROSTER_SIZE];
	// Per round of the fight being checked: whose turns came, in order.
	std::map<int, std::vector<int>> turns;

	// The turn order the page last sorted; before any, by initiative.
	std::vector<int> order()
	{
		std::vector<std::string> orders = traced("eORD:");
		if (!orders.empty())
			return numbers(orders.back());
		std::vector<const Crafted *> sorted;
		for (const Crafted &c : fighters)
			sorted.push_back(&c);
		std::stable_sort(sorted.begin(), sorted.end(), [](const Crafted *a, const Crafted *b) {
			return a->initiative != b->initiative ? a->initiative > b->initiative : a->record < b->record;
		});
		std::vector<int> records;
		for (const Crafted *c : sorted)
			records.push_back(c->record);
		return records;
	}

	// The line of a record in the list, from 1.
	int line_of(int record)
	{
		std::vector<int> now = order();
		for (size_t i = 0; i < now.size(); i++)
			if (now[i] == record)
				return (int)i + 1;
		ADD_FAILURE() << record << " is not in the list";
		return 1;
	}

	// Picks a record's line with the keyboard: a click on the top line shown, Up
	// to the first line, then Down to it.
	void pick(int record)
	{
		int line = line_of(record);
		click(run, combatant_browser_box.x + 150, combatant_browser_box.y + 7);
		for (int i = 0; i < ROSTER_SIZE; i++)
			key(run, "Up");
		for (int i = 1; i < line; i++)
			key(run, "Down");
	}

	// Adds a record's line to the picks: Control and a click on it (its line shown).
	void control_click(int record)
	{
		const int line_height = 12;
		int y = combatant_browser_box.y + 7 + (line_of(record) - 1) * line_height;
		std::string command = "DISPLAY=" + run.display + " xdotool keydown ctrl mousemove --window " +
			std::to_string(run.window) + " " + std::to_string(combatant_browser_box.x + 150) + " " + std::to_string(y) +
			" click 1 keyup ctrl";
		ASSERT_EQ(std::system(command.c_str()), 0);
	}

	// Picks a record, goes to "Init:" with Tab, types the result and presses Enter.
	void type_result(int record, int result)
	{
		size_t before = traced("eINI:").size();
		pick(record);
		key(run, "Tab");
		type_text(run, std::to_string(result));
		key(run, "Return");
		EXPECT_EQ(numbers(wait_for_traced("eINI:", before + 1)), (std::vector<int>{record, result}));
	}

	// Types a damage into "Dam:" for the picks made and presses Enter; the
	// records hit and their new hit points, one line each.
	std::map<int, int> damage_picked(const std::string &typed, size_t hit)
	{
		size_t before = traced("eDAM:").size();
		click(run, encounter_damage_box.x + 20, encounter_damage_box.y + 10);
		type_text(run, typed);
		key(run, "Return");
		wait_for_traced("eDAM:", before + hit);
		std::map<int, int> hits;
		std::vector<std::string> lines = traced("eDAM:");
		for (size_t i = before; i < lines.size(); i++)
			hits[numbers(lines[i])[0]] = numbers(lines[i])[2];
		EXPECT_EQ(hits.size(), hit) << typed;
		return hits;
	}

	// Picks a record and damages it; its new hit points.
	int damage(int record, int amount)
	{
		pick(record);
		std::map<int, int> hits = damage_picked(std::to_string(amount), 1);
		EXPECT_EQ(hits.count(record), 1u);
		return hits[record];
	}

	// Notes a turn the trace gave.
	void note_turn(const std::string &line)
	{
		std::vector<int> values = numbers(line);
		ASSERT_EQ(values.size(), 2u) << line;
		round = values[0];
		turn = values[1];
		if (turn != -1)
			turns[round].push_back(turn);
	}

	// Presses "Next" (by Alt+N) and waits for the turn it gives; on a dying
	// player's turn also for the roll to stabilise. The roll, or 0.
	int next_with_roll()
	{
		size_t before = traced("eTRN:").size(), rolls = traced("eSTB:").size();
		key(run, "alt+n");
		note_turn(wait_for_traced("eTRN:", before + 1));
		if (turn != KOR || hits(KOR) >= 0 || hits(KOR) <= -10 || stable_kor)
			return 0;
		std::vector<int> roll = numbers(wait_for_traced("eSTB:", rolls + 1));
		stable_kor = roll[1] <= 10;
		return roll[1];
	}

	// Presses "Next", rolls included, until record has the turn (at most two rounds).
	void next_with_rolls_until(int record)
	{
		for (int presses = 0; turn != record && presses < 30; presses++)
			next_with_roll();
		ASSERT_EQ(turn, record);
	}

	// The hit points the page last showed for a record.
	int hits(int record)
	{
		int shown = 0;
		bool found = false;
		for (const Crafted &c : fighters)
			if (c.record == record) {
				shown = c.hits;
				found = true;
			}
		EXPECT_TRUE(found);
		for (const std::string &line : traced("eDAM:"))
			if (numbers(line)[0] == record)
				shown = numbers(line)[2];
		for (const auto &undone : undone_hits)
			if (undone.first == record)
				shown = undone.second;
		return shown;
	}
	bool stable_kor = false;
	// Hit points put back by an undo, after the trace lines that came before it.
	std::vector<std::pair<int, int>> undone_hits;

	// Checks that the round gave every record of expected one turn (a delayed
	// one a second, when it acted).
	void expect_one_turn_each(int of_round, const std::set<int> &expected, int delayed = -1)
	{
		std::map<int, int> count;
		for (int record : turns[of_round])
			count[record]++;
		for (int record : expected)
			EXPECT_EQ(count[record], record == delayed ? 2 : 1) << "round " << of_round << ", record " << record;
		for (const auto &c : count)
			EXPECT_TRUE(expected.count(c.first) || (of_round == 1 && c.first == GOBLIN_A && c.second == 1))
				<< "round " << of_round << ": " << c.first << " had a turn";
	}

	// Starts the program on the crafted roster files with the trace on, on the "Actions" page.
	void start_fight()
	{
		craft_roster(crafted);
		write_roster_files(crafted);
		start_with_trace();
	}

	// Counts the pixels of one colour in an area of the window.
	int pixels(const Box &b, long colour)
	{
		int count = 0;
		for (long pixel : window_area(run, b.x, b.y, b.w, b.h))
			count += pixel == colour;
		return count;
	}
};

TEST_F(EncounterFight, TwoFightsOfFivePlayersAndSixMonstersReachTheRosterFilesAndTheLogs)
{
	start_fight();
	std::set<int> everyone(std::begin(PLAYERS), std::end(PLAYERS));
	everyone.insert(std::begin(MONSTERS), std::end(MONSTERS));

	// The players' own rolls typed first: no fight starts, the order follows.
	const std::map<int, int> typed = {{PIP, 21}, {ELWYN, 17}, {MIRELA, 12}, {KOR, 8}, {SEFA, 15}};
	for (const auto &t : typed)
		type_result(t.first, t.second);
	EXPECT_TRUE(traced("eTRN:").empty());
	EXPECT_EQ(order()[0], PIP);
	shoot("1-typed-first");

	// "Roll" rolls for the monsters only and keeps every typed result.
	key(run, "alt+r");
	note_turn(wait_for_traced("eTRN:", 1));
	std::set<int> rolled;
	for (const std::string &line : traced("eROL:"))
		rolled.insert(numbers(line)[0]);
	EXPECT_EQ(rolled, std::set<int>(std::begin(MONSTERS), std::end(MONSTERS)));
	EXPECT_EQ(traced("eINI:").size(), typed.size());
	EXPECT_EQ(round, 1);
	EXPECT_EQ(turn, order()[0]) << "round 1 begins with the first in order";
	shoot("2-rolled");

	// Round 1: Elwyn delays on her turn and acts after the next one.
	next_with_rolls_until(ELWYN);
	key(run, "alt+d");
	EXPECT_EQ(numbers(wait_for_traced("eWAI:", 1)), (std::vector<int>{1, ELWYN, 1}));
	note_turn(wait_for_traced("eTRN:", traced("eTRN:").size()));
	int after = turn;
	shoot("3-elwyn-delays");
	pick(ELWYN);
	key(run, "alt+a");
	std::vector<int> act = numbers(wait_for_traced("eACT:", 1));
	EXPECT_EQ(act[0], ELWYN);
	note_turn(wait_for_traced("eTRN:", traced("eTRN:").size()));
	EXPECT_EQ(turn, ELWYN) << "the delayer acts now";
	EXPECT_EQ(line_of(ELWYN), line_of(after) + 1) << "right after whose turn it was";

	// A damage after "Next" needs a pick: Mirela picked by mistake, undone with Ctrl+Z.
	next_with_roll();
	EXPECT_EQ(damage(MIRELA, 12), 0);
	shoot("4-mistaken-damage");
	key(run, "ctrl+z");
	EXPECT_EQ(wait_for_traced("eUND:", 1).rfind("eUND: damage ", 0), 0u) << "Ctrl+Z takes the damage back";
	undone_hits.push_back({MIRELA, 12});
	// Then the right one: Goblin A killed at -10; its turns are skipped from now on.
	EXPECT_EQ(damage(GOBLIN_A, 16), -10);
	shoot("5-goblin-dead");

	// A fireball on three: the first three monsters standing, one roll of 3d6 each.
	std::vector<int> targets;
	for (int record : order())
		if (record >= FIRST_MONSTER && record != GOBLIN_A && targets.size() < 3)
			targets.push_back(record);
	ASSERT_EQ(targets.size(), 3u);
	ASSERT_LE(line_of(targets[2]), 10) << "the three show without scrolling";
	pick(targets[0]);
	control_click(targets[1]);
	control_click(targets[2]);
	std::map<int, int> burnt = damage_picked("3d6", 3);
	std::string rolled_fire = wait_for_traced("eDIC:", 1);
	EXPECT_EQ(rolled_fire.rfind("eDIC: 3d6: ", 0), 0u) << rolled_fire;
	int fire = std::stoi(rolled_fire.substr(rolled_fire.rfind('=') + 1));
	EXPECT_GE(fire, 3);
	EXPECT_LE(fire, 18);
	for (int record : targets)
		EXPECT_EQ(burnt[record], crafted[record].hits_max - fire) << record;
	shoot("6-fireball");
	const long yellow = 0xffff00, picked = 0xbfdaff; // FL_YELLOW; the colour cube's (3, 6, 4)
	EXPECT_TRUE(wait_until([&] { return pixels(combatant_browser_box, picked) > 3 * 200; }))
		<< "three picked lines on the pick's background";
	if (std::find(targets.begin(), targets.end(), turn) == targets.end()) {
		EXPECT_TRUE(wait_until([&] { return pixels(combatant_browser_box, yellow) > 200; }))
			<< "whose turn it is still on yellow";
	}

	// Kor falls to -1: dying; on his turns he rolls to stabilise, healed when near death.
	EXPECT_EQ(damage(KOR, 50), -1);
	for (int presses = 0; !stable_kor && presses < 3000; presses++) {
		if (turn == KOR && !stable_kor && presses < 200) {
			shoot("7-kor-dying");
			EXPECT_TRUE(wait_until([&] { return pixels(combatant_browser_box, 0xff0000) > 20; }))
				<< "\"dying\" in red on the turn's band";
		}
		next_with_roll();
		if (!stable_kor && hits(KOR) <= -7)
			damage(KOR, -4);
	}
	ASSERT_TRUE(stable_kor);
	EXPECT_GT(hits(KOR), -10);
	EXPECT_LT(hits(KOR), 0);
	shoot("8-kor-stable");
	for (const auto &r : turns) {
		if (r.first == round)
			continue;
		std::set<int> fighting = everyone;
		fighting.erase(GOBLIN_A);
		expect_one_turn_each(r.first, fighting, r.first == 1 ? ELWYN : -1);
	}
	EXPECT_LE(std::count(turns[1].begin(), turns[1].end(), GOBLIN_A), 1) << "Goblin A at most before it died";

	// The second fight: a new fight, "Roll" first, the players' rolls typed after it.
	key(run, "alt+w");
	wait_for_traced("eNEW:", 1);
	shoot("9-new-fight");
	size_t rolls_before = traced("eROL:").size(), turns_before = traced("eTRN:").size();
	key(run, "alt+r");
	note_turn(wait_for_traced("eTRN:", turns_before + 1));
	size_t living = std::count_if(everyone.begin(), everyone.end(), [&](int record) { return hits(record) > -10; });
	EXPECT_EQ(living, everyone.size() - 1) << "Goblin A died in the first fight";
	EXPECT_EQ(traced("eROL:").size() - rolls_before, living) << "every result was cleared, the dead off the list";
	turns.clear();
	turns[1].push_back(turn);
	type_result(PIP, 40);
	note_turn(wait_for_traced("eTRN:", traced("eTRN:").size()));
	EXPECT_EQ(turn, PIP) << "nobody acted yet: the first in order has the turn";
	turns[1] = {PIP};
	next_with_roll();
	int mid = turn;
	type_result(SEFA, 35);
	EXPECT_EQ(order()[1], SEFA);
	EXPECT_EQ(traced("eTRN:").back(), "eTRN: 1 " + std::to_string(mid)) << "a result typed mid-round takes no turn";
	type_result(mid, -5);
	EXPECT_EQ(traced("eTRN:").back(), "eTRN: 1 " + std::to_string(mid)) << "nor moves the turn with it";
	shoot("10-typed-mid-round");
	while (round == 1)
		next_with_roll();
	std::set<int> alive;
	for (int record : everyone)
		if (hits(record) > -10)
			alive.insert(record);
	expect_one_turn_each(1, alive);
	EXPECT_EQ(turn, PIP) << "round 2 from the top";
	shoot("11-second-round");

	// "Qk Save" and the logs' "Save": the files hold what the page showed.
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	CharacterRecord expected[ROSTER_SIZE];
	memcpy(expected, crafted, sizeof crafted);
	for (const Crafted &c : fighters)
		expected[c.record].hits_cur = hits(c.record);
	std::string party(reinterpret_cast<const char *>(&expected[0]), sizeof(CharacterRecord) * PLAYER_COUNT);
	std::string monsters(reinterpret_cast<const char *>(&expected[FIRST_MONSTER]), sizeof(CharacterRecord) * PLAYER_COUNT);
	EXPECT_TRUE(wait_until([&] { return read_file(path("test.pty")) == party && read_file(path("test.mon")) == monsters; }));
	std::string saved = read_file(path("test.pty")) + read_file(path("test.mon"));
	ASSERT_EQ(saved.size(), sizeof expected);
	for (const std::string &difference : byte_differences(expected, saved.data(), sizeof expected))
		ADD_FAILURE() << difference;

	// Each player's log: the damage lines the page wrote, less the one undone.
	std::map<int, std::string> logs;
	std::vector<std::string> damages = traced("eDAM:");
	bool mistaken_skipped = false;
	for (const std::string &line : damages) {
		std::vector<int> v = numbers(line);
		if (v[0] >= PLAYER_COUNT)
			continue;
		if (v[0] == MIRELA && v[1] == 12 && !mistaken_skipped) {
			mistaken_skipped = true;
			continue;
		}
		logs[v[0]] += "Dam: " + std::to_string(v[1]) + " (Cur: " + std::to_string(v[2]) + ")\n";
	}
	EXPECT_EQ(logs.count(MIRELA), 0u) << "the mistaken line left Mirela's log";
	EXPECT_GE(logs[KOR].size(), 1u);
	click_main_tab(run, SESSION_LOGS_PAGE);
	for (int player : PLAYERS) {
		pick_item(run, log_choice_box, player, PLAYER_COUNT);
		click_box(run, log_save_button_box);
		std::string file = path(std::string(crafted[player].name) + ".log");
		EXPECT_TRUE(wait_until([&] { return read_file(file) == logs[player]; })) << file << " holds:\n" << read_file(file)
			<< "expected:\n" << logs[player];
	}
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

TEST_F(EncounterFight, TheCommonStepsNeedNoMouse)
{
	start_fight();
	move_pointer(run, 250, 40);
	key(run, "alt+r");
	note_turn(wait_for_traced("eTRN:", 1));
	std::vector<int> rolled = order();
	ASSERT_EQ(rolled.size(), 11u);

	key(run, "Tab");
	type_text(run, "30");
	key(run, "Return");
	EXPECT_EQ(numbers(wait_for_traced("eINI:", 1)), (std::vector<int>{rolled[0], 30}))
		<< "\"Roll\" picks the first in order; Tab goes to \"Init:\" with its text chosen";
	EXPECT_EQ(order()[0], rolled[0]);

	key(run, "Down");
	key(run, "Tab");
	key(run, "Tab");
	type_text(run, "4");
	key(run, "Return");
	std::vector<int> damage = numbers(wait_for_traced("eDAM:", 1));
	ASSERT_EQ(damage.size(), 3u);
	EXPECT_EQ(damage[0], order()[1]) << "Enter gives the keys back to the list: Down picks the next line; two Tabs go to \"Dam:\"";
	EXPECT_EQ(damage[1], 4);
	EXPECT_EQ(damage[2], crafted[order()[1]].hits_cur - 4);

	key(run, "shift+Down");
	key(run, "shift+Down");
	key(run, "Tab");
	key(run, "Tab");
	type_text(run, "1");
	key(run, "Return");
	wait_for_traced("eDAM:", 4);
	std::vector<std::string> hit = traced("eDAM:");
	EXPECT_EQ(numbers(hit[1])[0], order()[1]) << "Shift and Down pick the lines below too";
	EXPECT_EQ(numbers(hit[2])[0], order()[2]);
	EXPECT_EQ(numbers(hit[3])[0], order()[3]);

	key(run, "ctrl+z");
	EXPECT_EQ(wait_for_traced("eUND:", 1), "eUND: damage 3") << "Ctrl+Z from the list takes the damage back";
	key(run, "alt+n");
	std::vector<int> next = numbers(wait_for_traced("eTRN:", 2));
	EXPECT_EQ(next, (std::vector<int>{1, order()[1]})) << "Alt+N is \"Next\"";

	key(run, "alt+d");
	EXPECT_EQ(numbers(wait_for_traced("eWAI:", 1)), (std::vector<int>{1, order()[1], 1})) << "Alt+D delays";
	EXPECT_EQ(numbers(wait_for_traced("eTRN:", 3)), (std::vector<int>{1, order()[2]})) << "and the turn passes on";
	key(run, "Down");
	key(run, "Down");
	key(run, "alt+o");
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 1)), (std::vector<int>{order()[4], 1}))
		<< "after a key of the page Down moves in the list again, from whose turn it is: nothing is picked";
	key(run, "Down");
	key(run, "alt+o");
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 2)), (std::vector<int>{order()[5], 1})) << "and again after Alt+O";
	key(run, "Up");
	key(run, "alt+o");
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 3)), (std::vector<int>{order()[4], 0})) << "Up, and Alt+O takes it back";
	click_box(run, next_button_box);
	std::string after_click = wait_for_traced("eTRN:", 4);
	int turn_now = numbers(after_click)[1];
	key(run, "Down");
	key(run, "alt+o");
	std::vector<int> now = order();
	size_t at = 0;
	while (at + 1 < now.size() && now[at] != turn_now)
		at++;
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 4)), (std::vector<int>{now[at + 1], 1}))
		<< "after a click on \"Next\" too, Down picks the line below whose turn it is";
	shoot("keyboard");

	// A number past int32 typed into "Dam:" is refused: it stays there, shown on
	// the refused background, and nothing is applied.
	size_t damages = traced("eDAM:").size();
	key(run, "Tab");
	key(run, "Tab");
	type_text(run, "4294967295");
	key(run, "Return");
	EXPECT_EQ(wait_for_traced("eBAD:", 1), "eBAD: Dam: 4294967295");
	const long refused = 0xffb6bf; // the colour cube's (4, 5, 3): 255, 5 * 255 / 7, 3 * 255 / 4
	EXPECT_TRUE(wait_until([&] { return pixels(encounter_damage_box, refused) > 100; })) << "the input shows it refused";
	shoot("refused");
	type_text(run, "99999999999");
	key(run, "Return");
	EXPECT_EQ(wait_for_traced("eBAD:", 2), "eBAD: Dam: 99999999999") << "the refused text stays chosen: typing replaces it";
	EXPECT_EQ(traced("eDAM:").size(), damages) << "nothing applied";
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

}
