// A spell cast from the Spells page onto the fight, on the built program driven
// as a game master would: a cleric of level 7 casts Hold Person on two goblins
// (7 rounds, ending at the cleric's turn 7 rounds later), a wizard of level 7
// casts Fireball on three (7d6 rolled, one halved for its save); "Qk Save" keeps
// the used counts, the logs' "Save" the cast's lines. Screenshots of each state.
#include "support/files.h"
#include "support/layout.h"
#include "support/program_test.h"
#include "support/records.h"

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

const int ILSE = 0, MAGO = 1, GOBLIN_A = 10, GOBLIN_B = 11, GOBLIN_C = 12;

struct Crafted {
	int record;
	const char *name;
	int32_t hits, initiative;
	int level;
	const char *spell;
};

const Crafted fighters[] = {
	// record    name        hits  initiative  level  spell
	{ILSE,       "Ilse",     40,   3,          7,     "Hold Person"},
	{MAGO,       "Mago",     25,   2,          7,     "Fireball"},
	{GOBLIN_A,   "Goblin A", 60,   1,          1,     ""},
	{GOBLIN_B,   "Goblin B", 60,   0,          1,     ""},
	{GOBLIN_C,   "Goblin C", 60,   -1,         1,     ""},
};

class CastE2E : public FightProgramTest {
protected:
	CastE2E() : FightProgramTest("cast-")
	{
	}
	CharacterRecord crafted[ROSTER_SIZE];

	void write_roster()
	{
		memset(crafted, 0, sizeof crafted);
		for (const Crafted &c : fighters) {
			CharacterRecord &r = crafted[c.record];
			r = crafted_record(c.record);
			snprintf(r.name, sizeof r.name, "%s", c.name);
			r.hits_max = c.hits;
			r.hits_cur = c.hits;
			r.initiative = c.initiative;
			r.level = (uint8_t)c.level;
			memset(r.spells, 0, sizeof r.spells);
			if (c.spell[0] == '\0')
				continue;
			r.spells[0].level = 3;
			snprintf(r.spells[0].name, sizeof r.spells[0].name, "%s", c.spell);
			r.spells[0].got = 1;
		}
		write_roster_files(crafted);
	}

	// On the Spells page: the class picked, the name typed, its first line clicked; then "Cast" by its key.
	void cast(int class_index, const std::string &name)
	{
		click_main_tab(run, SPELLS_PAGE);
		pick_item(run, class_choice_box, class_index, 3);
		click_box(run, spell_search_input_box);
		key(run, "ctrl+a");
		key(run, "BackSpace");
		type_text(run, name);
		size_t shown = traced("dASS: " + name).size();
		click(run, spell_list_box.x + 40, spell_list_box.y + 7);
		wait_for_traced("dASS: " + name, shown + 1);
		size_t casts = traced("eCST:").size();
		key(run, "alt+t");
		wait_for_traced("eCST:", casts + 1);
	}
};

