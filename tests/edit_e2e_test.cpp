// The "Edit" page of the built program, driven as a person would: pick a
// player, rename it and change its hit points, "Accept", see the name in the
// menus, "Qk Save", and find exactly those changes in the party file; Tab from
// one input to the next and type there; type a number beyond int32 and see it
// in red, refused by "Accept".
#include "roster/character_record.h"
#include "support/layout.h"
#include "support/program_test.h"
#include "support/records.h"
#include "support/window_area.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

class EditPage : public ProgramTest {
protected:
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

	// Replaces the text of an input by typing.
	void retype(const Box &input, const std::string &text)
	{
		click_box(run, input);
		key(run, "ctrl+a");
		type_text(run, text);
	}

	// What the "Plyr:" box shows.
	std::vector<long> player_box() const
	{
		return window_area(run, player_choice_box.x, player_choice_box.y, player_choice_box.w, player_choice_box.h);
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

	// True when some of an input's text is drawn red: red in full, with little
	// green or blue, as no black text on yellow is.
	bool shows_red(const Box &input) const
	{
		std::vector<long> pixels = window_area(run, input.x + 2, input.y + 2, input.w - 4, input.h - 4);
		return std::any_of(pixels.begin(), pixels.end(),
			[](long c) { return (c >> 16 & 0xff) > 0xc0 && (c >> 8 & 0xff) < 0x60 && (c & 0xff) < 0x60; });
	}

	// Presses "Qk Save" and waits until the party file is a new one.
	void quick_save_party()
	{
		struct stat before, now;
		ASSERT_EQ(0, stat(path("test.pty").c_str(), &before));
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, quick_save_button_box);
		EXPECT_TRUE(wait_until([&] { return stat(path("test.pty").c_str(), &now) == 0 && now.st_ino != before.st_ino; }));
	}

	void pick_player(int index)
	{
		pick_item(run, player_choice_box, index, PLAYER_COUNT);
	}

	// Starts the program on a party file of crafted records, with the trace on and
	// the Edit page shown; the records it wrote.
	std::vector<CharacterRecord> start_with_crafted_party()
	{
		std::vector<CharacterRecord> party;
		for (int i = 0; i < PLAYER_COUNT; i++)
			party.push_back(crafted_record(i));
		write_file(path("test.pty"), party.data(), party.size() * sizeof(CharacterRecord));
		start();
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, debug_button_box);
		click_main_tab(run, EDIT_PAGE);
		return party;
	}
};

TEST_F(EditPage, AnAcceptedEditReachesTheMenusAndThePartyFile)
{
	std::vector<CharacterRecord> party = start_with_crafted_party();
	std::vector<long> unpicked = player_box();
	pick_player(2);
	ASSERT_TRUE(wait_for_trace("dAE: 2\n", 1)) << read_file(run.stdout_path);
	std::vector<long> old_name = player_box_unlike({unpicked});
	retype(name_input_box, "Gimli son of Gloin the Dwarf");
	retype(hits_max_input_box, "88");
	click_box(run, accept_button_box);
	pick_player(2);
	ASSERT_TRUE(wait_for_trace("dAE: 2\n", 2)) << "the menu opens again after Accept\n" << read_file(run.stdout_path);
	std::vector<long> new_name = player_box_unlike({unpicked, old_name});
	EXPECT_NE(new_name, old_name) << "\"Plyr:\" shows the new name, not the old one";
	EXPECT_NE(new_name, unpicked) << "\"Plyr:\" shows a name";
	click_box(run, cancel_button_box);

	click_main_tab(run, SESSION_LOGS_PAGE);
	pick_item(run, log_choice_box, 2, PLAYER_COUNT);
	click_box(run, log_save_button_box);
	// The name keeps its first 18 characters; "Accept" never writes byte 18, so
	// the file's own byte there stays and becomes part of the listed name.
	std::string log_name = std::string("Gimli son of Gloin") + party[2].name[18] + ".log";
	EXPECT_TRUE(wait_for_trace("DASS: " + log_name + "\n", 1))
		<< "\"Load:\" lists the new name\n" << read_file(run.stdout_path);
	EXPECT_TRUE(wait_until([&] { return file_exists(directory + "/" + log_name); }));

	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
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

TEST_F(EditPage, TabFromInitLandsOnTheFirstWeaponNameAndWhatIsTypedThereIsKept)
{
	std::vector<CharacterRecord> party = start_with_crafted_party();
	pick_player(4);
	ASSERT_TRUE(wait_for_trace("dAE: 4\n", 1)) << read_file(run.stdout_path);
	click_box(run, initiative_input_box);
	key(run, "Tab");
	type_text(run, "Heavy Mace");
	click_box(run, accept_button_box);
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);

	std::vector<CharacterRecord> expected = party;
	expected[4] = accepted_image(party[4]);
	const size_t record_size = sizeof(CharacterRecord);
	std::string saved;
	EXPECT_TRUE(wait_until([&] {
		saved = read_file(path("test.pty"));
		return saved.size() == party.size() * record_size
			&& strcmp(reinterpret_cast<const CharacterRecord *>(saved.data())[4].weapons[0].name, "Heavy Mace") == 0;
	})) << "the first weapon line holds what was typed after Tab from \"Init:\"";
	ASSERT_EQ(saved.size(), party.size() * record_size);
	// The weapon name's bytes past its end are whatever storing a shorter text leaves there.
	const CharacterRecord &stored = reinterpret_cast<const CharacterRecord *>(saved.data())[4];
	memcpy(expected[4].weapons[0].name, stored.weapons[0].name, sizeof stored.weapons[0].name);
	for (const std::string &line : byte_differences(expected.data(), saved.data(), saved.size()))
		ADD_FAILURE() << line << " (no other byte changed: no keystroke went elsewhere)";

	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

TEST_F(EditPage, ANumberBeyondInt32IsShownInRedAndAcceptStoresNothingUntilItIsMended)
{
	std::vector<CharacterRecord> party = start_with_crafted_party();
	std::string loaded = read_file(path("test.pty"));
	pick_player(2);
	ASSERT_TRUE(wait_for_trace("dAE: 2\n", 1)) << read_file(run.stdout_path);
	EXPECT_FALSE(shows_red(hits_max_input_box));
	retype(hits_max_input_box, "99999999999");
	EXPECT_TRUE(wait_until([&] { return shows_red(hits_max_input_box); })) << "the refused number is drawn in red";
	screenshot(run, std::string(GORM_SCREENSHOT_DIR) + "/edit-number-beyond-int32.png");
	click_box(run, accept_button_box);
	quick_save_party();
	EXPECT_TRUE(read_file(path("test.pty")) == loaded) << "\"Accept\" stored nothing";

	click_main_tab(run, EDIT_PAGE);
	retype(hits_max_input_box, "2147483647");
	EXPECT_TRUE(wait_until([&] { return !shows_red(hits_max_input_box); })) << "a number in range is drawn as any";
	click_box(run, accept_button_box);
	quick_save_party();
	std::vector<CharacterRecord> expected = party;
	expected[2] = accepted_image(party[2]);
	expected[2].hits_max = 2147483647;
	std::string saved = read_file(path("test.pty"));
	ASSERT_EQ(saved.size(), party.size() * sizeof(CharacterRecord));
	for (const std::string &line : byte_differences(expected.data(), saved.data(), saved.size()))
		ADD_FAILURE() << line << " (the sheet was stored once it was mended, and only then)";

	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

} // namespace
