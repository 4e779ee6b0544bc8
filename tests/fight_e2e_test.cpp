// The fight's own list, an effect and the fight kept, on the built program's
// "Actions" page driven as a game master would: four goblins from one record,
// an ogre and the party; Hold Person on two goblins for 3 rounds, timed on the
// caster, ends at the caster's turn three rounds on, across a restart in the
// middle of the fight that shows the same fight; the party's "New Session" and
// "Rest" reach every log. Screenshots of each state.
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
#include <sstream>
#include <string>
#include <vector>

namespace {

const int PIP = 0, ELWYN = 1, MIRELA = 2, KOR = 3, GOBLIN = 10, OGRE = 11;
const int PLAYERS[] = {PIP, ELWYN, MIRELA, KOR};
// The combatants the four goblins become: the first copy slots, in order.
const int GOBLINS[] = {20, 21, 22, 23};

struct Crafted {
	int record;
	const char *name;
	int32_t hits_max, hits_cur, initiative;
	int level;
};

const Crafted fighters[] = {
	// record   name       max  cur  initiative  level
	{PIP,       "Pip",     18,  10,  4,          3},
	{ELWYN,     "Elwyn",   22,  22,  2,          4},
	{MIRELA,    "Mirela",  12,  5,   1,          2},
	{KOR,       "Kor",     49,  40,  0,          5},
	{GOBLIN,    "Goblin",  6,   6,   1,          1},
	{OGRE,      "Ogre",    29,  29,  -1,         4},
};

class FightE2E : public FightProgramTest {
protected:
	FightE2E() : FightProgramTest("fight-")
	{
	}
	CharacterRecord crafted[ROSTER_SIZE];

	// Clicks an input, empties it and types text.
	void type_into(const Box &box, const std::string &text)
	{
		click_box(run, box);
		key(run, "End");
		for (int i = 0; i < 8; i++)
			key(run, "BackSpace");
		type_text(run, text);
	}

	void write_roster()
	{
		memset(crafted, 0, sizeof crafted);
		for (const Crafted &c : fighters) {
			CharacterRecord &r = crafted[c.record];
			r = crafted_record(c.record);
			snprintf(r.name, sizeof r.name, "%s", c.name);
			r.hits_max = c.hits_max;
			r.hits_cur = c.hits_cur;
			r.initiative = c.initiative;
			r.level = (uint8_t)c.level;
		}
		write_roster_files(crafted);
	}

	// What the list and the round show, as drawn now.
	std::vector<long> fight_pixels()
	{
		std::vector<long> list = window_area(run, combatant_browser_box.x, combatant_browser_box.y,
			combatant_browser_box.w, combatant_browser_box.h);
		std::vector<long> round_area = window_area(run, 85, 29, 190, 20);
		list.insert(list.end(), round_area.begin(), round_area.end());
		return list;
	}

