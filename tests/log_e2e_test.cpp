// The built program with its clock fixed by libfaketime, driven as a person
// would: the title of a page switch, and a whole session logged for a player,
// saved, and carried into the party file by "Qk Save".
#include "support/layout.h"
#include "support/program_test.h"
#include "support/window_area.h"

#include "roster/character_record.h"

#include <cstdlib>
#include <cstring>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <glob.h>
#include <sstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The values are the positions of the entries in the "Action:" menu, because pick_action hands
// them on as the number of the entry to pick. A change of the menu's order must be made here too.
enum Action { ACCEPT = 0, UPDATE_LINE = 1, NEW_DAY = 2, NEW_SESSION = 3 };

// Where libfaketime is installed; empty when it is not.
std::string libfaketime_path()
{
	glob_t found;
	std::string path;
	if (glob("/usr/lib{,/*,64}/faketime/libfaketime.so.1", GLOB_BRACE, nullptr, &found) == 0 && found.gl_pathc > 0)
		path = found.gl_pathv[0];
	// Frees the list that gl_pathv points into, so it has to follow the copy into path.
	globfree(&found);
	return path;
}

// Starts the program in directory with its clock standing still at a UTC time
// ("YYYY-MM-DD HH:MM:SS").
ProgramRun start_program_at(const VirtualDisplay &display, const std::string &directory, const std::string &moment)
{
	// The program is started through env, which takes the NAME=value words as variables and the
	// first word without "=" as the command; GORM_BINARY therefore stands last. A FAKETIME without
	// a leading "@" holds the clock still, and TZ=UTC makes the local time shown equal to moment.
	return start_program(display, directory, {"LD_PRELOAD=" + libfaketime_path(), "FAKETIME=" + moment,
		"TZ=UTC", preload_sanitizer_options(), GORM_BINARY}, "/usr/bin/env");
}

// Picks an entry of "Action:".
void pick_action(const ProgramRun &run, Action action)
{
	const Box &b = action_choice_box;
	pick_choice_item(run, b.x, b.y, b.w, b.h, action, 4);
}

// Types a line into the log's input.
void type_log_line(const ProgramRun &run, const std::string &text)
{
	// The click gives the input the keyboard focus, which the typed keys follow. What already
	// stands in the input is not cleared, unlike in retype.
	click(run, log_line_input_box.x + 60, log_line_input_box.y + 10);
	type_text(run, text);
}

// Steps "Dam:" up by points with its right arrow.
void step_damage(const ProgramRun &run, int points)
{
	const Box &counter = damage_counter_box;
	// The arrow takes up a fifth of the counter's width, rounded down. For a counter 44 wide that
	// is 8, so the click lands 39 pixels from its left edge, near the middle of the right arrow.
	int arrow_width = counter.w * 20 / 100;
	for (int step = 0; step < points; step++)
		click(run, counter.x + counter.w - arrow_width / 2 - 1, counter.y + counter.h / 2);
}

// Replaces the text of an input of the sheet by typing.
void retype(const ProgramRun &run, const Box &input, const std::string &text)
{
	click_box(run, input);
	// Selecting the whole text first makes the typed text replace it; without this the new text
	// would be inserted into the old.
	key(run, "ctrl+a");
	type_text(run, text);
}

// Picks a record on the sheet, types an armour class and "Accept"s it.
void accept_armor_class(const ProgramRun &run, const Box &name_choice, int entry, const std::string &armor_class)
{
	// The page must be in front before a click, as widgets of other pages lie at the same
	// coordinates.
	click_main_tab(run, EDIT_PAGE);
	// name_choice is the players' or the monsters' choice, which decides whose record the typed
	// value goes to; it is picked before typing for that reason.
	pick_item(run, name_choice, entry, 10);
	retype(run, armor_class_input_box, armor_class);
	click_box(run, accept_button_box);
}

// A party whose every player has a name, some hit points and spell rows with used counts.
void craft_party(CharacterRecord party[PLAYER_COUNT])
{
	// Clears padding and unused fields as well, which matters because the tests compare the party
	// file byte for byte.
	memset(party, 0, sizeof(CharacterRecord) * PLAYER_COUNT);
	for (int k = 0; k < PLAYER_COUNT; k++) {
		// The name also decides the log's file: the lines of player 5 go to Hero-5.log.
		snprintf(party[k].name, sizeof party[k].name, "Hero-%d", k);
		party[k].hits_max = 30 + k;
		// The "Cur:" numbers expected in the logs start from here: player 3 has 23 hit points, so
		// 5 damage leaves 18.
		party[k].hits_cur = 20 + k;
		for (int r = 0; r < 8; r++) {
			snprintf(party[k].spells[r].name, sizeof party[k].spells[r].name, "Spell %d", r);
			party[k].spells[r].level = (uint8_t)(r % 5);
			party[k].spells[r].got = 4;
			// Runs from 1 to 3 and so is not zero in the rows filled here, which lets a "New Day"
			// that sets it to 0 be seen. It also stays below the 4 of got.
			party[k].spells[r].used = (uint8_t)(1 + r % 3);
		}
	}
	// Has to follow the loop, which would otherwise write "Hero-3" over it. The tests look for
	// this player's log in Aria.log.
	strcpy(party[3].name, "Aria");
}

