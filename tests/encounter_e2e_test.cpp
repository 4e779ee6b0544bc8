// A whole fight on the built program's "Actions" page, driven as a game master
// would with clicks and keys: four players and three monsters from the party and
// monster files, "Roll", two players' own results typed, three rounds of
// "Next", damage, a combatant down and left out, healing and the party's rest;
// then "Qk Save" and each log's "Save" hold what the page showed.
#include "support/files.h"
#include "support/layout.h"
#include "support/program_test.h"
#include "support/records.h"
#include "support/window_area.h"

#include "roster/character_record.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const int ARIA = 0, BRAN = 1, MIRA = 2, TOMAS = 3, OGRE = 10, GOBLIN = 11, GOBLIN_2 = 12;

struct Crafted {
	int record;
	const char *name;
	int32_t hits, armor_class, initiative;
};

const Crafted fighters[] = {
	// record    name                   hits  armour class  initiative
	{ARIA,       "Aria",                30,   15,           2},
	{BRAN,       "Bran",                40,   17,           1},
	{MIRA,       "Mira",                22,   13,           3},
	{TOMAS,      "Tomas Longname-Wic",  25,   14,           0},
	{OGRE,       "Ogre",                29,   16,           -1},
	{GOBLIN,     "Goblin",              6,    15,           1},
	{GOBLIN_2,   "Goblin 2",            6,    15,           1},
};

// The roster of the fight: the seven crafted records with every byte known,
// the other thirteen all zero (no name: they do not fight).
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

class EncounterFight : public ProgramTest {
protected:
	CharacterRecord crafted[ROSTER_SIZE];
	std::set<int> out;

	// The trace lines written so far that begin with tag.
	std::vector<std::string> traced(const std::string &tag)
	{
		std::istringstream lines(read_file(run.stdout_path));
		std::vector<std::string> found;
		for (std::string line; std::getline(lines, line);)
			if (line.rfind(tag, 0) == 0)
				found.push_back(line);
		return found;
	}

	// Waits until count lines beginning with tag have been written; the last one.
	std::string wait_for_traced(const std::string &tag, size_t count)
	{
		bool written = wait_until([&] { return traced(tag).size() >= count; });
		EXPECT_TRUE(written) << "no " << count << " lines " << tag << " in:\n" << read_file(run.stdout_path);
		return written ? traced(tag)[count - 1] : "";
	}

	// The numbers of a trace line after its tag.
	static std::vector<int> numbers(const std::string &line)
	{
		std::istringstream words(line.substr(line.find(':') + 1));
		std::vector<int> values;
		for (int value; words >> value;)
			values.push_back(value);
		return values;
	}

	// The turn order the page last sorted.
	std::vector<int> order()
	{
		std::vector<std::string> orders = traced("eORD:");
		return orders.empty() ? std::vector<int>{} : numbers(orders.back());
	}

	// Picks a record's line with the keyboard: a click on the first line, then Down.
	void pick(int record)
	{
		std::vector<int> now = order();
		int line = 0;
		while (line < (int)now.size() && now[line] != record)
			line++;
		ASSERT_LT(line, (int)now.size()) << record << " is not in the list";
		click(run, combatant_browser_box.x + 150, combatant_browser_box.y + 7);
		for (int i = 0; i < line; i++)
			key(run, "Down");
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

	// Picks a record, types the damage into "Dam:" and presses Enter; the new hit points.
	int damage(int record, int amount)
	{
		size_t before = traced("eDAM:").size();
		pick(record);
		click(run, encounter_damage_box.x + 20, encounter_damage_box.y + 10);
		type_text(run, std::to_string(amount));
		key(run, "Return");
		std::vector<int> values = numbers(wait_for_traced("eDAM:", before + 1));
		EXPECT_EQ(values.size(), 3u);
		EXPECT_EQ(values[0], record);
		EXPECT_EQ(values[1], amount);
		return values.size() == 3 ? values[2] : 0;
	}

	// Presses "Next" n times, by click and by Alt+N in turn, and checks each turn
	// against the order: the next one who fights, past the last a new round.
	void next_turns(int n, int &round, int &turn)
	{
		std::vector<int> now = order();
		for (int i = 0; i < n; i++) {
			size_t before = traced("eTRN:").size();
			if (i % 2)
				key(run, "alt+n");
			else
				click(run, next_button_box.x + 19, next_button_box.y + 10);
			int p = 0;
			while (now[p] != turn)
				p++;
			do {
				if (++p == (int)now.size()) {
					p = 0;
					round++;
				}
			} while (out.count(now[p]));
			turn = now[p];
			EXPECT_EQ(numbers(wait_for_traced("eTRN:", before + 1)), (std::vector<int>{round, turn})) << "Next " << i;
		}
	}

	// Starts the program on the crafted roster files with the trace on, on the "Actions" page.
	void start_fight()
	{
		craft_roster(crafted);
		write_file(path("test.pty"), &crafted[0], sizeof(CharacterRecord) * PLAYER_COUNT);
		write_file(path("test.mon"), &crafted[FIRST_MONSTER], sizeof(CharacterRecord) * PLAYER_COUNT);
		start();
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, debug_button_box);
		click_main_tab(run, ACTIONS_PAGE);
	}

