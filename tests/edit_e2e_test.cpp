// The "Edit" page of the built program, driven as a person would: pick a
// player, rename it and change its hit points, "Accept", see the name in the
// menus, "Qk Save", and find exactly those changes in the party file.
#include "roster/character_record.h"
#include "support/e2e.h"
#include "support/records.h"
#include "support/window_area.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

const int EDIT_PAGE = 1, SYSTEM_PAGE = 2, SESSION_LOGS_PAGE = 4;
// Window coordinates of the widgets used here: the middle of each, or its box.
const int PLAYER_CHOICE[4] = {26, 30, 70, 20};
const int LOG_CHOICE[4] = {250, 172, 66, 20};
const int NAME_X = 36 + 40, NAME_Y = 80 + 10;
const int HITS_MAX_X = 230 + 15, HITS_MAX_Y = 80 + 10;
const int ACCEPT_X = 215 + 22, ACCEPT_Y = 30 + 10;
const int CANCEL_X = 270 + 22, CANCEL_Y = 30 + 10;
const int QUICK_SAVE_X = 256 + 25, QUICK_SAVE_Y = 42 + 10;
const int DEBUG_X = 66 + 10, DEBUG_Y = 110 + 10;
const int LOG_SAVE_X = 3 + 27, LOG_SAVE_Y = 196 + 10;

class EditPage : public ::testing::Test {
protected:
	VirtualDisplay display;
	std::string directory;
	ProgramRun run;

	void SetUp() override
	{
		display = start_virtual_display();
		ASSERT_FALSE(display.name.empty()) << "no virtual X server";
		directory = make_temp_directory();
	}

	void TearDown() override
	{
		kill_program(run);
		stop_virtual_display(display);
		remove_directory(directory);
	}

	std::string path(const char *name) const
	{
		return directory + "/" + name;
	}

	// How often the trace holds a line so far.
	size_t trace_count(const std::string &line) const
	{
		std::string out = read_file(run.stdout_path);
		size_t count = 0;
		for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + line.size()))
			count++;
		return count;
	}

	// Waits until the trace holds a line for the given time.
	bool wait_for_trace(const std::string &line, size_t times)
	{
		return wait_until([&] { return trace_count(line) >= times; });
	}

	// Replaces the text of the input at (x, y) by typing.
	void retype(int x, int y, const std::string &text)
	{
		click(run, x, y);
		key(run, "ctrl+a");
		type_text(run, text);
	}

	// What the "Plyr:" box shows.
	std::vector<long> player_box() const
	{
		return window_area(run, PLAYER_CHOICE[0], PLAYER_CHOICE[1], PLAYER_CHOICE[2], PLAYER_CHOICE[3]);
	}

	// Waits until the "Plyr:" box shows none of the earlier looks and returns what it shows.
	std::vector<long> player_box_unlike(const std::vector<std::vector<long>> &earlier) const
	{
		std::vector<long> now;
		wait_until([&] {
			now = player_box();
			return !now.empty() && std::find(earlier.begin(), earlier.end(), now) == earlier.end();
		});
		return now;
	}

	void pick_player(int index)
	{
		pick_choice_item(run, PLAYER_CHOICE[0], PLAYER_CHOICE[1], PLAYER_CHOICE[2], PLAYER_CHOICE[3], index, PLAYER_COUNT);
	}
};

TEST_F(EditPage, AnAcceptedEditReachesTheMenusAndThePartyFile)
{
	std::vector<CharacterRecord> party;
	for (int i = 0; i < PLAYER_COUNT; i++)
		party.push_back(crafted_record(i));
	write_bytes(path("test.pty"), party.data(), party.size() * sizeof(CharacterRecord));
	run = start_program(display, directory);
	ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);

	click_main_tab(run, SYSTEM_PAGE);
	click(run, DEBUG_X, DEBUG_Y);
	click_main_tab(run, EDIT_PAGE);
	std::vector<long> unpicked = player_box();
	pick_player(2);
	ASSERT_TRUE(wait_for_trace("dAE: 2\n", 1)) << read_file(run.stdout_path);
	std::vector<long> old_name = player_box_unlike({unpicked});
	retype(NAME_X, NAME_Y, "Gimli son of Gloin the Dwarf");
	retype(HITS_MAX_X, HITS_MAX_Y, "88");
	click(run, ACCEPT_X, ACCEPT_Y);
	pick_player(2);
	ASSERT_TRUE(wait_for_trace("dAE: 2\n", 2)) << "the menu opens again after Accept\n" << read_file(run.stdout_path);
	std::vector<long> new_name = player_box_unlike({unpicked, old_name});
	EXPECT_NE(new_name, old_name) << "\"Plyr:\" shows the new name, not the old one";
	EXPECT_NE(new_name, unpicked) << "\"Plyr:\" shows a name";
	click(run, CANCEL_X, CANCEL_Y);

	click_main_tab(run, SESSION_LOGS_PAGE);
	pick_choice_item(run, LOG_CHOICE[0], LOG_CHOICE[1], LOG_CHOICE[2], LOG_CHOICE[3], 2, PLAYER_COUNT);
	click(run, LOG_SAVE_X, LOG_SAVE_Y);
	// The name keeps its first 18 characters; "Accept" never writes byte 18, so
	// the file's own byte there stays and becomes part of the listed name.
	std::string log_name = std::string("Gimli son of Gloin") + party[2].name[18] + ".log";
	EXPECT_TRUE(wait_for_trace("DASS: " + log_name + "\n", 1))
		<< "\"Load:\" lists the new name\n" << read_file(run.stdout_path);
	EXPECT_TRUE(wait_until([&] { return file_exists(directory + "/" + log_name); }));

	click_main_tab(run, SYSTEM_PAGE);
	click(run, QUICK_SAVE_X, QUICK_SAVE_Y);
	std::vector<CharacterRecord> expected = party;
	CharacterRecord &edited = expected[2];
	edited = accepted_image(party[2]);
	memcpy(edited.name, "Gimli son of Gloin", 18);
	edited.hits_max = 88;
	std::string wanted(reinterpret_cast<const char *>(expected.data()), expected.size() * sizeof(CharacterRecord));
	EXPECT_TRUE(wait_until([&] { return read_file(path("test.pty")) == wanted; }));
	std::string saved = read_file(path("test.pty"));
	ASSERT_EQ(saved.size(), wanted.size());
	for (const std::string &line : byte_differences(wanted.data(), saved.data(), wanted.size()))
		ADD_FAILURE() << line;
	EXPECT_TRUE(wait_until([&] { return read_file(path("test.mon")).size() == 26360; }));

	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

} // namespace