// Keeps the program in run and its folder in directory. A test that needs a crafted party calls
// fresh_directory_with before start_at, since start_at starts the program in whatever directory
// holds then. One test may go through several starts if it ends each program before the next.
class LoggedSession : public ProgramTest {
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test's body from running, so a missing library is
		// reported once and plainly instead of as wrong times in titles and logs.
		ASSERT_FALSE(libfaketime_path().empty()) << "libfaketime is not installed";
		ProgramTest::SetUp();
	}

	// Starts the program in the test's directory with the clock at moment, and waits for its window.
	void start_at(const std::string &moment)
	{
		run = start_program_at(display, directory, moment);
		ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
	}

	// Gives the test a fresh directory holding only the party file of the crafted party.
	void fresh_directory_with(const CharacterRecord party[PLAYER_COUNT])
	{
		// The old folder is removed while directory still names it; after the next line its path
		// would be lost.
		remove_directory(directory);
		directory = make_temp_directory();
		// The party file is the plain bytes of the records one after another. The stream is a
		// temporary, so it is closed and its bytes are written out by the end of the statement,
		// before a program can be started.
		std::ofstream(path("test.pty"), std::ios::binary).write(reinterpret_cast<const char *>(party),
			sizeof(CharacterRecord) * PLAYER_COUNT);
	}

	// Opens Aria's log and logs the goblin ambush at the ford with 5 damage by "Accept".
	void log_the_ambush_for_aria()
	{
		// Leaves Aria's log open on the "Session Logs" page, so a caller can go on with further
		// actions for her. The single "Accept" logs two lines, the typed one and then "Dam: 5
		// (Cur: 18)".
		click_main_tab(run, SESSION_LOGS_PAGE);
		pick_item(run, log_choice_box, 3, 10);
		type_log_line(run, "Goblin ambush at the ford");
		step_damage(run, 5);
		pick_action(run, ACCEPT);
	}

	// Closes the window and expects the program to end with 0 and nothing on standard error.
	void close_and_expect_clean_exit()
	{
		close_window(run);
		// Waiting for the exit comes before reading standard error, since the program may still
		// write to it while closing.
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
	// The times test the padding of hour and minute with zeros, midnight as 00 rather than 12 or
	// 24, and the last minute of a day.
	const TitleCase cases[] = {
		// moment                   title
		{"2002-03-01 09:05:00",     "Gorm 3rd System (09:05)"},
		{"2002-03-01 00:05:00",     "Gorm 3rd System (00:05)"},
		{"2002-03-01 23:59:00",     "Gorm 3rd System (23:59)"},
	};
	for (const TitleCase &c : cases) {
		SCOPED_TRACE(c.moment);
		// The clock is fixed when a program starts, so each time needs a start of its own.
		start_at(c.moment);
		EXPECT_EQ(window_title(run), "Gorm 3rd Ed System") << "until the first switch of page";
		click_main_tab(run, SESSION_LOGS_PAGE);
		// Polls, because the program handles the click in its own time. With the clock standing
		// still the second switch below must give the same title again.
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
	fresh_directory_with(party);
	start_at("2002-03-01 20:15:00");

	log_the_ambush_for_aria();
	// The order of the two picks is the order of their lines in the expected log.
	pick_action(run, NEW_SESSION);
	pick_action(run, NEW_DAY);
	click(run, log_save_button_box.x + 25, log_save_button_box.y + 10);

	// The session's date is written day first: the start on 2002-03-01 at 20:15 becomes
	// "01/03/2002 20:15".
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
	// The expected file is the loaded one with just the two effects of the session put in: the
	// damage on player 3 and the used counts cleared by "New Day". A change to another player or
	// field shows as a difference.
	memcpy(expected, party, sizeof party);
	expected[3].hits_cur = 18;
	for (SpellRow &row : expected[3].spells)
		row.used = 0;
	// Built with an explicit size, as the records hold zero bytes at which a plain C string would
	// end.
	std::string wanted(reinterpret_cast<const char *>(expected), sizeof expected);
	// The result is kept and judged last, so that on a failure the checks of single fields below
	// speak first and tell what differs.
	bool carried = wait_until([&] { return read_file(path("test.pty")) == wanted; });
	std::string file = read_file(path("test.pty"));
	// Ends the test on a wrong size, as the memcpy below reads sizeof saved bytes and would run
	// past a shorter file.
	ASSERT_EQ(file.size(), sizeof party);
	CharacterRecord saved[PLAYER_COUNT];
	memcpy(saved, file.data(), sizeof saved);
	EXPECT_EQ(saved[3].hits_cur, 18);
	for (int r = 0; r < SPELL_ROWS; r++) {
		EXPECT_EQ(saved[3].spells[r].used, 0) << "row " << r;
		// "New Day" gives back the used spells but must leave the number of spells got alone.
		EXPECT_EQ(saved[3].spells[r].got, party[3].spells[r].got) << "row " << r;
	}
	EXPECT_TRUE(carried) << "every other byte of the party file is as it was loaded";
	close_and_expect_clean_exit();
}


// The party file after the damage and the "New Day"s a session logged.
std::string party_after(const CharacterRecord party[PLAYER_COUNT], const std::vector<std::pair<int, int>> &damage,
	const std::vector<int> &rested)
{
	// Works on a copy, so the caller's party stays as it was written to the file.
	std::vector<CharacterRecord> expected(party, party + PLAYER_COUNT);
	// A pair is a player's index and the points dealt; several pairs for one player add up. With
	// {{3, 5}} and rested {5}, Aria drops from 23 to 18 and Hero-5's used counts become 0.
	for (const auto &hit : damage)
		expected[hit.first].hits_cur -= hit.second;
	for (int k : rested)
		for (SpellRow &row : expected[k].spells)
			row.used = 0;
	return std::string(reinterpret_cast<const char *>(expected.data()), sizeof(CharacterRecord) * PLAYER_COUNT);
}

TEST_F(LoggedSession, EachPlayersLinesWaitForTheirSaveAndEachSaveWritesOnlyItsOwn)
{
	CharacterRecord party[PLAYER_COUNT];
	craft_party(party);
	fresh_directory_with(party);
	start_at("2002-03-01 20:15:00");

	log_the_ambush_for_aria();
	// Left in the input without "Accept": the switch to player 5 below must neither lose this text
	// nor log it for the wrong player.
	type_log_line(run, "half typed for Aria");
	pick_item(run, log_choice_box, 5, 10);
	type_log_line(run, "Hero five keeps watch");
	pick_action(run, ACCEPT);
	pick_action(run, NEW_DAY);
	pick_item(run, log_choice_box, 3, 10);
	// Nothing is typed before this "Accept", so the line it logs can only be the text that came
	// back with Aria's log. The counter adds no second "Dam:" line, as the expected text shows.
	pick_action(run, ACCEPT);
	EXPECT_FALSE(file_exists(path("Aria.log")));
	EXPECT_FALSE(file_exists(path("Hero-5.log"))) << "nothing reaches a file but through its \"Save\"";

	click_box(run, log_save_button_box);
	const std::string aria = "Goblin ambush at the ford\nDam: 5 (Cur: 18)\nhalf typed for Aria\n";
	EXPECT_TRUE(wait_until([&] { return read_file(path("Aria.log")) == aria; }))
		<< "Aria's lines came back with the text left in the input; Aria.log holds:\n" << read_file(path("Aria.log"));
	// Hero-5 has two accepted lines by now, so a save that wrote out more than the open log would
	// create this file.
	EXPECT_FALSE(file_exists(path("Hero-5.log")));
	pick_item(run, log_choice_box, 5, 10);
	click_box(run, log_save_button_box);
	EXPECT_TRUE(wait_until([&] { return read_file(path("Hero-5.log")) == "Hero five keeps watch\nNew Day\n"; }))
		<< "Hero-5.log holds:\n" << read_file(path("Hero-5.log"));
	// Read again after the second save, which must not have touched Aria's file.
	EXPECT_EQ(read_file(path("Aria.log")), aria);

	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	std::string expected = party_after(party, {{3, 5}}, {5});
	EXPECT_TRUE(wait_until([&] { return read_file(path("test.pty")) == expected; }))
		<< "the party file holds the logged damage of Aria and the \"New Day\" of Hero-5, and nothing else";
	close_and_expect_clean_exit();
}

// A tmpfs of a few pages mounted for one test, whose files the test can fill
// up to the last byte; unmounted (lazily, should the program still be inside)
// and removed at the end.
struct SmallDisk {
	std::string path;
	bool mounted = false;

	SmallDisk()
	{
		// A writable array and not a string literal, because mkdtemp puts the name it chose in
		// place of the X's.
		char pattern[] = "/tmp/gorm-disk-XXXXXX";
		path = mkdtemp(pattern) ? pattern : "";
		// Mounting takes privileges a test may not have; then mounted stays false and the test
		// that uses the disk skips itself. With no folder made, the mount is not tried.
		mounted = !path.empty() && mount("tmpfs", path.c_str(), "tmpfs", 0, "size=256k") == 0;
	}
	~SmallDisk()
	{
		if (mounted)
			umount2(path.c_str(), MNT_DETACH);
		// Follows the unmounting, as rmdir fails on a mount point. It also runs when the mount
		// failed, since the folder was made all the same.
		if (!path.empty())
			rmdir(path.c_str());
	}
	// Fills the disk to its last byte.
	void fill() const
	{
		std::ofstream filler(path + "/filler", std::ios::binary);
		std::string block(4096, 'f');
		// The flush sends each block to the disk at once, so a full disk sets the stream's error
		// state and the next write ends the loop. The 256k hold at most 64 blocks of 4096 bytes,
		// fewer when other files take up room.
		while (filler.write(block.data(), (std::streamsize)block.size()))
			filler.flush();
	}
	// Frees the disk again.
	void make_room() const
	{
		// The space comes back at once because fill has closed its stream by the time it returns.
		unlink((path + "/filler").c_str());
	}
};

// How many pixels of a widget are drawn in the red of the unsaved mark.
int red_pixels(const ProgramRun &run, const Box &box)
{
	int red = 0;
	// A pixel holds red, green and blue in its low three bytes, from high to low. 0xcc2020 counts:
	// its red is at least 0xc0 and the others at most 0x60. A grey 0xc0c0c0 does not, because its
	// green and blue are too high.
	for (long pixel : window_area(run, box.x, box.y, box.w, box.h))
		red += (pixel >> 16 & 0xff) >= 0xc0 && (pixel >> 8 & 0xff) <= 0x60 && (pixel & 0xff) <= 0x60;
	return red;
}

// Waits until the program has written text to standard error.
void wait_for_error(const ProgramRun &run, const std::string &text)
{
	// The result is dropped on purpose: this only holds the step back until the save has failed.
	// The mark is red before such a save as well as after it, so its colour cannot tell that the
	// save was tried.
	wait_until([&] { return read_file(run.stderr_path).find(text) != std::string::npos; });
}

struct MarkStep {
	const char *what;
	// Takes the disk too, so that a step can fill it or free it again.
	std::function<void(const ProgramRun &, const SmallDisk &)> step;
	// Whether the button must show red after the step; false demands that the red is gone, not
	// merely that it is not looked at.
	bool quick_save_marked;
	bool save_marked;          // and the open log's entry in "Load:"
};

// The steps run on one program, each from the state the one before left, so they cannot be
// reordered or dropped singly. Between them they show that party, monsters and log are tracked
// apart, though party and monsters share the mark on "Qk Save".
TEST_F(LoggedSession, MarksShowOnTheWindowWhatIsNotSavedUntilASaveSucceeds)
{
	SmallDisk disk;
	if (!disk.mounted)
		GTEST_SKIP() << "cannot mount a small tmpfs here";
	// Started in the small disk and not in the fixture's directory, which is why start_at is not
	// used.
	run = start_program_at(display, disk.path, "2002-03-01 20:15:00");
	ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
	// The disk is empty, so there is no party file to load: player 2 has no name and the log goes
	// to Player-2.log.
	const MarkStep steps[] = {
		// what                              step                                                         Qk Save  Save
		{"start",                            [](const ProgramRun &, const SmallDisk &) {},                 false,   false},
		{"Accept of an armour class",        [](const ProgramRun &r, const SmallDisk &) { accept_armor_class(r, player_choice_box, 2, "17"); },
			true, false},
		{"Qk Save",                          [](const ProgramRun &r, const SmallDisk &) {
			click_main_tab(r, SYSTEM_PAGE); click_box(r, quick_save_button_box); },                       false,   false},
		{"a log line accepted",              [](const ProgramRun &r, const SmallDisk &) {
			click_main_tab(r, SESSION_LOGS_PAGE); pick_item(r, log_choice_box, 2, 10);
			type_log_line(r, "Orcs at the gate"); pick_action(r, ACCEPT); },                              false,   true},
		{"damage logged",                    [](const ProgramRun &r, const SmallDisk &) {
			// Damage changes the log and also the player's hit points, so it raises both marks.
			click_main_tab(r, SESSION_LOGS_PAGE); step_damage(r, 3); pick_action(r, ACCEPT); },          true,    true},
		{"the log saved",                    [](const ProgramRun &r, const SmallDisk &) {
			// Saving the log leaves the changed hit points unsaved, so "Qk Save" stays marked.
			click_main_tab(r, SESSION_LOGS_PAGE); click_box(r, log_save_button_box); },                  true,    false},
		{"Load ... of the party",            [](const ProgramRun &r, const SmallDisk &) {
			// Loading puts the file's records in place of the changed ones, which leaves nothing
			// of the party to save.
			click_main_tab(r, SYSTEM_PAGE); click_box(r, load_party_button_box); },                      false,   false},
		{"a monster edited",                 [](const ProgramRun &r, const SmallDisk &) { accept_armor_class(r, monster_choice_box, 1, "3"); },
			true, false},
		{"Load ... of the party again",      [](const ProgramRun &r, const SmallDisk &) {
			// The party is loaded afresh but the monster's edit remains, and it alone keeps the
			// mark.
			click_main_tab(r, SYSTEM_PAGE); click_box(r, load_party_button_box); },                      true,    false},
		{"Load ... of the monsters",         [](const ProgramRun &r, const SmallDisk &) {
			click_main_tab(r, SYSTEM_PAGE); click_box(r, load_monsters_button_box); },                   false,   false},
		{"a line, a full disk and Save",     [](const ProgramRun &r, const SmallDisk &d) {
			// The disk is filled before the save, and what was saved in Player-2.log earlier must
			// survive the failure, as the last check of the file shows.
			d.fill(); click_main_tab(r, SESSION_LOGS_PAGE); type_log_line(r, "Orcs in the hall");
			pick_action(r, ACCEPT); click_box(r, log_save_button_box);
			wait_for_error(r, "cannot save Player-2.log"); },                             false,   true},
		{"an edit, a full disk and Qk Save", [](const ProgramRun &r, const SmallDisk &) {
			// The disk is still full from the step before, and the log's line is still unsaved,
			// hence both marks.
			accept_armor_class(r, player_choice_box, 4, "12"); click_main_tab(r, SYSTEM_PAGE);
			click_box(r, quick_save_button_box); wait_for_error(r, "cannot save test.pty"); },
			true, true},
		{"room again: Save and Qk Save",     [](const ProgramRun &r, const SmallDisk &d) {
			// The room has to be made before the two saves, which then succeed and clear both
			// marks.
			d.make_room(); click_main_tab(r, SYSTEM_PAGE); click_box(r, quick_save_button_box); click_main_tab(r, SESSION_LOGS_PAGE);
			click_box(r, log_save_button_box); },                                                       false,   false},
	};
	int number = 0;
	for (const MarkStep &step : steps) {
		SCOPED_TRACE(step.what);
		step.step(run, disk);
		std::string shot = std::string(GORM_SCREENSHOT_DIR) + "/marks-" + std::to_string(number++) + "-";
		click_main_tab(run, SYSTEM_PAGE);
		// Compares "some red" with the wanted state, so it waits for a mark to appear as well as
		// to vanish, and allows for the time the program takes to redraw.
		EXPECT_TRUE(wait_until([&] { return (red_pixels(run, quick_save_button_box) > 0) == step.quick_save_marked; }))
			<< "\"Qk Save\" shows " << red_pixels(run, quick_save_button_box) << " red pixels";
		screenshot(run, shot + "system.png");
		click_main_tab(run, SESSION_LOGS_PAGE);
		EXPECT_TRUE(wait_until([&] { return (red_pixels(run, log_save_button_box) > 0) == step.save_marked; }))
			<< "\"Save\" shows " << red_pixels(run, log_save_button_box) << " red pixels";
		EXPECT_EQ(red_pixels(run, log_choice_box) > 0, step.save_marked) << "the open log's entry in \"Load:\"";
		screenshot(run, shot + "logs.png");
	}
	// The line whose first save failed is there once, after the older ones. Player 2 starts from 0
	// hit points without a party file, so 3 damage gives -3.
	EXPECT_EQ(read_file(disk.path + "/Player-2.log"), "Orcs at the gate\nDam: 3 (Cur: -3)\nOrcs in the hall\n");
	close_window(run);
	// Standard error is not expected to be empty here, since the failed saves have written to it.
	EXPECT_EQ(wait_for_exit(run), 0);
}


struct ClosingCase {
	const char *what;
	// What is done between the start and the closing of the window; it leaves the page it ends on
	// in front.
	std::function<void(const ProgramRun &)> session;
	const char *closing;   // standard error once the window is closed
};

TEST_F(LoggedSession, ClosingNamesOnStandardErrorEveryFileLeftUnsaved)
{
	CharacterRecord party[PLAYER_COUNT];
	craft_party(party);
	// The wanted texts are whole, so they also show what must not be named: an edited monster does
	// not bring in the party file, and a saved log is left out. Several files come in a fixed
	// order, the monster file before the logs.
	const ClosingCase cases[] = {
		// what                                   session                                          closing
		{"nothing changed",                       [](const ProgramRun &) {},                       ""},
		{"an armour class accepted",              [](const ProgramRun &r) { accept_armor_class(r, player_choice_box, 1, "15"); },
			"gorm: not saved: the party file test.pty\n"},
		{"a monster edited, a line for Aria",     [](const ProgramRun &r) {
			accept_armor_class(r, monster_choice_box, 0, "4"); click_main_tab(r, SESSION_LOGS_PAGE);
			pick_item(r, log_choice_box, 3, 10); type_log_line(r, "Aria rests"); pick_action(r, ACCEPT); },
			"gorm: not saved: the monster file test.mon\ngorm: not saved: Aria.log, the log of player 3 (Aria)\n"},
		{"two players' lines, the first saved",   [](const ProgramRun &r) {
			click_main_tab(r, SESSION_LOGS_PAGE);
			pick_item(r, log_choice_box, 3, 10); type_log_line(r, "Aria rests"); pick_action(r, ACCEPT);
			click_box(r, log_save_button_box);
			// "New Session" adds a line without typed text, and that is enough to leave Hero-5's
			// log unsaved.
			pick_item(r, log_choice_box, 5, 10); pick_action(r, NEW_SESSION); },
			"gorm: not saved: Hero-5.log, the log of player 5 (Hero-5)\n"},
		{"damage logged, the log saved",          [](const ProgramRun &r) {
			click_main_tab(r, SESSION_LOGS_PAGE); pick_item(r, log_choice_box, 0, 10);
			// The log with the damage is saved, but the changed hit points belong to the party
			// file, which is not.
			step_damage(r, 2); pick_action(r, ACCEPT); click_box(r, log_save_button_box); },
			"gorm: not saved: the party file test.pty\n"},
		{"everything saved",                      [](const ProgramRun &r) {
			click_main_tab(r, SESSION_LOGS_PAGE); pick_item(r, log_choice_box, 0, 10);
			step_damage(r, 2); pick_action(r, ACCEPT); click_box(r, log_save_button_box);
			click_main_tab(r, SYSTEM_PAGE); click_box(r, quick_save_button_box); },
			""},
	};
	int number = 0;
	for (const ClosingCase &c : cases) {
		SCOPED_TRACE(c.what);
		// A new folder for each case keeps logs and party files saved by one case from being
		// loaded by the next.
		fresh_directory_with(party);
	start_at("2002-03-01 20:15:00");
		c.session(run);
		screenshot(run, std::string(GORM_SCREENSHOT_DIR) + "/closing-" + std::to_string(number++) + ".png");
		close_window(run);
		EXPECT_EQ(wait_for_exit(run), 0);
		std::string closing = read_file(run.stderr_path);
		EXPECT_EQ(closing, c.closing);
		// Puts a break mark in place of the inner line ends so that a case fits one row of the
		// printed table; the last line end stays, as at + 1 then equals the size. It alters
		// closing, so it must follow the comparison above.
		for (size_t at = closing.find('\n'); at != std::string::npos && at + 1 < closing.size(); at = closing.find('\n', at))
			closing.replace(at, 1, " <br> ");
		// Cuts off the last line end. The empty text is handled apart, because size() - 1 would
		// wrap round to a huge number.
		printf("| %s | %s |\n", c.what, closing.empty() ? "(nothing)" : closing.substr(0, closing.size() - 1).c_str());
	}
}


// The size of a file, -1 when there is none.
off_t fs_size(const std::string &path)
{
	struct stat status;
	return stat(path.c_str(), &status) == 0 ? status.st_size : -1;
}

struct OddLog {
	const char *what;
	std::string file;     // the log's bytes, or
	// 0 means that file holds the log. Any other value makes the test stretch an empty log to this
	// size and expect the program to refuse it.
	off_t sparse_size;    // the size of a log of zero bytes
	const char *error;    // standard error once the log is picked
};

TEST_F(LoggedSession, OddLogsOnTheRealWindowKeepEveryByteAndTheProgramAnswers)
{
	CharacterRecord party[PLAYER_COUNT];
	craft_party(party);
	// The text with zero bytes is given its length, 16, because a string made from the bare
	// literal would stop at the first zero, after "be". The large log is 536870912 + 1 bytes, one
	// more than the limit.
	const OddLog cases[] = {
		// what                          file                                                       sparse  error
		{"a line of 300,000 bytes",      "first\n" + std::string(300000, 'x') + "\nlast\n",         0,      ""},
		{"zero bytes in lines",          std::string("be\0fore\n\0\nafter\n", 16),                  0,      ""},
		{"a log larger than 512 MiB",    "",                                                        (off_t(512) << 20) + 1,
			"gorm: cannot open Hero-4.log: larger than the 536870912 bytes (512 MiB) a log may hold\n"},
	};
	int number = 0;
	for (const OddLog &c : cases) {
		SCOPED_TRACE(c.what);
		fresh_directory_with(party);
		// For the large log this makes an empty file, which truncate below stretches without its
		// bytes taking up room on the disk.
		std::ofstream(path("Hero-4.log"), std::ios::binary).write(c.file.data(), (std::streamsize)c.file.size());
		if (c.sparse_size) {
			ASSERT_EQ(truncate(path("Hero-4.log").c_str(), c.sparse_size), 0);
		}
		start_at("2002-03-01 20:15:00");
		click_main_tab(run, SESSION_LOGS_PAGE);
		pick_item(run, log_choice_box, 4, 10);
		// A log that was refused gets no new line, but "Save" is still clicked below, to show that
		// it does not write an empty log over the file.
		if (!c.sparse_size) {
			type_log_line(run, "the end");
			pick_action(run, ACCEPT);
		}
		click_box(run, log_save_button_box);
		if (!c.sparse_size) {
			EXPECT_TRUE(wait_until([&] { return read_file(path("Hero-4.log")) == c.file + "the end\n"; }))
				<< "saved byte for byte, with the line added";
		}
		// Switching pages and back makes the window handle events and draw the log anew, so a
		// program stuck on the odd log would be noticed here.
		click_main_tab(run, SYSTEM_PAGE);
		click_main_tab(run, SESSION_LOGS_PAGE);
		EXPECT_TRUE(screenshot(run, std::string(GORM_SCREENSHOT_DIR) + "/odd-log-" + std::to_string(number++) + ".png"))
			<< "the window answers";
		close_window(run);
		EXPECT_EQ(wait_for_exit(run), 0) << "the program ran to its end";
		// Read after the exit, so it covers the closing as well: apart from the refusal nothing
		// may be reported, not even an unsaved file.
		EXPECT_EQ(read_file(run.stderr_path), c.error);
		if (c.sparse_size) {
			EXPECT_EQ(fs_size(path("Hero-4.log")), c.sparse_size) << "no save shortened the log";
		}
	}
}


// The pixels other than the white of the log browser in one line band of its
// view, counted from the bottom (0 the last band): how wide they spread, -1 when
// there are none.
int text_width_of_band(const std::vector<long> &view, int view_width, int view_height, int line_height, int band)
{
	// The starting values lie outside the view on either side, so the first coloured pixel sets
	// both, and right still at -1 means the band is empty.
	int left = view_width, right = -1;
	// With a view 135 high and lines of 11, band 0 is the rows 124 to 134 and band 1 the rows 113
	// to 123. The view must hold its pixels row by row, and the band must lie within it.
	for (int y = view_height - (band + 1) * line_height; y < view_height - band * line_height; y++)
		for (int x = 0; x < view_width; x++) {
			long pixel = view[(size_t)y * view_width + x];
			if (pixel != 0xffffff) {
				left = std::min(left, x);
				right = std::max(right, x);
			}
		}
	// Both ends belong to the ink, hence the 1: ink from x 2 to x 41 is 40 wide.
	return right < 0 ? -1 : right - left + 1;
}

// The width of the ink of a text in the browser's font, as the program's display draws it.
int drawn_width(const std::string &text)
{
	// Must be the font and size the browser draws with, or the widths would not match the pixels
	// counted in the window.
	fl_font(FL_HELVETICA, 8);
	int dx, dy, w, h;
	// Gives the box around the ink, not the distance to the next character as fl_width does, so it
	// can be held against the pixels found by text_width_of_band.
	fl_text_extents(text.c_str(), dx, dy, w, h);
	return w;
}

TEST_F(LoggedSession, AfterEachActionOnALongLogItsLastLineShowsAtTheBottomOfTheView)
{
	CharacterRecord party[PLAYER_COUNT];
	craft_party(party);
	fresh_directory_with(party);
	std::vector<std::string> lines;
	std::string file;
	for (int k = 1; k <= 40; k++) {
		lines.push_back("log " + std::string((size_t)(k % 20 + 1), '#'));
		file += lines.back() + "\n";
	}
	std::ofstream(path("Hero-4.log"), std::ios::binary) << file;
	start_at("2002-03-01 20:15:00");
	click_main_tab(run, SESSION_LOGS_PAGE);
	fl_font(FL_HELVETICA, 8);
	// fl_height() answers for the font set last, so it must follow the fl_font above.
	const int line_height = fl_height();
	const int frame = 2, scrollbar = 16;
	const int view_x = log_browser_box.x + frame, view_y = log_browser_box.y + frame;
	// Leaves out the frame and the scrollbar, whose pixels would count as text. A browser of 315
	// by 139 leaves a view of 295 by 135.
	const int view_w = log_browser_box.w - 2 * frame - scrollbar, view_h = log_browser_box.h - 2 * frame;
	// The third line from the bottom, so that "Update Line" changes neither of the two lines whose
	// widths are checked.
	const int clicked_band = 2;
	struct Step {
		const char *what;
		std::function<void()> step;
		// The lines the step must append to the log; empty for a step that adds none.
		std::vector<std::string> added;
	};
	// Each step goes on from the one before. Player 4 has 24 hit points, so 2 damage gives "Cur:
	// 22". The click aims at the middle of its band: with lines of 11 in a view of 135 it is row
	// 108, within the rows 102 to 112.
	const Step steps[] = {
		{"the log opened",      [&] { pick_item(run, log_choice_box, 4, 10); },                             {}},
		{"Accept",              [&] { type_log_line(run, "a typed line"); pick_action(run, ACCEPT); },      {"a typed line"}},
		{"damage",              [&] { step_damage(run, 2); pick_action(run, ACCEPT); },                     {"Dam: 2 (Cur: 22)"}},
		{"New Day",             [&] { pick_action(run, NEW_DAY); },                                         {"New Day"}},
		{"New Session",         [&] { pick_action(run, NEW_SESSION); },                                     {"New Session @ 01/03/2002 20:15"}},
		{"a click on a line",   [&] { click(run, view_x + 20, view_y + view_h - clicked_band * line_height - line_height / 2); },
			{}},
		{"Update Line",         [&] { click(run, log_line_input_box.x + 60, log_line_input_box.y + 10); key(run, "End");
			// "End" has moved the cursor behind the clicked line's text, so " fixed" is appended
			// to it.
			type_text(run, " fixed"); pick_action(run, UPDATE_LINE); },                                     {}},
	};
	int number = 0;
	for (const Step &step : steps) {
		SCOPED_TRACE(step.what);
		step.step();
		// lines follows what the log should hold, and must be brought up to date before the widths
		// of its last two lines are taken.
		lines.insert(lines.end(), step.added.begin(), step.added.end());
		int last = drawn_width(lines[lines.size() - 1]), before_last = drawn_width(lines[lines.size() - 2]);
		std::vector<long> view;
		// Takes a new picture at each try and keeps the last one for the message. An empty picture
		// counts as not yet there, before it is indexed, and 2 pixels of difference are allowed
		// for.
		EXPECT_TRUE(wait_until([&] {
			view = window_area(run, view_x, view_y, view_w, view_h);
			return !view.empty() && std::abs(text_width_of_band(view, view_w, view_h, line_height, 0) - last) <= 2
				&& std::abs(text_width_of_band(view, view_w, view_h, line_height, 1) - before_last) <= 2;
		})) << "the last line, " << last << " pixels wide, shows in the view's last band: "
			<< text_width_of_band(view, view_w, view_h, line_height, 0) << " wide there, and the line before it, "
			<< before_last << " wide, above it: " << text_width_of_band(view, view_w, view_h, line_height, 1);
		screenshot(run, std::string(GORM_SCREENSHOT_DIR) + "/last-line-" + std::to_string(number++) + ".png");
	}
	click_box(run, log_save_button_box);
	// Of the 44 lines by now, this is index 41, "Dam: 2 (Cur: 22)". The saved file thus proves
	// which line the click had chosen, which the widths alone do not.
	lines[lines.size() - 1 - clicked_band] += " fixed";
	std::string saved;
	for (const std::string &line : lines)
		saved += line + "\n";
	EXPECT_TRUE(wait_until([&] { return read_file(path("Hero-4.log")) == saved; }))
		<< "the clicked line was the one in the band clicked; Hero-4.log holds:\n" << read_file(path("Hero-4.log"));
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
	EXPECT_EQ(read_file(run.stderr_path), "gorm: not saved: the party file test.pty\n") << "the damage is not saved yet";
}


// The numbers of the last trace line that begins with tag, and how many such lines there are.
std::vector<int> last_traced(const ProgramRun &run, const std::string &tag, size_t &count)
{
	// Reads the whole output anew at each call, so a caller can poll it and see the count grow.
	std::istringstream lines(read_file(run.stdout_path));
	std::string last;
	count = 0;
	for (std::string line; std::getline(lines, line);)
		if (line.rfind(tag, 0) == 0) {
			last = line;
			count++;
		}
	// When no line matched, last is empty and the smaller of the two lengths is 0; cutting at the
	// tag's length would throw.
	std::istringstream words(last.substr(std::min(last.size(), tag.size())));
	std::vector<int> numbers;
	// Stops at the first word that is no number. "eORD: 4 0 7" gives 4, 0 and 7.
	for (int number; words >> number;)
		numbers.push_back(number);
	return numbers;
}

// Deals damage to a player on the "Actions" page, as a fight does (the trace on):
// its line in the turn order picked with the keyboard, the points typed into
// "Dam:" and Enter. The log line the page adds for it.
std::string damage_on_actions_page(const ProgramRun &run, int record, int points)
{
	click_main_tab(run, ACTIONS_PAGE);
	size_t orders = 0, damages = 0;
	std::vector<int> order = last_traced(run, "eORD:", orders);
	// An order already traced is used as it stands, so later calls in the same run do not roll
	// again.
	if (orders == 0) {
		click_box(run, roll_button_box);
		wait_until([&] { return !(order = last_traced(run, "eORD:", orders)).empty(); });
	}
	// Counts the damage lines before the blow, so that the wait below can tell a new line from an
	// older one, even one with the same numbers.
	last_traced(run, "eDAM:", damages);
	// Chooses the first line of the browser; each "Down" then goes one line further. For an order
	// of 7, 3, 5 and record 5 it is pressed twice. The record must be in the order, or the loop
	// runs to its end.
	click(run, combatant_browser_box.x + 150, combatant_browser_box.y + 7);
	for (size_t line = 0; line < order.size() && order[line] != record; line++)
		key(run, "Down");
	click(run, encounter_damage_box.x + 20, encounter_damage_box.y + 10);
	type_text(run, std::to_string(points));
	key(run, "Return");
	std::vector<int> damage;
	size_t now = 0;
	EXPECT_TRUE(wait_until([&] { damage = last_traced(run, "eDAM:", now); return now > damages; }));
	EXPECT_EQ(damage.size(), 3u);
	// The third number is taken as the hit points left. They are read from the trace and not
	// worked out here, so the caller need not follow a player's earlier damage; the check of the
	// size guards the index.
	return damage.size() == 3 ? "Dam: " + std::to_string(points) + " (Cur: " + std::to_string(damage[2]) + ")" : "";
}

// Gives player k a new name on the "Edit" page and "Accept"s it.
void rename_on_edit_page(const ProgramRun &run, int k, const std::string &name)
{
	click_main_tab(run, EDIT_PAGE);
	pick_item(run, player_choice_box, k, 10);
	retype(run, name_input_box, name);
	click_box(run, accept_button_box);
}

// Two players whose entries come to lead to Aria.log: A (player 3) and B (player 5).
struct OneFileCase {
	const char *what;
	const char *b_name;                                  // player 5's name in the party file
	// Brings both entries onto Aria.log; it runs after the trace is switched on and before the
	// first step.
	std::function<void(const ProgramRun &)> make;        // on the running program
	const char *first_lines;                             // what make put in Aria.log's log
};

enum OneFileStep { A_TYPES, B_TYPES, A_DAMAGE, B_DAMAGE, A_SAVES, B_SAVES };

TEST_F(LoggedSession, TwoEntriesOnOneFileSavedInEveryOrderLeaveEveryLineInItOnce)
{
	// In the second case the line is logged while player 3 is still Aria. That player then gives
	// up the name before player 5 takes it, so the old lines and the new owner of the name meet on
	// one file.
	const OneFileCase cases[] = {
		// what                          player 5   make A and B lead to Aria.log                                first lines
		{"two players of one name",      "Aria",    [](const ProgramRun &) {},                                   ""},
		{"a rename onto an old name",    "Hero-5",  [](const ProgramRun &r) {
			click_main_tab(r, SESSION_LOGS_PAGE); pick_item(r, log_choice_box, 3, 10);
			type_log_line(r, "typed for Aria"); pick_action(r, ACCEPT);
			rename_on_edit_page(r, 3, "Bran"); rename_on_edit_page(r, 5, "Aria"); },                        "typed for Aria\n"},
	};
	// The first order saves through A, adds a line through B and saves again, so the second save
	// must add to the first without repeating it. The second order saves through both with nothing
	// in between, so the later save must change nothing.
	const std::vector<OneFileStep> orders[] = {
		{A_TYPES, B_DAMAGE, B_TYPES, A_DAMAGE, A_SAVES, B_TYPES, B_SAVES},
		{B_TYPES, A_DAMAGE, A_TYPES, B_DAMAGE, B_SAVES, A_SAVES},
	};
	for (const OneFileCase &c : cases)
		for (const std::vector<OneFileStep> &order : orders) {
			// order is a reference into orders, which is what makes the subtraction give its
			// index.
			SCOPED_TRACE(std::string(c.what) + ", order " + std::to_string(&order - orders));
			CharacterRecord party[PLAYER_COUNT];
			craft_party(party);
			// Has to precede the writing of the party file, from which the program takes the
			// names.
			strcpy(party[5].name, c.b_name);
			fresh_directory_with(party);
			start_at("2002-03-01 20:15:00");
			click_main_tab(run, SYSTEM_PAGE);
			// Switches on the trace that damage_on_actions_page reads; without it no order and no
			// damage would be found.
			click_box(run, debug_button_box);
			c.make(run);
			// Grows in the order of the steps, whichever player they go through, as the shared
			// file must hold the lines in that order.
			std::string expected = c.first_lines;
			int number = 0;
			for (OneFileStep step : order) {
				int player = step == A_TYPES || step == A_DAMAGE || step == A_SAVES ? 3 : 5;
				if (step == A_DAMAGE || step == B_DAMAGE) {
					expected += damage_on_actions_page(run, player, ++number) + "\n";
					continue;
				}
				click_main_tab(run, SESSION_LOGS_PAGE);
				// Picks the entry anew for each step, so the line or the save goes through that
				// player even though both share the file.
				pick_item(run, log_choice_box, player, 10);
				if (step == A_TYPES || step == B_TYPES) {
					std::string line = "line " + std::to_string(++number) + " through player " + std::to_string(player);
					type_log_line(run, line);
					pick_action(run, ACCEPT);
					expected += line + "\n";
					continue;
				}
				click_box(run, log_save_button_box);
				// Checked at each save against everything added so far, so lines of the other
				// player not yet saved through their own entry must be in the file too.
				EXPECT_TRUE(wait_until([&] { return read_file(path("Aria.log")) == expected; }))
					<< "every line, once; Aria.log holds:\n" << read_file(path("Aria.log")) << "instead of:\n" << expected;
			}
			screenshot(run, std::string(GORM_SCREENSHOT_DIR) + "/one-file-" + std::to_string(&c - cases) + "-"
				+ std::to_string(&order - orders) + ".png");
			close_window(run);
			// Standard error is left unchecked, because the damage dealt is not brought into the
			// party file by a "Qk Save" before closing.
			EXPECT_EQ(wait_for_exit(run), 0);
		}
}

}