TEST_F(CastE2E, HoldPersonAndFireballFromTheSpellsPageWithTheSlotsAndTheLogLinesInTheFiles)
{
	write_roster();
	start_with_trace();
	move_pointer(run, combatant_browser_box.x + 150, combatant_browser_box.y + 60);
	key(run, "alt+r");
	turn = numbers(wait_for_traced("eTRN:", 1))[1];
	round = 1;

	// Ilse, a cleric of level 7: Hold Person on Goblin A and Goblin B.
	next_until(ILSE);
	int cast_round = round;
	click_line(GOBLIN_A, false);
	click_line(GOBLIN_B, true);
	cast(0, "Hold Person");
	// Placed, and later ended, in the list's order, which the rolls decide: compared sorted.
	std::vector<std::string> placed = traced("eEFF:");
	std::sort(placed.begin(), placed.end());
	EXPECT_EQ(placed, (std::vector<std::string>{"eEFF: 10 0 rounds 7 Hold Person", "eEFF: 11 0 rounds 7 Hold Person"}));
	EXPECT_EQ(traced("eCST:").back(), "eCST: 0 Hold Person 2 7 rds");
	shoot("1-hold-person-cast-on-the-spells-page");
	click_main_tab(run, ACTIONS_PAGE);
	shoot("2-hold-person-on-two-goblins");

	// Mago, a wizard of level 7: Fireball on all three, 7d6 rolled, Goblin C saves.
	move_pointer(run, combatant_browser_box.x + 150, combatant_browser_box.y + 60);
	next_until(MAGO);
	click_line(GOBLIN_A, false);
	click_line(GOBLIN_B, true);
	click_line(GOBLIN_C, true);
	cast(1, "Fireball");
	EXPECT_EQ(traced("eCST:").back(), "eCST: 1 Fireball 3 Inst.");
	click_main_tab(run, ACTIONS_PAGE);
	shoot("3-fireball-dice-in-dam");
	click_box(run, encounter_damage_box);
	key(run, "Return");
	std::string rolled = wait_for_traced("eDIC:", 1);
	ASSERT_EQ(rolled.rfind("eDIC: 7d6: ", 0), 0u) << rolled;
	int total = std::stoi(rolled.substr(rolled.rfind('=') + 1));
	wait_for_traced("eDAM:", 3);
	for (int goblin : {GOBLIN_A, GOBLIN_B, GOBLIN_C})
		EXPECT_NE(std::find(traced("eDAM:").begin(), traced("eDAM:").end(),
			"eDAM: " + std::to_string(goblin) + " " + std::to_string(total) + " " + std::to_string(60 - total)),
			traced("eDAM:").end()) << goblin;
	click_line(GOBLIN_C, false);
	key(run, "alt+h");
	EXPECT_EQ(wait_for_traced("eHLF:", 1), "eHLF: 12 " + std::to_string(total - total / 2));
	shoot("4-fireball-rolled-goblin-c-halved");

	// The hold ends at the start of Ilse's turn, 7 rounds after it was cast.
	for (int presses = 0; traced("eEXP:").empty() && presses < 60; presses++)
		next();
	std::vector<std::string> ended = traced("eEXP:");
	std::sort(ended.begin(), ended.end());
	EXPECT_EQ(ended, (std::vector<std::string>{"eEXP: " + std::to_string(cast_round + 7) + " 0 10 Hold Person",
		"eEXP: " + std::to_string(cast_round + 7) + " 0 11 Hold Person"}));
	EXPECT_EQ(round, cast_round + 7);
	EXPECT_EQ(turn, ILSE);
	shoot("5-hold-ends-at-ilses-turn");

	// "Qk Save": each caster's used count 1; the logs' "Save": each one's cast line.
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	CharacterRecord saved[PLAYER_COUNT];
	ASSERT_TRUE(wait_until([&] {
		std::string bytes = read_file(path("test.pty"));
		if (bytes.size() != sizeof saved)
			return false;
		memcpy(saved, bytes.data(), sizeof saved);
		return saved[ILSE].spells[0].used == 1 && saved[MAGO].spells[0].used == 1;
	})) << "the used counts in test.pty";
	std::string monsters = read_file(path("test.mon"));
	ASSERT_EQ(monsters.size(), sizeof(CharacterRecord) * PLAYER_COUNT);
	CharacterRecord goblin_c;
	memcpy(&goblin_c, monsters.data() + sizeof(CharacterRecord) * (GOBLIN_C - FIRST_MONSTER), sizeof goblin_c);
	EXPECT_EQ(goblin_c.hits_cur, 60 - total / 2) << "half of " << total << ", rounded down";
	click_main_tab(run, SESSION_LOGS_PAGE);
	// The targets in the list's order.
	std::vector<int> goblins = {GOBLIN_A, GOBLIN_B, GOBLIN_C};
	std::sort(goblins.begin(), goblins.end(), [&](int a, int b) { return line_of(a) < line_of(b); });
	std::string fireball_on;
	for (int goblin : goblins)
		fireball_on += (fireball_on.empty() ? "" : ", ") + std::string(crafted[goblin].name);
	std::string held_on = line_of(GOBLIN_A) < line_of(GOBLIN_B) ? "Goblin A, Goblin B" : "Goblin B, Goblin A";
	const struct {
		int player;
		std::string line;
	} logs[] = {
		{ILSE, "Cast: Hold Person on " + held_on + " (7 rds)\n"},
		{MAGO, "Cast: Fireball on " + fireball_on + " (Inst.)\n"},
	};
	for (const auto &log : logs) {
		pick_item(run, log_choice_box, log.player, PLAYER_COUNT);
		click_box(run, log_save_button_box);
		std::string file = path(std::string(crafted[log.player].name) + ".log");
		EXPECT_TRUE(wait_until([&] { return read_file(file) == log.line; })) << file << " holds:\n" << read_file(file);
	}
	shoot("6-logs-saved");
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

} // namespace