	// Waits until the window looks the same twice in a row, a moment apart: the
	// program has drawn what the last event changed.
	void wait_until_drawn()
	{
		std::vector<long> before = window_area(run, 0, 0, 320, 219);
		EXPECT_TRUE(wait_until([&] {
			std::this_thread::sleep_for(std::chrono::milliseconds(50));
			std::vector<long> now = window_area(run, 0, 0, 320, 219);
			bool same = !now.empty() && now == before;
			before = now;
			return same;
		})) << "the window keeps changing";
	}

	// Saves a screenshot of the page as drawn now.
	void shoot(const std::string &name)
	{
		wait_until_drawn();
		std::string path = std::string(GORM_SCREENSHOT_DIR) + "/encounter-" + name + ".png";
		EXPECT_TRUE(screenshot(run, path)) << path;
	}

	// Counts the pixels of one colour in the list.
	int list_pixels(long colour)
	{
		const Box &b = combatant_browser_box;
		int count = 0;
		for (long pixel : window_area(run, b.x, b.y, b.w, b.h))
			count += pixel == colour;
		return count;
	}
};

TEST_F(EncounterFight, AFightOfFourPlayersAndThreeMonstersReachesTheRosterFilesAndTheLogs)
{
	start_fight();

	click_box(run, roll_button_box);
	std::vector<int> first = numbers(wait_for_traced("eTRN:", 1));
	std::map<int, int> results;
	for (const std::string &line : traced("eROL:")) {
		std::vector<int> v = numbers(line);
		ASSERT_EQ(v.size(), 4u) << line;
		EXPECT_GE(v[1], 1);
		EXPECT_LE(v[1], 20);
		EXPECT_EQ(v[3], v[1] + v[2]) << "d20 + initiative";
		results[v[0]] = v[3];
	}
	EXPECT_EQ(results.size(), 7u) << "the seven named records with hit points fight, nobody else";
	ASSERT_EQ(first.size(), 2u);
	EXPECT_EQ(first[0], 1) << "Roll starts round 1";
	EXPECT_EQ(first[1], order()[0]) << "with the first in order";

	type_result(MIRA, 25);
	type_result(TOMAS, 2);
	results[MIRA] = 25;
	results[TOMAS] = 2;
	std::vector<int> sorted = order();
	ASSERT_EQ(sorted.size(), 7u);
	EXPECT_EQ(sorted[0], MIRA);
	for (int i = 1; i < 7; i++) {
		int a = sorted[i - 1], b = sorted[i];
		int32_t ia = crafted[a].initiative, ib = crafted[b].initiative;
		EXPECT_TRUE(results[a] > results[b] || (results[a] == results[b] && ia >= ib))
			<< a << " (" << results[a] << ", " << ia << ") before " << b << " (" << results[b] << ", " << ib << ")";
	}
	shoot("1-rolled");

	int round = 1, turn = first[1];
	next_turns(7, round, turn);
	EXPECT_EQ(round, 2);
	EXPECT_EQ(damage(OGRE, 12), 17);
	EXPECT_EQ(damage(BRAN, 9), 31);
	next_turns(7, round, turn);
	EXPECT_EQ(round, 3);
	EXPECT_EQ(damage(GOBLIN, 6), 0);
	shoot("2-goblin-down");
	if (turn != GOBLIN) { // the picked line shows the colour of the pick instead
		EXPECT_TRUE(wait_until([&] { return list_pixels(0xffff00) > 0; })) << "whose turn it is shows on yellow";
	}
	key(run, "alt+o");
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 1)), (std::vector<int>{GOBLIN, 1}));
	out.insert(GOBLIN);
	EXPECT_EQ(damage(BRAN, -4), 35);
	for (int presses = 0; round < 4 && presses < 14; presses++)
		next_turns(1, round, turn);
	EXPECT_EQ(turn, order()[0] == GOBLIN ? order()[1] : order()[0]) << "round 4 begins with the first who fights";
	shoot("3-round-4");

	click_box(run, rest_button_box);
	wait_for_traced("eRST:", 1);
	shoot("4-rested");

	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	CharacterRecord expected[ROSTER_SIZE];
	memcpy(expected, crafted, sizeof crafted);
	expected[OGRE].hits_cur = 17;
	expected[GOBLIN].hits_cur = 0;
	expected[BRAN].hits_cur = 35;
	for (int player : {ARIA, BRAN, MIRA, TOMAS})
		for (SpellRow &row : expected[player].spells)
			row.used = 0;
	std::string party(reinterpret_cast<const char *>(&expected[0]), sizeof(CharacterRecord) * PLAYER_COUNT);
	std::string monsters(reinterpret_cast<const char *>(&expected[FIRST_MONSTER]), sizeof(CharacterRecord) * PLAYER_COUNT);
	EXPECT_TRUE(wait_until([&] { return read_file(path("test.pty")) == party && read_file(path("test.mon")) == monsters; }));
	std::string saved = read_file(path("test.pty")) + read_file(path("test.mon"));
	ASSERT_EQ(saved.size(), sizeof expected);
	for (const std::string &difference : byte_differences(expected, saved.data(), sizeof expected))
		ADD_FAILURE() << difference;
	std::map<int, int> last_shown;
	for (const std::string &line : traced("eDAM:"))
		last_shown[numbers(line)[0]] = numbers(line)[2];
	const CharacterRecord *saved_records = reinterpret_cast<const CharacterRecord *>(saved.data());
	for (const auto &[record, hits] : last_shown)
		EXPECT_EQ(saved_records[record].hits_cur, hits) << "the files hold the hit points the page last showed";

	const std::map<int, std::string> logs = {
		{ARIA, "New Day\n"},
		{BRAN, "Dam: 9 (Cur: 31)\nDam: -4 (Cur: 35)\nNew Day\n"},
		{MIRA, "New Day\n"},
		{TOMAS, "New Day\n"},
	};
	click_main_tab(run, SESSION_LOGS_PAGE);
	for (const auto &entry : logs) {
		const int player = entry.first;
		const std::string &content = entry.second;
		pick_item(run, log_choice_box, player, PLAYER_COUNT);
		click_box(run, log_save_button_box);
		std::string file = path(std::string(crafted[player].name) + ".log");
		EXPECT_TRUE(wait_until([&] { return read_file(file) == content; })) << file << " holds:\n" << read_file(file);
	}
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