	// Clicks the Actions tab from another page and waits until the list and the
	// round have replaced what that page showed there: once they have begun to
	// change, the program's next wait for an event comes after all of its frame is sent.
	std::vector<long> show_actions_page()
	{
		std::vector<long> other_page = fight_pixels();
		click_main_tab(run, ACTIONS_PAGE);
		EXPECT_TRUE(wait_until([&] { return fight_pixels() != other_page; })) << "the Actions page never came up";
		EXPECT_TRUE(wait_until([&] { return waits_for_events(run); })) << "the program has sent its frame";
		return fight_pixels();
	}
};

TEST_F(FightE2E, FourGoblinsAndTheHoldOnTwoEndsAtTheCastersTurnAfterARestartThatShowsTheSameFight)
{
	write_roster();
	start_with_trace();

	// Four goblins from one record, grouped under one result.
	key(run, "alt+f");
	wait_for_traced("eROW: 1", 1);
	type_into(copy_count_box, "4");
	pick_item(run, add_menu_button_box, 4, 6);
	wait_for_traced("eADD:", 4);
	std::vector<std::string> added = traced("eADD:");
	for (int n = 0; n < 4; n++)
		EXPECT_EQ(numbers(added[n]), (std::vector<int>{GOBLIN, n + 1, GOBLINS[n]}));
	// The toolkit gives the keys' shortcuts to the widget under the pointer
	// first, which the closed menu's place no longer is: the pointer back on the list.
	move_pointer(run, combatant_browser_box.x + 150, combatant_browser_box.y + 60);
	key(run, "alt+r");
	wait_for_traced("eTRN:", 1);
	EXPECT_EQ(traced("eROL:").size(), 4u + 1 + 1) << "the players, one roll for the group, the ogre";
	std::vector<int> order = numbers(traced("eORD:").back());
	ASSERT_EQ(order.size(), 4u + 4 + 1);
	auto first = std::find(order.begin(), order.end(), GOBLINS[0]);
	ASSERT_LE(first + 4, order.end());
	EXPECT_EQ(std::vector<int>(first, first + 4), std::vector<int>(GOBLINS, GOBLINS + 4)) << "the group together";
	EXPECT_EQ(std::count(order.begin(), order.end(), GOBLIN), 0) << "the copies in the record's place";
	turn = numbers(traced("eTRN:").back())[1];
	round = 1;
	shoot("1-four-goblins-an-ogre-and-the-party");

	// On Elwyn's turn: Hold Person on Goblin 1 and Goblin 2, 3 rounds, timed on her.
	next_until(ELWYN);
	int cast_round = round;
	click_line(GOBLINS[0], false);
	click_line(GOBLINS[1], true);
	type_into(effect_rounds_box, "3");
	click_box(run, caster_button_box);
	type_into(effect_input_box, "Held");
	key(run, "Return");
	wait_for_traced("eEFF:", 2);
	EXPECT_EQ(traced("eEFF:")[0], "eEFF: 20 1 rounds 3 held");
	EXPECT_EQ(traced("eEFF:")[1], "eEFF: 21 1 rounds 3 held");
	shoot("2-hold-person-on-two-goblins");

	// Damage to one copy, temporary hit points, subdual damage: back in the bottom row.
	key(run, "alt+f");
	wait_for_traced("eROW: 0", 1);
	click_line(GOBLINS[2], false);
	type_into(encounter_damage_box, "4");
	key(run, "Return");
	EXPECT_EQ(wait_for_traced("eDAM:", 1), "eDAM: 22 4 2") << "Goblin 3 alone, from 6";
	click_line(GOBLINS[3], false);
	type_into(encounter_damage_box, "3s");
	key(run, "Return");
	EXPECT_EQ(wait_for_traced("eSUB:", 1), "eSUB: 23 3 3");
	click_line(KOR, false);
	type_into(encounter_damage_box, "t5");
	key(run, "Return");
	EXPECT_EQ(wait_for_traced("eTMP:", 1), "eTMP: 3 5");

	// Into the next round, whose first delays; "Qk Save"; the window closed mid-fight.
	next();
	while (round == cast_round)
		next();
	size_t waits = traced("eWAI:").size();
	key(run, "alt+d");
	wait_for_traced("eWAI:", waits + 1);
	next();
	EXPECT_TRUE(traced("eEXP:").empty()) << "nothing ended yet";
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	ASSERT_TRUE(wait_until([&] { return read_file(path("test.fgt")).find("effect") != std::string::npos; }));
	std::vector<long> before_close = show_actions_page();
	shoot("3-mid-fight-saved");
	std::string saved = read_file(path("test.fgt"));
	std::istringstream saved_lines(saved);
	int delaying = 0;
	for (std::string line; std::getline(saved_lines, line);) {
		std::string tail = line.substr(0, line.rfind(' '));
		delaying += line.rfind("combatant ", 0) == 0 && tail.size() > 8 && tail.compare(tail.size() - 8, 8, " 0 1 0 0") == 0;
	}
	EXPECT_EQ(delaying, 1) << "the one who delays, not acted, delaying, not stable, not left out:\n" << saved;
	EXPECT_NE(saved.find(" m 3 1 2 0 0 "), std::string::npos) << "Goblin 3 at 2:\n" << saved;
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
	EXPECT_EQ(read_file(run.stderr_path).find("not saved"), std::string::npos) << read_file(run.stderr_path);

	// Started again: the same fight.
	start_with_trace();
	EXPECT_TRUE(wait_until([&] { return fight_pixels() == before_close; })) << "the list and the round as they were";
	shoot("4-started-again");
	EXPECT_EQ(read_file(run.stderr_path), "");

	// The hold ends at the start of Elwyn's turn, three rounds after it was cast.
	std::vector<std::string> turns_before;
	for (int presses = 0; traced("eEXP:").empty() && presses < 40; presses++)
		next();
	std::vector<std::string> ended = traced("eEXP:");
	ASSERT_EQ(ended.size(), 2u);
	EXPECT_EQ(ended[0], "eEXP: " + std::to_string(cast_round + 3) + " 1 20 held");
	EXPECT_EQ(ended[1], "eEXP: " + std::to_string(cast_round + 3) + " 1 21 held");
	EXPECT_EQ(round, cast_round + 3);
	EXPECT_EQ(turn, ELWYN);
	shoot("5-hold-ends-at-elwyns-turn");

	// A change not saved: the closing lines name the fight file.
	next();
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
	EXPECT_NE(read_file(run.stderr_path).find("gorm: not saved: the fight file test.fgt\n"), std::string::npos)
		<< read_file(run.stderr_path);
}

TEST_F(FightE2E, ThePartysNewSessionAndRestReachEveryLog)
{
	write_roster();
	start_with_trace();
	key(run, "alt+s");
	wait_for_traced("eSES:", 1);
	EXPECT_EQ(traced("DANS:").size(), 4u) << "one New Session per named player";
	click_box(run, rest_button_box);
	wait_for_traced("eRST:", 1);
	wait_for_traced("eHEA:", 3);
	std::vector<std::string> heals = traced("eHEA:");
	EXPECT_EQ(heals[0], "eHEA: 0 3 13") << "Pip: 3 levels";
	EXPECT_EQ(heals[1], "eHEA: 2 2 7") << "Mirela: 2 levels";
	EXPECT_EQ(heals[2], "eHEA: 3 5 45") << "Kor: 5 levels; Elwyn was whole";
	shoot("6-rest");

	click_main_tab(run, SESSION_LOGS_PAGE);
	const char *const heal_lines[] = {"Dam: -3 (Cur: 13)", nullptr, "Dam: -2 (Cur: 7)", "Dam: -5 (Cur: 45)"};
	for (int player : PLAYERS) {
		pick_item(run, log_choice_box, player, PLAYER_COUNT);
		click_box(run, log_save_button_box);
		std::string file = path(std::string(fighters[player].name) + ".log");
		ASSERT_TRUE(wait_until([&] { return read_file(file).find("New Day\n") != std::string::npos; })) << file;
		std::istringstream lines(read_file(file));
		std::vector<std::string> log;
		for (std::string line; std::getline(lines, line);)
			log.push_back(line);
		ASSERT_EQ(log.size(), heal_lines[player] ? 3u : 2u) << file;
		EXPECT_EQ(log[0].rfind("New Session @ ", 0), 0u) << log[0];
		EXPECT_EQ(log[1], "New Day");
		if (heal_lines[player]) {
			EXPECT_EQ(log[2], heal_lines[player]);
		}
	}
	shoot("7-a-log-after-the-rest");
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	CharacterRecord expected[PLAYER_COUNT];
	memcpy(expected, crafted, sizeof expected);
	for (CharacterRecord &r : expected)
		for (SpellRow &row : r.spells)
			if (r.name[0])
				row.used = 0;
	expected[PIP].hits_cur = 13;
	expected[MIRELA].hits_cur = 7;
	expected[KOR].hits_cur = 45;
	std::string party(reinterpret_cast<const char *>(expected), sizeof expected);
	EXPECT_TRUE(wait_until([&] { return read_file(path("test.pty")) == party; })) << "the healed hit points saved";
}

TEST_F(FightE2E, TheFightsStepsNeedNoMouse)
{
	write_roster();
	start_with_trace();
	key(run, "alt+f");
	wait_for_traced("eROW: 1", 1);
	key(run, "alt+x");
	key(run, "End");
	key(run, "BackSpace");
	type_text(run, "2");
	key(run, "alt+g");
	key(run, "alt+a");
	ASSERT_TRUE(wait_for_menu(run, true));
	for (int i = 0; i < 5; i++)
		key(run, "Down");
	key(run, "Return");
	wait_for_traced("eADD:", 2);
	EXPECT_EQ(numbers(traced("eADD:")[1]), (std::vector<int>{GOBLIN, 2, GOBLINS[1]}));
	key(run, "alt+r");
	wait_for_traced("eTRN:", 1);
	EXPECT_EQ(traced("eROL:").size(), 4u + 2 + 1) << "Grp off: each copy rolls its own";

	// The first line picked by keys; an effect on it; its end; the line removed.
	key(run, "Home");
	int first = numbers(traced("eORD:").back())[0];
	key(run, "alt+i");
	type_text(run, "prone");
	key(run, "alt+u");
	type_text(run, "2");
	key(run, "Return");
	EXPECT_EQ(wait_for_traced("eEFF:", 1), "eEFF: " + std::to_string(first) + " " + std::to_string(first) + " rounds 2 prone");
	key(run, "alt+f");
	wait_for_traced("eROW: 0", 1);
	key(run, "Up");
	key(run, "alt+y");
	EXPECT_EQ(wait_for_traced("eEND:", 1), "eEND: " + std::to_string(first) + " prone");
	size_t removals = traced("eREM:").size();
	EXPECT_EQ(removals, 1u) << "the record itself, for its copies";
	key(run, "alt+m");
	EXPECT_EQ(wait_for_traced("eREM:", removals + 1), "eREM: " + std::to_string(first));
	key(run, "alt+k");
	wait_for_traced("eCLR:", 1);
	key(run, "alt+s");
	wait_for_traced("eSES:", 1);
	EXPECT_EQ(traced("DANS:").size(), 4u);
	shoot("8-by-keys");
}

} // namespace
