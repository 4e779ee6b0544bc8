// The built program with its clock fixed by libfaketime, driven as a person
// would: the title of a page switch, and a whole session logged for a player,
// saved, and carried into the party file by "Qk Save".
#include "support/layout.h"
#include "support/program_test.h"

#include "roster/character_record.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <glob.h>
#include <gtest/gtest.h>
#include <string>

namespace {

enum Action { ACCEPT = 0, UPDATE_LINE = 1, NEW_DAY = 2, NEW_SESSION = 3 };

// Where libfaketime is installed; empty when it is not.
std::string libfaketime_path()
{
	glob_t found;
	std::string path;
	if (glob("/usr/lib{,/*,64}/faketime/libfaketime.so.1", GLOB_BRACE, nullptr, &found) == 0 && found.gl_pathc > 0)
		path = found.gl_pathv[0];
	globfree(&found);
	return path;
}

// Starts the program in directory with its clock standing still at a UTC time
// ("YYYY-MM-DD HH:MM:SS").
ProgramRun start_program_at(const VirtualDisplay &display, const std::string &directory, const std::string &moment)
{
	return start_program(display, directory, {"LD_PRELOAD=" + libfaketime_path(), "FAKETIME=" + moment,
		"TZ=UTC", preload_sanitizer_options(), GORM_BINARY}, "/usr/bin/env");
}

// Picks an entry of "Action:".
void pick_action(const ProgramRun &run, Action action)
{
	const Box &b = action_choice_box;
	pick_choice_item(run, b.x, b.y, b.w, b.h, action, 4);
}

// A party whose every player has a name, some hit points and spell rows with used counts.
void craft_party(CharacterRecord party[PLAYER_COUNT])
{
	memset(party, 0, sizeof(CharacterRecord) * PLAYER_COUNT);
	for (int k = 0; k < PLAYER_COUNT; k++) {
		snprintf(party[k].name, sizeof party[k].name, "Hero-%d", k);
		party[k].hits_max = 30 + k;
		party[k].hits_cur = 20 + k;
		for (int r = 0; r < 8; r++) {
			snprintf(party[k].spells[r].name, sizeof party[k].spells[r].name, "Spell %d", r);
			party[k].spells[r].level = (uint8_t)(r % 5);
			party[k].spells[r].got = 4;
			party[k].spells[r].used = (uint8_t)(1 + r % 3);
		}
	}
	strcpy(party[3].name, "Aria");
}

class LoggedSession : public ProgramTest {
protected:
	void SetUp() override
	{
		ASSERT_FALSE(libfaketime_path().empty()) << "libfaketime is not installed";
		ProgramTest::SetUp();
	}

	void start_at(const std::string &moment)
	{
		run = start_program_at(display, directory, moment);
		ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
	}

	void close_and_expect_clean_exit()
	{
		close_window(run);
		EXPECT_EQ(wait_for_exit(run), 0);
		EXPECT_EQ(read_file(run.stderr_path), "");
	}
};

struct TitleCase {
	const char *moment;
	const char *title;
};

TEST_F(LoggedSession, ASwitchOfPageTitlesTheWindowWithTheHourAndMinute)
{
	const TitleCase cases[] = {
		// moment                   title
		{"2002-03-01 09:05:00",     "Gorm 3rd System (09:05)"},
		{"2002-03-01 00:05:00",     "Gorm 3rd System (00:05)"},
		{"2002-03-01 23:59:00",     "Gorm 3rd System (23:59)"},
	};
	for (const TitleCase &c : cases) {
		SCOPED_TRACE(c.moment);
		start_at(c.moment);
		EXPECT_EQ(window_title(run), "Gorm 3rd Ed System") << "until the first switch of page";
		click_main_tab(run, SESSION_LOGS_PAGE);
		EXPECT_TRUE(wait_until([&] { return window_title(run) == c.title; })) << window_title(run);
		click_main_tab(run, SYSTEM_PAGE);
		EXPECT_TRUE(wait_until([&] { return window_title(run) == c.title; })) << window_title(run);
		close_and_expect_clean_exit();
	}
}

TEST_F(LoggedSession, ASessionReachesTheLogFileAndQuickSaveCarriesItIntoTheParty)
{
	CharacterRecord party[PLAYER_COUNT];
	craft_party(party);
	std::ofstream(path("test.pty"), std::ios::binary).write(reinterpret_cast<const char *>(party), sizeof party);
	start_at("2002-03-01 20:15:00");

	click_main_tab(run, SESSION_LOGS_PAGE);
	pick_item(run, log_choice_box, 3, 10);
	click(run, log_line_input_box.x + 60, log_line_input_box.y + 10);
	type_text(run, "Goblin ambush at the ford");
	const Box &counter = damage_counter_box;
	int arrow_width = counter.w * 20 / 100;
	for (int step = 0; step < 5; step++)
		click(run, counter.x + counter.w - arrow_width / 2 - 1, counter.y + counter.h / 2);
	pick_action(run, ACCEPT);
	pick_action(run, NEW_SESSION);
	pick_action(run, NEW_DAY);
	click(run, log_save_button_box.x + 25, log_save_button_box.y + 10);

	const std::string expected_log =
		"Goblin ambush at the ford\n"
		"Dam: 5 (Cur: 18)\n"
		"New Session @ 01/03/2002 20:15\n"
		"New Day\n";
	EXPECT_TRUE(wait_until([&] { return read_file(path("Aria.log")) == expected_log; }))
		<< "Aria.log holds:\n" << read_file(path("Aria.log"));

	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	CharacterRecord expected[PLAYER_COUNT];
	memcpy(expected, party, sizeof party);
	expected[3].hits_cur = 18;
	for (SpellRow &row : expected[3].spells)
		row.used = 0;
	std::string wanted(reinterpret_cast<const char *>(expected), sizeof expected);
	bool carried = wait_until([&] { return read_file(path("test.pty")) == wanted; });
	std::string file = read_file(path("test.pty"));
	ASSERT_EQ(file.size(), sizeof party);
	CharacterRecord saved[PLAYER_COUNT];
	memcpy(saved, file.data(), sizeof saved);
	EXPECT_EQ(saved[3].hits_cur, 18);
	for (int r = 0; r < SPELL_ROWS; r++) {
		EXPECT_EQ(saved[3].spells[r].used, 0) << "row " << r;
		EXPECT_EQ(saved[3].spells[r].got, party[3].spells[r].got) << "row " << r;
	}
	EXPECT_TRUE(carried) << "every other byte of the party file is as it was loaded";
	close_and_expect_clean_exit();
}

}