TEST_F(EncounterFight, TheCommonStepsNeedNoMouse)
{
	start_fight();
	move_pointer(run, 250, 40);
	key(run, "alt+r");
	int turn = numbers(wait_for_traced("eTRN:", 1))[1];
	std::vector<int> rolled = order();
	ASSERT_EQ(rolled.size(), 7u);

	key(run, "Tab");
	type_text(run, "30");
	key(run, "Return");
	EXPECT_EQ(numbers(wait_for_traced("eINI:", 1)), (std::vector<int>{rolled[0], 30}))
		<< "\"Roll\" picks the first in order; Tab goes to \"Init:\" with its text chosen";
	EXPECT_EQ(order()[0], rolled[0]);

	key(run, "shift+Tab");
	key(run, "Down");
	key(run, "Tab");
	key(run, "Tab");
	type_text(run, "4");
	key(run, "Return");
	std::vector<int> damage = numbers(wait_for_traced("eDAM:", 1));
	ASSERT_EQ(damage.size(), 3u);
	EXPECT_EQ(damage[0], order()[1]) << "back in the list, Down picks the next line; two Tabs go to \"Dam:\"";
	EXPECT_EQ(damage[1], 4);
	EXPECT_EQ(damage[2], crafted[order()[1]].hits_cur - 4);

	key(run, "alt+n");
	std::vector<int> next = numbers(wait_for_traced("eTRN:", 2));
	int p = 0;
	while (order()[p] != turn)
		p++;
	EXPECT_EQ(next, (std::vector<int>{1, order()[(p + 1) % 7]})) << "Alt+N is \"Next\"";

	key(run, "Down");
	key(run, "alt+o");
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 1)), (std::vector<int>{order()[2], 1}))
		<< "after \"Next\", Down picks the next line again; Alt+O leaves it out";
	key(run, "alt+o");
	EXPECT_EQ(numbers(wait_for_traced("eOUT:", 2)), (std::vector<int>{order()[2], 0})) << "and takes it back";
	shoot("keyboard");
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

}
