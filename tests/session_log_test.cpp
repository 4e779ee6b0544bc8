// The "Session Logs" page on the real widgets: opening a player's log, the four
// actions, the damage and "New Day" reaching the roster and the sheet, and the
// log file read and saved byte for byte.
#include <gtest/gtest.h>

#include "app/app.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "log/clock.h"
#include "log/log_lines.h"
#include "log/log_loading.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "log/unsaved_work.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/faults.h"
#include "support/files.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/fl_draw.H>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The values are the positions of the entries in action_choice, because pick_action hands them
// straight to value(). The order here and the order of that menu must stay the same: with NEW_DAY
// = 2, the third entry has to be "New Day".
enum Action { ACCEPT = 0, UPDATE_LINE = 1, NEW_DAY = 2, NEW_SESSION = 3 };

// 1 March 2002, 20:15:42 UTC.
const time_t MARCH_FIRST_2002_20_15 = 1015013742;

// Lines are counted from 1, as the toolkit's browser counts them. The text comes from log_line()
// and not from log_browser->text(), because the browser holds at most SHOWN_LINE_BYTES of a line
// and its text ends at a zero byte, while log_line() gives back the whole line.
std::vector<std::string> browser_lines()
{
	std::vector<std::string> lines;
	for (int i = 1; i <= log_browser->size(); i++)
		lines.push_back(log_line(i));
	return lines;
}

// Picks entry k of "Load:" as the user does: the choice's value, then its callback.
void open_log(int k)
{
	// Setting the value from code runs no callback, so the callback has to be called as well.
	// Because it is called directly, opening the entry that is already picked runs the page's code
	// again, and several tests use this to have a saved log read from its file once more.
	log_choice->value(k);
	log_choice->do_callback();
}

// Picks an entry of "Action:".
void pick_action(Action action)
{
	action_choice->value(action);
	action_choice->do_callback();
}

// Clicks line n of the log (0: a click that leaves no line current).
void click_line(int n)
{
	// deselect() leaves the browser's value at 0, which is what the page's callback then sees; the
	// trace test shows it as "llE: 0".
	if (n > 0)
		log_browser->select(n);
	else
		log_browser->deselect();
	log_browser->do_callback();
}

// The callback is called directly, so it runs even while the button is inactive. The tests of a
// closed or refused log depend on this: they show that the save code itself writes nothing then,
// and not only that the button is grey.
void press_save()
{
	log_save_button->do_callback();
}

// Gives a player a name and shows it in the name menus.
void rename_player(int k, const std::string &bytes)
{
	// The whole field is cleared first so that a shorter name leaves no tail of the longer one
	// before it. The copy has no bound of its own: bytes must not be longer than the field. A name
	// exactly as long as the field is allowed and leaves no zero at its end.
	memset(roster[k].name, 0, sizeof roster[k].name);
	memcpy(roster[k].name, bytes.data(), bytes.size());
	refresh_name_choices();
}

// The length is given, so zero bytes inside the records do not end the string. Two images are
// equal only if no byte of any record changed, which lets a test state "nothing was touched"
// without naming fields.
std::string roster_image()
{
	return std::string(reinterpret_cast<const char *>(roster), sizeof roster);
}

// The tests of this fixture share one program, built once, whose roster, widgets and clock are
// globals. Each test therefore starts from an empty directory and a reset program, and puts back
// the globals it might have left changed.
class SessionLog : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The stamp of a new session is written in local time, so the expected "01/03/2002 20:15"
		// holds only with the zone fixed: 1015013742 is 72942 seconds after midnight UTC, which is
		// 20:15:42. tzset() makes the C library take up the new TZ.
		setenv("TZ", "UTC", 1);
		tzset();
		build_program_once();
		empty_directory(program_directory());
		reset_program();
		fixed_now = MARCH_FIRST_2002_20_15;
		clock_source = fixed_clock;
	}

	// This runs also after an ASSERT has ended a test early, so a test that stops halfway cannot
	// hand its fixed clock or its debug flag to the next one.
	void TearDown() override
	{
		clock_source = time;
		debug_flag = 0;
		empty_directory(program_directory());
	}
};

TEST_F(SessionLog, PickingAPlayerOpensTheirLogInPlaceOfTheShownLines)
{
	write_file("Player-3.log", "first\nsecond\n");
	open_log(1);
	log_line_input->value("not saved");
	pick_action(ACCEPT);
	ASSERT_EQ(browser_lines(), std::vector<std::string>{"not saved"});

	// Player 1's line is still unsaved here. The switch has to show the two lines of player 3's
	// file alone, with nothing of player 1 mixed in.
	open_log(3);
	EXPECT_STREQ(log_file_name, "Player-3.log");
	EXPECT_EQ(log_character, 3);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"first", "second"}));
	EXPECT_TRUE(log_save_button->active());
	EXPECT_TRUE(action_choice->active());

	open_log(8);
	EXPECT_STREQ(log_file_name, "Player-8.log");
	EXPECT_EQ(log_character, 8);
	EXPECT_EQ(log_browser->size(), 0) << "a player without a log file yet shows an empty log";

	// A directory under the log's name exists but cannot be read as a log, unlike the missing file
	// of player 8. A missing file gives an empty log that is bound to its player; this one must
	// leave no player bound. Player 3 is opened first so that there are lines on the page that
	// have to go.
	ASSERT_EQ(0, mkdir("Player-9.log", 0755));
	open_log(3);
	open_log(9);
	EXPECT_EQ(log_browser->size(), 0) << "a log that cannot be read is not opened";
	EXPECT_EQ(log_character, -1);
	EXPECT_FALSE(log_save_button->active()) << "no \"Save\" can replace what it holds";
}

TEST_F(SessionLog, ANameThatFillsItsWholeFieldNamesItsFileWhole)
{
	// Twenty letters fill the field, so no zero follows the name. Code that took the name as a C
	// string would read on into the next field of the record and build a different file name.
	rename_player(7, "ABCDEFGHIJKLMNOPQRST");
	write_file("ABCDEFGHIJKLMNOPQRST.log", "long name\n");
	open_log(7);
	EXPECT_STREQ(log_file_name, "ABCDEFGHIJKLMNOPQRST.log");
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"long name"});
}

TEST_F(SessionLog, RenamingTheOpenLogsPlayerKeepsSavingToTheOldFile)
{
	// The file name is settled when the log is opened. The rename changes the roster and the menus
	// but not log_file_name, so the line typed before it must still go to Player-3.log, and no
	// file of the new name may appear.
	open_log(3);
	log_line_input->value("before the rename");
	pick_action(ACCEPT);
	rename_player(3, "Newname");
	press_save();
	EXPECT_STREQ(log_file_name, "Player-3.log");
	EXPECT_EQ(read_file("Player-3.log"), "before the rename\n");
	EXPECT_FALSE(fs::exists("Newname.log"));
}

// One "Accept" for a player with hits_before hits: what was typed, the damage on the counter, the
// hits expected afterwards and the lines expected below the one already in the log. The damage is
// a double because the counter can hold fractions, while the hits are whole numbers.
struct DamageCase {
	const char *what;
	int32_t hits_before;
	const char *typed;
	double damage;
	int32_t hits_after;
	std::vector<std::string> added;
};

// The fraction rows pin down two different roundings. With 10 hits and damage 2.7 the hits fall by
// the truncated 2, to 8, while the line says the rounded 3: "Dam: 3 (Cur: 8)". Damage 0.4 takes
// nothing off, yet it is not zero, so "Dam: 0 (Cur: 10)" is still added; only a damage of exactly
// 0 adds no line.
const DamageCase damage_cases[] = {
	// what                            before  typed            damage  after  lines added
	{"damage with a typed line first",  10,    "Goblin ambush",  4,      6,    {"Goblin ambush", "Dam: 4 (Cur: 6)"}},
	{"negative damage heals",            6,    "",              -3,      9,    {"Dam: -3 (Cur: 9)"}},
	{"healing has no upper limit",      30,    "",              -5,     35,    {"Dam: -5 (Cur: 35)"}},
	{"no damage, a typed line",         10,    "Rest",           0,     10,    {"Rest"}},
	{"no damage, nothing typed",        10,    "",               0,     10,    {}},
	{"fraction dropped toward zero",    10,    "",               2.7,    8,    {"Dam: 3 (Cur: 8)"}},
	{"negative fraction toward zero",   10,    "",              -2.7,   12,    {"Dam: -3 (Cur: 12)"}},
	{"less than one point",             10,    "",               0.4,   10,    {"Dam: 0 (Cur: 10)"}},
	{"crossing zero",                    9,    "",              12,     -3,    {"Dam: 12 (Cur: -3)"}},
	{"back across zero",                -3,    "",              -5,      2,    {"Dam: -5 (Cur: 2)"}},
};

TEST_F(SessionLog, AcceptAddsTheTypedLineAndTheDamageAndChangesOnlyTheLogsPlayer)
{
	for (const DamageCase &damage : damage_cases) {
		SCOPED_TRACE(damage.what);
		reset_program();
		// Every record gets a different number of hits, so damage that went to the wrong record
		// would show in the comparison below. The maximum of 30 is there for the healing row,
		// whose result of 35 passes it.
		for (int k = 0; k < ROSTER_SIZE; k++) {
			roster[k].hits_max = 30;
			roster[k].hits_cur = 100 + k;
		}
		roster[2].hits_cur = damage.hits_before;
		write_file("Player-2.log", "earlier line\n");
		open_log(2);
		log_line_input->value(damage.typed);
		damage_counter->value(damage.damage);
		// The expected roster is a copy taken just before the action, with the one allowed change
		// made by hand. Comparing all the bytes then catches a write to any other field or record,
		// not just to the fields someone thought of.
		CharacterRecord expected[ROSTER_SIZE];
		memcpy(expected, roster, sizeof roster);
		expected[2].hits_cur = damage.hits_after;

		pick_action(ACCEPT);
		std::vector<std::string> lines{"earlier line"};
		lines.insert(lines.end(), damage.added.begin(), damage.added.end());
		EXPECT_EQ(browser_lines(), lines);
		EXPECT_EQ(roster[2].hits_cur, damage.hits_after);
		EXPECT_EQ(memcmp(expected, roster, sizeof roster), 0) << "only hits_cur of the log's player changes";
		EXPECT_STREQ(log_line_input->value(), "");
		EXPECT_EQ(damage_counter->value(), 0);

		// The first "Accept" emptied the line and set the counter back to 0, so a second one finds
		// nothing to add. Without that, a double click would take the damage off twice.
		pick_action(ACCEPT);
		EXPECT_EQ(browser_lines(), lines) << "a second Accept right away adds nothing";
		EXPECT_EQ(roster[2].hits_cur, damage.hits_after);
	}
}

// "New Day" may set the used counts to 0 and touch nothing else, so the test fills the roster with
// noise and compares the whole of it. The typed line also has to survive, since only "Accept" and
// "Update Line" use it up.
TEST_F(SessionLog, NewDayResetsOnlyTheUsedCountsOfTheLogsPlayer)
{
	unsigned char *bytes = reinterpret_cast<unsigned char *>(roster);
	// Since 37 is odd, any 256 bytes in a row get 256 different values: the first are 11, 48 and
	// 85. Few bytes are 0 beforehand, so a reset that went too far would show. The names are then
	// written over the noise, because a log can be opened only under a name that gives a file
	// name.
	for (size_t i = 0; i < sizeof roster; i++)
		bytes[i] = (unsigned char)(i * 37 + 11);
	for (int k = 0; k < PLAYER_COUNT; k++)
		snprintf(roster[k].name, sizeof roster[k].name, "Hero-%d", k);
	refresh_name_choices();
	open_log(4);
	log_line_input->value("typed, not accepted");
	CharacterRecord expected[ROSTER_SIZE];
	memcpy(expected, roster, sizeof roster);
	for (SpellRow &row : expected[4].spells)
		row.used = 0;

	pick_action(NEW_DAY);
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"New Day"});
	for (int r = 0; r < SPELL_ROWS; r++)
		EXPECT_EQ(roster[4].spells[r].used, 0) << "row " << r;
	EXPECT_EQ(memcmp(expected, roster, sizeof roster), 0) << "got and every other record stay as they were";
	EXPECT_STREQ(log_line_input->value(), "typed, not accepted");
}

// The stamp is "New Session @ ", the date, a space and the time. No record may change, which the
// image of the roster taken before the action proves.
TEST_F(SessionLog, NewSessionStampsTheDateAndTimeAndLeavesTheRosterAlone)
{
	open_log(0);
	std::string before = roster_image();
	pick_action(NEW_SESSION);
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"New Session @ 01/03/2002 20:15"});
	EXPECT_EQ(roster_image(), before);

	// With a clock that fails, the stamp is built from the texts the last good reading left. Once
	// both texts are emptied, only the fixed parts remain, so the line ends in two spaces: the one
	// after "@" and the one between date and time.
	clock_source = broken_clock;
	pick_action(NEW_SESSION);
	time_text[0] = date_text[0] = '\0';
	pick_action(NEW_SESSION);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"New Session @ 01/03/2002 20:15",
		"New Session @ 01/03/2002 20:15", "New Session @  "}))
		<< "a clock that cannot be read leaves the texts of the last reading, empty before the first";
}

// "Update Line" writes the input over the current line and then empties the input. With no current
// line it changes nothing in the log but still empties the input, so the typed text is dropped.
TEST_F(SessionLog, AClickedLineIsCorrectedWithUpdateLine)
{
	write_file("Player-1.log", "one\ntwo\nthree\n");
	open_log(1);
	log_line_input->value("typed before any click");
	pick_action(UPDATE_LINE);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"one", "two", "three"})) << "no current line: no line changes";
	EXPECT_STREQ(log_line_input->value(), "");

	click_line(2);
	EXPECT_STREQ(log_line_input->value(), "two");
	log_line_input->value("two, corrected");
	pick_action(UPDATE_LINE);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"one", "two, corrected", "three"}));
	EXPECT_STREQ(log_line_input->value(), "");

	// The click copies "three" into the input because the update before it left the input empty.
	// Clearing the input afterwards must count as a correction to an empty line, not as "nothing
	// typed".
	click_line(3);
	log_line_input->value("");
	pick_action(UPDATE_LINE);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"one", "two, corrected", ""})) << "an emptied input empties the line";
}

TEST_F(SessionLog, PastedLinesBecomeLinesOfTheLogAsTheSavedFileReadsThem)
{
	write_file("Player-1.log", "one\ntwo\nthree\n");
	open_log(1);
	log_line_input->value("pasted\nin two");
	pick_action(ACCEPT);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"one", "two", "three", "pasted", "in two"}));
	click_line(2);
	log_line_input->value("two\nand a half\n");
	pick_action(UPDATE_LINE);
	std::vector<std::string> shown = {"one", "two", "and a half", "", "three", "pasted", "in two"};
	EXPECT_EQ(browser_lines(), shown);
	press_save();
	EXPECT_EQ(read_file("Player-1.log"), "one\ntwo\nand a half\n\nthree\npasted\nin two\n");
	// The log was saved, so leaving it and coming back reads the file again. The comparison is
	// therefore with what the file holds and not with lines kept in memory.
	open_log(2);
	open_log(1);
	EXPECT_EQ(browser_lines(), shown) << "the log reads back as it was shown";
}

// A click copies the line into the input only while the input is empty; otherwise looking at an
// old line would destroy a half-written one. Neither click changes the log itself.
TEST_F(SessionLog, AClickNeverOverwritesTypedText)
{
	write_file("Player-1.log", "one\ntwo\n");
	open_log(1);
	log_line_input->value("my own words");
	click_line(1);
	EXPECT_STREQ(log_line_input->value(), "my own words");
	log_line_input->value("");
	click_line(0);
	EXPECT_STREQ(log_line_input->value(), "") << "a click on no line copies nothing";
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(SessionLog, SaveCreatesTheFileWithExactlyTheBrowsersLines)
{
	// Player 5 has no file yet. Saving the empty log must still create one, of no bytes: a log
	// without lines has no newline either.
	open_log(5);
	press_save();
	EXPECT_TRUE(fs::exists("Player-5.log"));
	EXPECT_EQ(read_file("Player-5.log"), "") << "a log of no lines is an empty file";

	// The steps mix all four actions before one save. The hits go from 12 to 8 with damage 4, and
	// the correction is made last, to the first line, so the saved order has to be that of the
	// browser and not that of the edits.
	roster[5].hits_cur = 12;
	log_line_input->value("Goblin ambush");
	damage_counter->value(4);
	pick_action(ACCEPT);
	pick_action(NEW_SESSION);
	pick_action(NEW_DAY);
	click_line(1);
	log_line_input->value("Goblin ambush at the ford");
	pick_action(UPDATE_LINE);
	std::vector<std::string> shown = browser_lines();
	press_save();
	EXPECT_EQ(read_file("Player-5.log"),
		"Goblin ambush at the ford\nDam: 4 (Cur: 8)\nNew Session @ 01/03/2002 20:15\nNew Day\n");
	EXPECT_EQ(browser_lines(), shown) << "a save leaves the browser as it was";
	EXPECT_STREQ(log_file_name, "Player-5.log");
}

// A file's bytes, the lines they must show as, and the bytes a save without any edit must write.
// The texts are std::string so that control characters and bytes above 127 pass through unchanged.
struct RoundTrip {
	const char *what;
	std::string file;
	std::vector<std::string> lines;
	std::string saved;
};

std::string letters(char c, size_t n)
{
	return std::string(n, c);
}

// Only "\n" ends a line. A carriage return is part of the line, so "one\rtwo\rthree\r" is a single
// line. A newline at the end of the file starts no further line, and whether it was there has to
// be remembered: "a\nlast" and "a\nlast\n" show the same two lines but must be saved differently.
std::vector<RoundTrip> round_trips()
{
	// The lengths lie just below and at 1024, 2048 and 32768 or far beyond them, so reading
	// through a buffer of a fixed size would split or shorten at least one of these lines.
	std::vector<std::string> long_lines = {letters('a', 1022), letters('b', 1023), letters('c', 1024),
		letters('d', 2047), letters('e', 2048), letters('f', 32767), letters('g', 200000)};
	std::string long_file;
	for (const std::string &line : long_lines)
		long_file += line + "\n";
	return {
		// what                                 file                                  lines                                saved
		{"ordinary lines",                      "a\nb\nc\n",                          {"a", "b", "c"},                     "a\nb\nc\n"},
		{"lines long past the toolkit's cut",   long_file,                            long_lines,                          long_file},
		{"CR LF line ends stay as they are",    "one\r\ntwo\r\n",                     {"one\r", "two\r"},                  "one\r\ntwo\r\n"},
		{"empty lines and a lone CR",           "\n\nx\n\r\n\n",                      {"", "", "x", "\r", ""},             "\n\nx\n\r\n\n"},
		{"format codes and tabs are text",      "@C1red\n@@\n@.\n\tcol\tumn\n@l@b\n", {"@C1red", "@@", "@.", "\tcol\tumn", "@l@b"}, "@C1red\n@@\n@.\n\tcol\tumn\n@l@b\n"},
		{"high bytes and UTF-8",                "Orc\x80\xff\nDr\xc3\xa1gon\n",       {"Orc\x80\xff", "Dr\xc3\xa1gon"},    "Orc\x80\xff\nDr\xc3\xa1gon\n"},
		{"no newline after the last line",      "a\nlast",                            {"a", "last"},                       "a\nlast"},
		{"bare carriage returns as line ends",  "one\rtwo\rthree\r",                   {"one\rtwo\rthree\r"},               "one\rtwo\rthree\r"},
		{"CR LF, the last line unended",        "one\r\ntwo\r",                       {"one\r", "two\r"},                  "one\r\ntwo\r"},
		{"an unended last line of one byte",    "\n\nz",                              {"", "", "z"},                       "\n\nz"},
		{"an empty file",                       "",                                   {},                                  ""},
		{"only a newline",                      "\n",                                 {""},                                "\n"},
	};
}

TEST_F(SessionLog, OpeningAndSavingGivesBackTheSameBytes)
{
	// One player's log serves for every row. This works because the save in each round leaves
	// nothing unsaved, so the next open_log(6) takes the newly written file and not the lines of
	// the row before.
	for (const RoundTrip &trip : round_trips()) {
		SCOPED_TRACE(trip.what);
		write_file("Player-6.log", trip.file);
		open_log(6);
		std::vector<std::string> lines = browser_lines();
		EXPECT_EQ(lines.size(), trip.lines.size());
		// The check on the number of lines does not stop the test, so the loop is bounded by both
		// vectors. The lines are compared inside EXPECT_TRUE so that a failure prints two lengths
		// and not a line of 200000 bytes.
		for (size_t i = 0; i < lines.size() && i < trip.lines.size(); i++)
			EXPECT_TRUE(lines[i] == trip.lines[i]) << "line " << i + 1 << " of " << lines[i].size() << " bytes, "
				<< trip.lines[i].size() << " expected";
		press_save();
		std::string saved = read_file("Player-6.log");
		EXPECT_TRUE(saved == trip.saved) << saved.size() << " bytes saved, " << trip.saved.size() << " expected";
		open_log(6);
		EXPECT_TRUE(browser_lines() == trip.lines) << "opened again, the same lines";
	}
}

TEST_F(SessionLog, ASaveThatFailsLeavesTheOldFileWholeAndSaysWhy)
{
	open_log(1);
	log_line_input->value("line");
	pick_action(ACCEPT);
	// The directory is made after the log was opened as missing, so the failure comes at the save
	// and not at the opening. The file inside shows that the save neither empties nor replaces the
	// directory.
	ASSERT_EQ(0, mkdir("Player-1.log", 0755));
	write_file("Player-1.log/inside", "kept");
	testing::internal::CaptureStderr();
	press_save();
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_TRUE(fs::is_directory("Player-1.log"));
	EXPECT_EQ(read_file("Player-1.log/inside"), "kept");
	EXPECT_EQ(errors, "gorm: cannot save Player-1.log: it is a directory, not a regular file\n");
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"line"});

	// The log to be saved is 10010 bytes: 9 of the old line with its newline and 10001 of the new
	// one. Under a limit of 4096 bytes for a file the write fails partway, and the old 9 bytes
	// must still be there, so the new text cannot have been written over them in place.
	std::string old_log = "old line\n";
	write_file("Player-2.log", old_log);
	open_log(2);
	log_line_input->value(letters('x', 10000).c_str());
	pick_action(ACCEPT);
	errors = stderr_under_file_size_limit(4096, [&] { press_save(); });
	EXPECT_EQ(read_file("Player-2.log"), old_log);
	EXPECT_EQ(errors, std::string("gorm: cannot save Player-2.log: ") + strerror(EFBIG) + "\n");

	// A temporary file left by either of the two failed saves would be a fourth entry.
	std::map<std::string, std::string> left = directory_contents();
	EXPECT_EQ(left.size(), 3u) << "no temporary file is left behind";
}

// The decoy is the path that comes from simply adding ".log" to the name: ".." gives "...log" and
// "a/b" gives "a/b.log". It exists on disk, so a page that built its path that way would show or
// overwrite it.
struct UnusableName {
	const char *what;
	const char *name;
	const char *decoy;
};

const UnusableName unusable_names[] = {
	// what                      name        file that must stay unread and unwritten
	{"empty name",               "",         ".log"},
	{"hidden file",              ".hidden",  ".hidden.log"},
	{"parent directory",         "..",       "...log"},
	{"into a directory",         "a/b",      "a/b.log"},
	{"ending in a slash",        "x/",       "x/.log"},
};

// The page starts with an unsaved line of player 0 on it and then meets a name that can give no
// file. It has to be bound to nobody, and neither a save nor an action may have any effect until a
// usable entry is picked.
TEST_F(SessionLog, ANameThatCannotNameAFileClosesTheLogAndNoActionTouchesARecord)
{
	for (const UnusableName &bad : unusable_names) {
		SCOPED_TRACE(bad.what);
		empty_directory(program_directory());
		reset_program();
		// The parent path of a plain file name is empty, and an empty path is not one that can be
		// created, so "." stands in for it; creating a directory that exists does nothing. For
		// "a/b.log" this makes the directory "a".
		fs::create_directories(fs::path(bad.decoy).parent_path().empty() ? "." : fs::path(bad.decoy).parent_path());
		write_file(bad.decoy, "another player's secret\n");
		write_file("Player-0.log", "saved line\n");
		rename_player(5, bad.name);
		open_log(0);
		log_line_input->value("not saved yet");
		pick_action(ACCEPT);

		open_log(5);
		EXPECT_EQ(log_character, -1);
		EXPECT_STREQ(log_file_name, "");
		EXPECT_EQ(log_browser->size(), 0) << "the previous player's lines are not shown under this name";
		EXPECT_FALSE(log_save_button->active());
		EXPECT_FALSE(action_choice->active());

		std::map<std::string, std::string> files = directory_contents();
		std::string records = roster_image();
		press_save();
		// The actions are run with text and damage waiting, by a direct call that ignores the
		// inactive menu. The rule that nothing happens without a bound player must therefore be
		// kept by run_log_action() itself. The save is tried before and after, in case an action
		// has left lines to write.
		for (Action action : {ACCEPT, UPDATE_LINE, NEW_DAY, NEW_SESSION}) {
			log_line_input->value("typed");
			damage_counter->value(5);
			action_choice->value(action);
			run_log_action();
		}
		press_save();
		EXPECT_EQ(directory_contents(), files) << "no file is read into the log or written";
		EXPECT_EQ(roster_image(), records) << "no record changes";

		open_log(0);
		EXPECT_EQ(browser_lines(), (std::vector<std::string>{"saved line", "not saved yet"}))
			<< "the unsaved line waited in memory";
		EXPECT_TRUE(log_save_button->active());
		EXPECT_TRUE(action_choice->active());
	}
}

TEST_F(SessionLog, TheSheetFollowsDamageAndNewDayOfTheRecordItShows)
{
	roster[2].hits_max = 30;
	roster[2].hits_cur = 20;
	// Ten rows get 5 spells with 3 of them used; the rows after them stay empty. The later check
	// on got uses the same border, which shows that "New Day" and the sheet's "Accept" lose none
	// of the spells a player has.
	for (int r = 0; r < 10; r++) {
		roster[2].spells[r].level = (uint8_t)(r % 4);
		roster[2].spells[r].got = 5;
		roster[2].spells[r].used = 3;
	}
	roster[3].hits_cur = 7;
	// The sheet holds its own copy of the record in its inputs, and accept_character() writes that
	// copy back. Had the sheet kept showing 20 hits after 5 points of damage, accepting it would
	// undo the damage; so it has to follow the log to 15.
	show_character(2);
	open_log(2);
	damage_counter->value(5);
	pick_action(ACCEPT);
	EXPECT_STREQ(hits_cur_input->value(), "15");
	pick_action(NEW_DAY);
	for (int r = 0; r < SPELL_ROWS; r++)
		EXPECT_STREQ(spell_used_inputs[r]->value(), "0") << "row " << r;
	accept_character();
	EXPECT_EQ(roster[2].hits_cur, 15) << "Accept on the sheet keeps the logged damage";
	for (int r = 0; r < SPELL_ROWS; r++) {
		EXPECT_EQ(roster[2].spells[r].used, 0) << "row " << r;
		EXPECT_EQ(roster[2].spells[r].got, r < 10 ? 5 : 0) << "row " << r;
	}

	// The log is still player 2's while the sheet now shows player 3. The damage goes to record 2,
	// 15 - 4 = 11, and the 7 on the sheet must not move, or accepting it would give player 3 the
	// hits of player 2.
	show_character(3);
	damage_counter->value(4);
	pick_action(ACCEPT);
	EXPECT_STREQ(hits_cur_input->value(), "7") << "the sheet shows another record: it stays";
	accept_character();
	EXPECT_EQ(roster[2].hits_cur, 11);
	EXPECT_EQ(roster[3].hits_cur, 7);

	// Accepting the sheet has left it without a record. Damage and "New Day" must then leave its
	// inputs empty, since filling them would show the values of a record the sheet does not hold.
	damage_counter->value(1);
	pick_action(ACCEPT);
	pick_action(NEW_DAY);
	EXPECT_STREQ(hits_cur_input->value(), "") << "no record on the sheet: nothing is shown";
	EXPECT_STREQ(spell_used_inputs[0]->value(), "");
}

// The frame the browser draws: its own box, or a down box when it has none.
Fl_Boxtype browser_frame()
{
	// FL_NO_BOX is zero, so a browser without a box of its own takes the second branch. Both pixel
	// helpers use this frame for their insets, so that they agree on the width of a row of pixels.
	return log_browser->box() ? log_browser->box() : FL_DOWN_BOX;
}

// The colours of the log browser's inside as drawn now, 0xRRGGBB each. The
// browser is drawn into an image of its own, since other tests' windows on the
// same display may cover this one.
std::vector<unsigned> browser_pixels()
{
	// The browser has to be on the visible page and laid out before it is drawn, so the tab is
	// switched first and the toolkit gets to handle the change.
	main_tabs->value(session_logs_page);
	Fl::check();
	Fl_Boxtype frame = browser_frame();
	int dx = Fl::box_dx(frame), dy = Fl::box_dy(frame);
	int w = log_browser->w() - Fl::box_dw(frame), h = log_browser->h() - Fl::box_dh(frame);
	Fl_Image_Surface surface(log_browser->w(), log_browser->h());
	// From here on drawing goes into the image. The display has to be made current again before
	// returning, otherwise whatever the toolkit draws next would also end up there.
	surface.set_current();
	surface.draw(log_browser, 0, 0);
	Fl_RGB_Image *image = surface.image();
	Fl_Display_Device::display_device()->set_current();
	std::vector<unsigned> pixels;
	const unsigned char *rgb = (const unsigned char *)image->data()[0];
	// A line size of 0 means the rows are packed without padding, so a row is then width times
	// depth bytes. The pixel at (x, y) starts at y * line + x * depth; only its first three bytes
	// are read, whatever the depth.
	int depth = image->d(), line = image->ld() ? image->ld() : image->w() * depth;
	for (int y = dy; y < dy + h; y++)
		for (int x = dx; x < dx + w; x++) {
			const unsigned char *pixel = rgb + (size_t)y * line + (size_t)x * depth;
			pixels.push_back((unsigned)pixel[0] << 16 | (unsigned)pixel[1] << 8 | pixel[2]);
		}
	// The caller owns the image that the surface returns. The pixels have been copied out by now,
	// so it can go.
	delete image;
	return pixels;
}

// The pixels of the first line that are neither the browser's white nor the line's own background.
int text_pixels_of_first_line(const std::vector<unsigned> &pixels)
{
	// The vector is one row of the browser's inside after another, without the row length, so the
	// width has to be worked out exactly as browser_pixels() did. The font is set next because
	// fl_height() answers for the current font, and it must be that of the log's lines.
	int w = log_browser->w() - Fl::box_dw(browser_frame());
	fl_font(log_browser->textfont(), log_browser->textsize());
	// The line's own background is sampled at half its height, three pixels from the right edge,
	// where a short or empty line has no text. A current line is drawn on the selection colour, so
	// comparing with white alone would count its whole background as text. The vector must not be
	// empty.
	unsigned line_background = pixels[(size_t)(fl_height() / 2) * w + (size_t)w - 3];
	int count = 0;
	for (int y = 0; y < fl_height(); y++)
		for (int x = 0; x < w; x++) {
			unsigned pixel = pixels[(size_t)y * w + x];
			count += pixel != 0xffffff && pixel != line_background;
		}
	return count;
}

// In the toolkit's browser "@C1" would by default turn the line red, "@l" make it large and "@b"
// bold. The log must show such characters as they are, so the test looks for pure red pixels, of
// which there may be none, and for dark ones, which prove that the text was drawn at all.
TEST_F(SessionLog, LinesShowAsTypedWithoutFormatCodes)
{
	write_file("Player-0.log", "@C1@l@bRED IF READ AS CODES\n");
	open_log(0);
	std::vector<unsigned> pixels = browser_pixels();
	ASSERT_FALSE(pixels.empty());
	int red = 0, dark = 0;
	for (unsigned pixel : pixels) {
		red += pixel == 0xff0000;
		dark += (pixel >> 16) < 0x60 && ((pixel >> 8) & 0xff) < 0x60 && (pixel & 0xff) < 0x60;
	}
	EXPECT_EQ(red, 0) << "\"@C1\" is text, not a colour";
	EXPECT_GT(dark, 0) << "the line is drawn in the text colour";
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"@C1@l@bRED IF READ AS CODES"});

	// The long line is put in the log and then emptied by a correction. It is still the current
	// line when drawn, so the count has to work on a selected background.
	write_file("Player-1.log", "A LINE TO BE EMPTIED, LONG ENOUGH TO LEAVE TRACES\n");
	open_log(1);
	click_line(1);
	log_line_input->value("");
	pick_action(UPDATE_LINE);
	ASSERT_EQ(browser_lines(), std::vector<std::string>{""});
	pixels = browser_pixels();
	ASSERT_FALSE(pixels.empty());
	EXPECT_EQ(text_pixels_of_first_line(pixels), 0) << "an empty line draws nothing of what it held before";
}

// A named step and what it must write to standard output. The steps of a table run in order on the
// same program, so a step starts from what the ones before it left.
struct TracedStep {
	const char *what;
	std::function<void()> step;
	const char *trace;
};

TEST_F(SessionLog, TraceLinesWhileDebugIsOne)
{
	write_file("Player-1.log", "l1\nl2\n");
	// The rows build on each other. "Update Line" follows the click on no line, so it changes
	// nothing and only empties the input; "Accept" then has nothing to add but still writes its
	// trace. That is why the save lists just l1, l2 and the two lines of "New Day" and "New
	// Session". A save that fails traces the file name and none of the lines.
	const TracedStep steps[] = {
		// what                 step                                                  trace
		{"choose_log",          [] { open_log(1); },                                  ""},
		{"click on line 2",     [] { click_line(2); },                                "llE: 2\n"},
		{"click on no line",    [] { click_line(0); },                                "llE: 0\n"},
		{"Update Line",         [] { pick_action(UPDATE_LINE); },                     ""},
		{"Accept",              [] { pick_action(ACCEPT); },                          "DASA:\n"},
		{"New Day",             [] { pick_action(NEW_DAY); },                         "DAND:\n"},
		{"New Session",         [] { pick_action(NEW_SESSION); },                     "DANS:New Session @ 01/03/2002 20:15\n"},
		{"Save",                [] { press_save(); },
			"DASS: Player-1.log\nDASS: l1\nDASS: l2\nDASS: New Day\nDASS: New Session @ 01/03/2002 20:15\n"},
		{"Save that fails",     [] { fs::remove("Player-1.log"); fs::create_directory("Player-1.log"); press_save(); },
			"DASS: Player-1.log\n"},
	};
	// The value 2 is there to show that only the value 1 turns the trace on, not any value other
	// than 0.
	for (int flag : {1, 2, 0}) {
		for (const TracedStep &step : steps) {
			SCOPED_TRACE(std::string(step.what) + ", debug flag " + std::to_string(flag));
			// The flag is set for the step alone and cleared right after it. Standard error is
			// captured too, so that the message of the failing save stays out of the test's
			// output, but its text is not compared.
			debug_flag = flag;
			testing::internal::CaptureStdout();
			testing::internal::CaptureStderr();
			step.step();
			fflush(stdout);
			std::string written = testing::internal::GetCapturedStdout();
			testing::internal::GetCapturedStderr();
			debug_flag = 0;
			EXPECT_EQ(written, flag == 1 ? step.trace : "");
		}
		// The last step left a directory where the log file was, so it is removed with
		// remove_all() and the file is written anew for the next value of the flag.
		fs::remove_all("Player-1.log");
		write_file("Player-1.log", "l1\nl2\n");
	}
}

TEST_F(SessionLog, OnlyThePagesFourWidgetsCallBackAndAnUnpickedActionRunsNothing)
{
	// A widget still holding the toolkit's default callback has none of the page's own. Typing and
	// turning the counter must therefore do nothing by themselves; their values are read when an
	// action runs.
	EXPECT_EQ(log_line_input->callback(), Fl_Widget::default_callback);
	EXPECT_EQ(damage_counter->callback(), Fl_Widget::default_callback);
	for (Fl_Widget *widget : {(Fl_Widget *)log_browser, (Fl_Widget *)log_save_button, (Fl_Widget *)log_choice,
			(Fl_Widget *)action_choice})
		EXPECT_NE(widget->callback(), Fl_Widget::default_callback);
	open_log(0);
	log_line_input->value("waiting");
	// A value of -1 means no entry is picked. The callback still runs, and it must neither fall
	// into one of the four actions nor use up the typed text.
	action_choice->value(-1);
	action_choice->do_callback();
	EXPECT_EQ(log_browser->size(), 0);
	EXPECT_STREQ(log_line_input->value(), "waiting");
}

}

namespace {

// Types a line and picks "Accept".
void accept_line(const char *line)
{
	// This replaces whatever was in the input, and "Accept" then leaves it empty, so a later click
	// copies its line. The line ends at its first zero byte; a test that needs one inside sets the
	// input with a length.
	log_line_input->value(line);
	pick_action(ACCEPT);
}

// Each player's log keeps its lines, its current line and its half-typed text while another is
// shown. A save writes only the log on the page, and once saved a log is read from disk again when
// it is next picked, as the outside change at the end shows.
TEST_F(SessionLog, EachPlayersUnsavedLinesWaitWithTheirViewAndSaveWritesOnlyThem)
{
	write_file("Player-1.log", "old one\nold two\n");
	open_log(1);
	accept_line("first for one");
	click_line(2);
	log_line_input->value("half typed for one");
	open_log(2);
	EXPECT_EQ(browser_lines(), std::vector<std::string>{}) << "another player's log shows its own file";
	EXPECT_STREQ(log_line_input->value(), "") << "and its own typed text";
	accept_line("first for two");
	log_line_input->value("half typed for two");
	std::map<std::string, std::string> files = directory_contents();

	open_log(1);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"old one", "old two", "first for one"}));
	EXPECT_EQ(log_browser->value(), 2) << "the current line is as it was";
	EXPECT_STREQ(log_line_input->value(), "half typed for one");
	EXPECT_STREQ(log_file_name, "Player-1.log");
	EXPECT_EQ(directory_contents(), files) << "nothing reached a file without \"Save\"";

	press_save();
	EXPECT_EQ(read_file("Player-1.log"), "old one\nold two\nfirst for one\n");
	EXPECT_FALSE(fs::exists("Player-2.log"));
	open_log(2);
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"first for two"});
	EXPECT_STREQ(log_line_input->value(), "half typed for two");
	press_save();
	EXPECT_EQ(read_file("Player-2.log"), "first for two\n");
	EXPECT_EQ(read_file("Player-1.log"), "old one\nold two\nfirst for one\n");

	write_file("Player-1.log", "changed on disk\n");
	open_log(1);
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"changed on disk"}) << "a saved log is read again from its file";
}

TEST_F(SessionLog, APlayerPickedAgainIsScrolledAsItWas)
{
	// Sixty lines are more than the view holds, so the position at the end is above 0 and its half
	// and its third are different places.
	std::string many;
	for (int i = 1; i <= 60; i++)
		many += "line " + std::to_string(i) + "\n";
	write_file("Player-1.log", many);
	open_log(1);
	int at_the_end = log_browser->position();
	EXPECT_GT(at_the_end, 0) << "a log opened for the first time shows its last line";
	log_browser->position(at_the_end / 2);
	// The unsaved line keeps this log waiting in memory. Accepting it also scrolls to the end, so
	// the place to be remembered is set again afterwards, and to another value than before.
	accept_line("unsaved");
	log_browser->position(at_the_end / 3);
	open_log(2);
	open_log(1);
	EXPECT_EQ(log_browser->position(), at_the_end / 3);
	open_log(2);
	add_log_line(1, "added while away");
	open_log(1);
	EXPECT_EQ(log_line(log_browser->size()), "added while away");
	EXPECT_GT(log_browser->position(), at_the_end) << "a line added while away brings the end into view";
}

struct AddedLineCase {
	const char *what;
	const char *file;            // the player's log file, null for none
	bool opened_before;          // the log was opened (and left, saved) before the line came
	std::vector<std::string> shown;
};

// The rows differ in what the program knows of the log when the line arrives: nothing yet, with or
// without a file on disk, or a log that was opened and left. In each case the file's own lines
// must come first and the added one last.
const AddedLineCase added_line_cases[] = {
	// what                                    file            opened  shown when opened
	{"never opened, a file of its own",        "from file\n",  false,  {"from file", "added"}},
	{"never opened, no file yet",              nullptr,        false,  {"added"}},
	{"opened and left before",                 "from file\n",  true,   {"from file", "added"}},
};

TEST_F(SessionLog, AddLogLineReachesTheLogOfAnyPlayer)
{
	for (const AddedLineCase &c : added_line_cases) {
		SCOPED_TRACE(c.what);
		empty_directory(program_directory());
		reset_program();
		if (c.file)
			write_file("Player-4.log", c.file);
		if (c.opened_before)
			open_log(4);
		// Opening player 0 takes player 4's log off the page, so the added line has to wait
		// unseen. It marks only player 4 as unsaved and reaches the file only through the save
		// below; a missing file reads as an empty string here.
		open_log(0);
		add_log_line(4, "added");
		EXPECT_EQ(browser_lines(), std::vector<std::string>{}) << "the open log is another";
		EXPECT_TRUE(log_has_unsaved_lines(4));
		EXPECT_FALSE(log_has_unsaved_lines(0));
		EXPECT_EQ(read_file("Player-4.log"), c.file ? c.file : "") << "nothing is written";
		open_log(4);
		EXPECT_EQ(browser_lines(), c.shown);
		press_save();
		std::string saved;
		for (const std::string &line : c.shown)
			saved += line + "\n";
		EXPECT_EQ(read_file("Player-4.log"), saved);
		EXPECT_FALSE(log_has_unsaved_lines(4));
	}

	open_log(6);
	add_log_line(6, "shown at once");
	EXPECT_EQ(log_line(log_browser->size()), "shown at once");
	EXPECT_TRUE(log_has_unsaved_lines(6));
	// The first value is below the range of players and the other two are past its end. Such a
	// call must be ignored: the roster has records there, but they have no log.
	for (int outside : {-1, 10, 19})
		add_log_line(outside, "no player");
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"shown at once"});
}

TEST_F(SessionLog, NewDayForAPlayerWhoseLogIsNotOpen)
{
	// All the players start with used counts of 2, so a reset of the open log's player 1, or of
	// everybody, would show against the expected copy, in which only player 7's are 0.
	for (int k = 0; k < PLAYER_COUNT; k++)
		for (SpellRow &row : roster[k].spells)
			row.used = 2;
	open_log(1);
	CharacterRecord expected[ROSTER_SIZE];
	memcpy(expected, roster, sizeof roster);
	for (SpellRow &row : expected[7].spells)
		row.used = 0;
	log_new_day_for(7);
	EXPECT_EQ(memcmp(expected, roster, sizeof roster), 0) << "only the used counts of player 7 change";
	EXPECT_EQ(browser_lines(), std::vector<std::string>{});
	open_log(7);
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"New Day"});
}

TEST_F(SessionLog, UnsavedLinesStayWithTheFileTheyWereTypedFor)
{
	write_file("Player-3.log", "old\n");
	open_log(3);
	accept_line("typed for Player-3");
	// Player 3 now has unsaved lines for Player-3.log but a name that gives Aria.log. The entry
	// must keep leading to the old file until those lines are saved; otherwise they would end up
	// in a file they were not typed for.
	rename_player(3, "Aria");
	open_log(4);
	open_log(3);
	EXPECT_STREQ(log_file_name, "Player-3.log") << "the unsaved lines still belong to the old name's file";
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"old", "typed for Player-3"}));
	press_save();
	EXPECT_EQ(read_file("Player-3.log"), "old\ntyped for Player-3\n");
	EXPECT_FALSE(fs::exists("Aria.log"));
	open_log(4);
	open_log(3);
	EXPECT_STREQ(log_file_name, "Aria.log") << "once saved, the player's entry opens the new name's file";
	EXPECT_EQ(browser_lines(), std::vector<std::string>{});

	open_log(0);
	// Here the log was never opened. The first added line already ties the entry to Player-5.log,
	// so the line added after the rename joins it there. The save ends that tie, and the next line
	// goes to Bard.log.
	add_log_line(5, "for Player-5");
	rename_player(5, "Bard");
	add_log_line(5, "still for Player-5");
	open_log(5);
	EXPECT_STREQ(log_file_name, "Player-5.log");
	press_save();
	EXPECT_EQ(read_file("Player-5.log"), "for Player-5\nstill for Player-5\n");
	open_log(0);
	add_log_line(5, "for Bard");
	open_log(5);
	EXPECT_STREQ(log_file_name, "Bard.log") << "a line added after the save goes to the new name's file";
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"for Bard"});
}

// The marks as they show now: "Qk Save", "Save" and the entries of "Load:".
struct Marks {
	bool quick_save;
	bool save;
	std::vector<int> entries;
	bool operator==(const Marks &other) const
	{
		return quick_save == other.quick_save && save == other.save && entries == other.entries;
	}
};

// The test framework uses this operator when a comparison fails, so the message names the marked
// widgets and entries instead of printing raw bytes.
std::ostream &operator<<(std::ostream &out, const Marks &marks)
{
	out << "Qk Save " << (marks.quick_save ? "marked" : "plain") << ", Save " << (marks.save ? "marked" : "plain")
		<< ", Load: entries marked {";
	for (int k : marks.entries)
		out << " " << k;
	return out << " }";
}

// A mark is the red colour together with the bold font. An entry of "Load:" with only one of the
// two is not counted as marked, and shown_marks() then fails it for not being plain either.
bool is_marked(Fl_Color color, Fl_Font font)
{
	return color == FL_RED && font == FL_HELVETICA_BOLD;
}

// The marks as the window shows them once the toolkit has handled the step.
Marks shown_marks()
{
	Fl::check();
	Marks marks{is_marked(quick_save_button->labelcolor(), quick_save_button->labelfont()),
		is_marked(log_save_button->labelcolor(), log_save_button->labelfont()), {}};
	for (int k = 0; k < PLAYER_COUNT; k++) {
		const Fl_Menu_Item &entry = log_choice->menu()[k];
		if (is_marked(entry.labelcolor_, entry.labelfont_))
			marks.entries.push_back(k);
		else
			EXPECT_TRUE(entry.labelcolor_ == FL_FOREGROUND_COLOR && entry.labelfont_ == FL_HELVETICA) << "entry " << k;
	}
	return marks;
}

struct MarkStep {
	const char *what;
	std::function<void()> step;
	Marks marks;
	const char *closing;   // what closing now writes to standard error
};

TEST_F(SessionLog, MarksShowWhatIsNotSavedAndClosingNamesIt)
{
	// The rows are one long session: each row's marks are the state after all the steps so far, so
	// a row cannot be moved or removed alone. Loading the party file clears its mark because the
	// edits are replaced, while player 2's log stays marked. After the rename the log is still
	// Player-2.log under the name Aria, whose escape byte is reported as "\x1b" and not sent to
	// the terminal.
	const MarkStep steps[] = {
		// what                           step                                                              Qk Save  Save   entries  closing
		{"start",                         [] {},                                                            {false, false, {}},     ""},
		{"Accept on the sheet",           [] { show_character(2); armor_class_input->value("17"); accept_character(); },
			{true, false, {}}, "gorm: not saved: the party file test.pty\n"},
		{"Qk Save",                       [] { save_roster_files(ALL_ROSTER_FILES); },                      {false, false, {}},     ""},
		{"a log opened",                  [] { open_log(2); },                                              {false, false, {}},     ""},
		{"a typed line",                  [] { accept_line("a line"); },                                    {false, true, {2}},
			"gorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"damage",                        [] { damage_counter->value(3); pick_action(ACCEPT); },            {true, true, {2}},
			"gorm: not saved: the party file test.pty\ngorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"another player's log",          [] { open_log(5); },                                              {true, false, {2}},
			"gorm: not saved: the party file test.pty\ngorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"a monster edited",              [] { show_character(12); armor_class_input->value("3"); accept_character(); },
			{true, false, {2}},
			"gorm: not saved: the party file test.pty\ngorm: not saved: the monster file test.mon\n"
			"gorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"Load ... of the party",         [] { load_roster_files(PARTY_FILE); },                            {true, false, {2}},
			"gorm: not saved: the monster file test.mon\ngorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"Load ... of the monsters",      [] { load_roster_files(MONSTER_FILE); },                          {false, false, {2}},
			"gorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"New Session for player 5",      [] { pick_action(NEW_SESSION); },                                 {false, true, {2, 5}},
			"gorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"
			"gorm: not saved: Player-5.log, the log of player 5 (Player-5)\n"},
		{"a failed save",                 [] { fs::create_directory("Player-5.log"); press_save(); },       {false, true, {2, 5}},
			"gorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"
			"gorm: not saved: Player-5.log, the log of player 5 (Player-5)\n"},
		{"the save that works",           [] { fs::remove("Player-5.log"); press_save(); },                 {false, false, {2}},
			"gorm: not saved: Player-2.log, the log of player 2 (Player-2)\n"},
		{"player 2 renamed",              [] { show_character(2); name_input->value("Aria\x1b"); accept_character(); },
			{true, false, {2}},
			"gorm: not saved: the party file test.pty\ngorm: not saved: Player-2.log, the log of player 2 (Aria\\x1b)\n"},
		{"New Day for player 2",          [] { log_new_day_for(2); },                                       {true, false, {2}},
			"gorm: not saved: the party file test.pty\ngorm: not saved: Player-2.log, the log of player 2 (Aria\\x1b)\n"},
		{"player 2's log saved",          [] { open_log(2); press_save(); },                                {true, false, {}},
			"gorm: not saved: the party file test.pty\n"},
		{"a line for a player with no file name", [] { rename_player(7, ""); add_log_line(7, "lost?"); },   {true, false, {7}},
			"gorm: not saved: the party file test.pty\n"
			"gorm: not saved: the log of player 7 (\"\"), whose name names no file\n"},
	};
	for (const MarkStep &step : steps) {
		SCOPED_TRACE(step.what);
		// What the step itself writes to standard error is captured and dropped, for instance the
		// message of the failed save. The second capture then holds only the report made at
		// closing.
		testing::internal::CaptureStderr();
		step.step();
		testing::internal::GetCapturedStderr();
		EXPECT_EQ(shown_marks(), step.marks);
		testing::internal::CaptureStderr();
		report_unsaved_work();
		EXPECT_EQ(testing::internal::GetCapturedStderr(), step.closing);
	}
}

}

namespace {

struct LongLine {
	const char *what;
	std::string line;
	size_t shown;   // how many bytes the browser draws
};

// In the row of two-byte characters the leading "a" shifts each of them to an odd offset, so an
// even limit falls inside one. With a limit of 10, "a" and four whole characters make 9 bytes and
// the fifth would be cut in half; hence one byte less than the limit is drawn.
std::vector<LongLine> long_lines()
{
	std::string accents;
	for (int i = 0; i < 150000; i++)
		accents += "\xc3\xa9";
	// The strings with zero bytes are given with their lengths, 12 for "before", the zero and
	// "after", because without a length they would end at the zero. The browser draws only what
	// comes before it: 6 bytes, or none when it comes first.
	return {
		// what                                      line                                          drawn
		{"a line of 255,000 bytes",                  letters('x', 255000),                         SHOWN_LINE_BYTES},
		{"a line of a megabyte",                     letters('y', 1 << 20),                        SHOWN_LINE_BYTES},
		{"two-byte characters cut between them",     "a" + accents,                                SHOWN_LINE_BYTES - 1},
		{"just as long as the browser draws",        letters('z', SHOWN_LINE_BYTES),               SHOWN_LINE_BYTES},
		{"one byte longer",                          letters('z', SHOWN_LINE_BYTES + 1),           SHOWN_LINE_BYTES},
		{"a zero byte inside",                       std::string("before\0after", 12),             6},
		{"a zero byte first",                        std::string("\0hidden", 7),                   0},
		{"zero bytes only",                          std::string(3, '\0'),                         0},
	};
}

TEST_F(SessionLog, TheBrowserDrawsABoundedPartOfALineAndTheWholeLineIsKeptAndSaved)
{
	std::string file = "short\n";
	for (const LongLine &line : long_lines())
		file += line.line + "\n";
	write_file("Player-6.log", file);
	open_log(6);
	std::vector<LongLine> cases = long_lines();
	ASSERT_EQ(log_browser->size(), (int)cases.size() + 1);
	for (size_t i = 0; i < cases.size(); i++) {
		SCOPED_TRACE(cases[i].what);
		int n = (int)i + 2;
		EXPECT_TRUE(log_line(n) == cases[i].line) << log_line(n).size() << " bytes kept";
		EXPECT_EQ(strlen(log_browser->text(n)), cases[i].shown);
		EXPECT_EQ(std::string(log_browser->text(n)), cases[i].line.substr(0, cases[i].shown));
	}
	EXPECT_FALSE(browser_pixels().empty()) << "the page draws";
	log_browser->position(log_browser->position() / 2);
	EXPECT_FALSE(browser_pixels().empty()) << "and draws again after scrolling";

	press_save();
	EXPECT_TRUE(read_file("Player-6.log") == file) << "the save writes every byte of every line";

	// The input's size() is used because its text contains a zero. The update then puts the same
	// line back unchanged, which is why the file saved afterwards is the old one plus the single
	// new line.
	click_line(7);
	EXPECT_EQ(std::string(log_line_input->value(), (size_t)log_line_input->size()), cases[5].line)
		<< "a click copies the whole line, zero byte and all";
	pick_action(UPDATE_LINE);
	log_line_input->value("typed\0zero", 10);
	pick_action(ACCEPT);
	press_save();
	EXPECT_TRUE(read_file("Player-6.log") == file + std::string("typed\0zero\n", 11));
	open_log(5);
	open_log(6);
	EXPECT_TRUE(log_line(log_browser->size()) == std::string("typed\0zero", 10)) << "read back whole";
}

TEST_F(SessionLog, ALogLargerThanTheBoundIsRefusedAndNoSaveCanShortenIt)
{
	write_file("Player-2.log", "");
	// truncate() makes the file one byte larger than the bound without half a gigabyte having to
	// be written. The cast comes before the addition, so the sum is made in the type of file
	// sizes.
	ASSERT_EQ(truncate("Player-2.log", (off_t)MAX_LOG_BYTES + 1), 0);
	write_file("Player-1.log", "kept\n");
	// Both kinds of unsaved lines exist before the refusal: one in the log being left and one
	// waiting for the log that will not open. Neither may be lost by it.
	open_log(1);
	accept_line("typed for one");
	add_log_line(2, "waiting for two");
	testing::internal::CaptureStderr();
	open_log(2);
	std::string errors = testing::internal::GetCapturedStderr();
	EXPECT_EQ(errors, "gorm: cannot open Player-2.log: larger than the 536870912 bytes (512 MiB) a log may hold\n");
	EXPECT_EQ(log_character, -1) << "the page is bound to no player";
	EXPECT_STREQ(log_file_name, "");
	EXPECT_EQ(log_browser->size(), 0);
	EXPECT_FALSE(log_save_button->active());
	EXPECT_FALSE(action_choice->active());
	press_save();
	EXPECT_EQ(fs::file_size("Player-2.log"), MAX_LOG_BYTES + 1) << "the log keeps every byte";
	EXPECT_TRUE(log_has_unsaved_lines(2)) << "the line waiting for it stays waiting";

	// Cut to 6 bytes, the file is within the bound and opens. It holds six zero bytes and no
	// newline, so it is a single line of zeros, and the line that waited through the refusal
	// follows it.
	ASSERT_EQ(truncate("Player-2.log", 6), 0);
	open_log(2);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{std::string(6, '\0'), "waiting for two"}));
	open_log(1);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"kept", "typed for one"}));
}

}

namespace {

// lines is the total, with the wide line included.
struct ScrollCase {
	int lines;
	bool wide;   // the last line wider than the view, so that the horizontal scrollbar shows
};

TEST_F(SessionLog, EachActionScrollsExactlyAsMiddlelineOnTheLastLine)
{
	const ScrollCase cases[] = {
		// lines  wide
		{0,       false}, {1,  false}, {2,  false}, {12, false}, {13, false}, {14, false}, {15, false},
		{40,      false}, {500, false}, {1, true},  {13, true},  {14, true},  {40, true},  {500, true},
	};
	// Only the name and the step are used here; the trace stays empty. The actions run one after
	// another on the same growing log, so all but the first start from the place the check before
	// them left.
	const TracedStep actions[] = {
		{"Accept",        [] { accept_line("accepted"); },                    ""},
		{"damage",        [] { damage_counter->value(2); pick_action(ACCEPT); }, ""},
		{"New Day",       [] { pick_action(NEW_DAY); },                       ""},
		{"New Session",   [] { pick_action(NEW_SESSION); },                   ""},
		{"add_log_line",  [] { add_log_line(3, "from another page"); },       ""},
		{"pasted lines",  [] { accept_line("one\ntwo\nthree"); },             ""},
	};
	for (const ScrollCase &c : cases) {
		std::string file;
		// The loop starts at 1 when a wide line is to follow, which keeps the total at c.lines:
		// with one line and wide set, the loop writes nothing and the wide line is the whole log.
		for (int i = (int)c.wide; i < c.lines; i++)
			file += "line " + std::to_string(i) + "\n";
		if (c.wide)
			file += letters('W', 400) + "\n";
		write_file("Player-3.log", file);
		reset_program();
		main_tabs->value(session_logs_page);
		open_log(3);
		Fl::check();
		EXPECT_EQ(log_browser->hscrollbar.visible() != 0, c.wide) << c.lines << " lines";
		for (const TracedStep &action : actions) {
			SCOPED_TRACE(std::to_string(c.lines) + (c.wide ? " lines, one wide: " : " lines: ") + action.what);
			// The toolkit handles what is pending before the step, so the scrollbars are settled.
			// The position is then read right after the step, before anything is drawn.
			Fl::check();
			action.step();
			int shown = log_browser->position();
			// The toolkit's own middleline() is the measure: called for the last line after the
			// action, it must find nothing left to scroll. A different place before and after the
			// call means that the action scrolled by another rule.
			log_browser->middleline(log_browser->size());
			EXPECT_EQ(shown, log_browser->position());
		}
		Fl::check();
		EXPECT_EQ(log_browser->displayed(log_browser->size()), 1) << c.lines << " lines: the last line is in view";
	}
}

}

namespace {

// What the window showed each time the toolkit got to paint it while a log was read.
struct LoadingLook {
	// active_r() is what fills the two usable fields. It counts a widget as inactive when its
	// window is, whereas active() would answer for the button alone and miss a window that is
	// switched off as a whole.
	bool window_active;
	bool save_usable;
	bool actions_usable;
	int lines;
};

// A toolkit check is a plain function, so it leaves what it saw here. A test has to clear the
// vector before each reading that it wants to look at.
std::vector<LoadingLook> loading_looks;
// Set, the check closes the window the first time it runs.
bool close_while_loading = false;
// The clock's rule of the program.
bool (*const default_paint_due)() = loading_paint_due;

// The toolkit calls this while the log is being read, between blocks, so it sees the half-read
// state. Hiding the window from here is how the test closes it in the middle of a reading.
void look_at_loading_window(void *)
{
	loading_looks.push_back({main_window->active() != 0, log_save_button->active_r() != 0,
		action_choice->active_r() != 0, log_browser->size()});
	if (close_while_loading)
		main_window->hide();
}

// A log of a million short lines, long enough to read that the window shows it loading.
std::string million_lines()
{
	std::string file;
	for (int i = 0; i < 1000000; i++)
		file += "line " + std::to_string(i % 1000) + "\n";
	return file;
}

// Paints the window between every two blocks of a read, however fast they come.
bool paint_every_block()
{
	return true;
}

TEST_F(SessionLog, ALongLogShowsItIsLoadingAndTakesNoInputUntilItIsWhole)
{
	// The usual rule depends on the clock, so a fast machine might paint too rarely for the test.
	// This one paints between all the blocks; the default is put back at the end, since the rule
	// is a global.
	loading_paint_due = paint_every_block;
	std::string file = million_lines();
	write_file("Player-1.log", file);
	main_tabs->value(session_logs_page);
	Fl::check();
	loading_looks.clear();
	Fl::add_check(look_at_loading_window);
	open_log(1);
	Fl::remove_check(look_at_loading_window);
	// The checks after the loop use the first and the last look, so the test has to stop here when
	// there is none.
	ASSERT_FALSE(loading_looks.empty()) << "the window was painted while the log was read";
	for (const LoadingLook &look : loading_looks) {
		EXPECT_FALSE(look.window_active) << "no widget takes input while the log is read";
		EXPECT_FALSE(look.save_usable) << "nothing half read can be saved";
		EXPECT_FALSE(look.actions_usable);
		EXPECT_LE(look.lines, 1000000);
	}
	// The last paint may come after the last line, before the reading meets the
	// file's end: only the first shows for certain the lines read so far.
	EXPECT_LT(loading_looks.front().lines, 1000000) << "the lines read so far show";
	EXPECT_GT(loading_looks.back().lines, loading_looks.front().lines) << "the lines come in while it reads";
	EXPECT_TRUE(main_window->active());
	EXPECT_TRUE(log_save_button->active_r());
	EXPECT_EQ(log_browser->size(), 1000000);
	Fl::check();
	EXPECT_EQ(log_browser->displayed(1000000), 1) << "the last line shows";

	// The log has no unsaved lines, so writing the file and picking another player makes the next
	// open_log(1) read it again from disk. The line added in between has to wait for that reading.
	file += "changed since, so read again\n";
	write_file("Player-1.log", file);
	loading_looks.clear();
	close_while_loading = true;
	Fl::add_check(look_at_loading_window);
	open_log(2);
	add_log_line(1, "waiting");
	open_log(1);
	Fl::remove_check(look_at_loading_window);
	close_while_loading = false;
	// The window was closed at the first look, so exactly one was recorded. It is shown again for
	// the tests that follow. The broken-off reading must leave neither a partly filled log that
	// could be saved nor a lost waiting line.
	EXPECT_FALSE(main_window->shown());
	main_window->show();
	EXPECT_EQ(loading_looks.size(), 1u) << "a window closed while the log is read ends the reading";
	EXPECT_EQ(log_character, -1) << "and leaves no log open";
	EXPECT_EQ(log_browser->size(), 0);
	EXPECT_TRUE(log_has_unsaved_lines(1)) << "the line waiting for the log still waits";
	EXPECT_TRUE(main_window->active());
	EXPECT_TRUE(read_file("Player-1.log") == file);
	loading_paint_due = default_paint_due;
}

}

namespace {

// The log files as the README's rules say they must end up: every line typed
// or added through an entry goes to the file the entry leads to then (the file
// of its unsaved lines while it has some, else the file of its name), and a
// "Save" through an entry writes all that file's lines.
struct FilesModel {
	// saved is what each file must hold on disk, pending the lines not yet saved to it, and bound
	// the file each player's entry was last found to lead to. The methods that act update the
	// model first and then do the same through the page, so that the two can be compared.
	std::map<std::string, std::string> saved, pending;
	std::map<int, std::string> bound;

	// With lines pending for Player-3.log and the name changed to Aria, the entry stays on
	// Player-3.log; once they are saved it leads to Aria.log. The maps are read with [], so a
	// player or file not seen before counts as empty. The answer is also stored, which makes
	// asking part of the model's state.
	std::string lead(int k)
	{
		std::string file = field_text(roster[k].name, sizeof roster[k].name) + ".log";
		if (!bound[k].empty() && !pending[bound[k]].empty())
			file = bound[k];
		return bound[k] = file;
	}
	// A line typed through entry k, or added to its log from another page.
	void add(int k, const std::string &line, bool typed)
	{
		// A line that is not typed is added while player 0's log is open, so it must reach a log
		// that is off the page. Player 0 is neither A nor B and his file takes no part in the
		// comparison.
		pending[lead(k)] += line + "\n";
		if (typed) {
			open_log(k);
			accept_line(line.c_str());
		} else {
			open_log(0);
			add_log_line(k, line.c_str());
		}
	}
	void rename(int k, const char *name)
	{
		// The entry is tied to its file under the old name before the name changes. Without this
		// call, pending lines in that file would not hold the entry there after the rename.
		lead(k);
		rename_player(k, name);
	}
	// "Save" through entry k; the file it wrote.
	std::string save(int k)
	{
		// The save ends the tie of all the entries bound to this file, not just of k's. Two
		// players who shared a log only because of its unsaved lines therefore part here, and each
		// leads to the file of the own name again.
		std::string file = lead(k);
		saved[file] += pending[file];
		pending[file].clear();
		for (auto &entry : bound)
			if (entry.second == file)
				entry.second.clear();
		open_log(k);
		press_save();
		return file;
	}
};

// Two players, A and B, whose entries come to lead to one log file.
struct SharedFile {
	const char *what;
	std::function<void(FilesModel &)> make;
};

// In the last row the names end up as Player-5 for A and Player-3 for B. They differ, yet both
// lead to Player-3.log: A through the unsaved line typed before the renames, B through the new
// name. Comparing names alone would not find that they share a log.
const SharedFile shared_files[] = {
	// what                                    make A (player 3) and B (player 5) lead to one file
	{"two players of one name",                [](FilesModel &m) { m.rename(3, "Bard"); m.rename(5, "Bard"); }},
	{"a rename onto an old name",              [](FilesModel &m) { m.add(3, "typed for Player-3", true); m.rename(3, "Aria");
		m.rename(5, "Player-3"); }},
	{"two names swapped, no two alike",        [](FilesModel &m) { m.add(3, "typed for Player-3", true);
		m.rename(3, "Swap"); m.rename(5, "Player-3"); m.rename(3, "Player-5"); }},
};

// One step of a session through A or B: a typed line, damage from another page, a "Save".
enum SharedStep { A_TYPES, B_TYPES, A_DAMAGE, B_DAMAGE, A_SAVES, B_SAVES };

// The orders alternate who writes and who saves. The third and the fourth save through both
// players in a row, and the last saves through B when there may be nothing new, so that a second
// save which repeats or drops lines is noticed.
const std::vector<SharedStep> shared_orders[] = {
	{A_TYPES, B_DAMAGE, A_SAVES, B_TYPES, A_DAMAGE, B_SAVES},
	{B_TYPES, A_DAMAGE, B_SAVES, A_TYPES, B_DAMAGE, A_SAVES},
	{A_TYPES, A_SAVES, B_TYPES, B_SAVES, A_DAMAGE, B_DAMAGE, A_SAVES, B_SAVES},
	{B_DAMAGE, A_DAMAGE, B_TYPES, A_TYPES, B_SAVES, A_SAVES},
	{A_DAMAGE, B_DAMAGE, A_SAVES, B_SAVES, B_TYPES, A_SAVES},
};

// The program and the model go through the same steps, for every way of sharing and every order.
// After a save its file must match the model, and after each step the unsaved marks of both
// players must as well.
TEST_F(SessionLog, EveryEntryOnOneFileSharesOneLogAndEverySaveWritesEveryLineOnce)
{
	const int a = 3, b = 5;
	for (const SharedFile &shared : shared_files)
		for (const std::vector<SharedStep> &order : shared_orders) {
			SCOPED_TRACE(std::string(shared.what) + ", order " + std::to_string(&order - shared_orders));
			empty_directory(program_directory());
			reset_program();
			FilesModel model;
			// These are all the files the renames can lead to. Each starts with a line of its own,
			// so a save to the wrong file, or one that drops what the file held, can be seen.
			for (const char *file : {"Bard.log", "Player-3.log", "Player-5.log", "Aria.log"}) {
				write_file(file, std::string("from ") + file + "\n");
				model.saved[file] = std::string("from ") + file + "\n";
			}
			shared.make(model);
			EXPECT_EQ(model.lead(a), model.lead(b)) << "A and B lead to one file";
			int number = 0;
			for (SharedStep step : order) {
				int player = step == A_TYPES || step == A_DAMAGE || step == A_SAVES ? a : b;
				// The running number makes each line unique, so a line that is written twice or
				// goes missing changes the contents and cannot be hidden by an equal one.
				std::string line = "line " + std::to_string(++number) + " through player " + std::to_string(player);
				if (step == A_SAVES || step == B_SAVES) {
					std::string file = model.save(player);
					EXPECT_STREQ(log_file_name, file.c_str());
					EXPECT_EQ(read_file(file), model.saved[file]) << "a save writes every line of " << file << ", once";
				} else {
					model.add(player, line, step == A_TYPES || step == B_TYPES);
				}
				for (int k : {a, b})
					EXPECT_EQ(log_has_unsaved_lines(k), !model.pending[model.lead(k)].empty()) << "the mark of " << k;
			}
			// Lines still pending when an order ends must be in no file, so the last comparison
			// covers the files no save has touched as well.
			for (const auto &file : model.saved)
				EXPECT_EQ(read_file(file.first), file.second) << file.first;
		}
}

// One unsaved line in a shared log marks both entries but is one file, so the report has one line
// for it, naming both players. The party file is reported too, because the renames changed the
// roster.
TEST_F(SessionLog, ClosingNamesAFileOnceWithEveryPlayerWhoseEntryLeadsToIt)
{
	rename_player(3, "Bard");
	rename_player(5, "Bard");
	open_log(3);
	accept_line("a line");
	testing::internal::CaptureStderr();
	report_unsaved_work();
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "gorm: not saved: the party file test.pty\n"
		"gorm: not saved: Bard.log, the log of player 3 (Bard) and player 5 (Bard)\n");
	EXPECT_EQ(shown_marks(), (Marks{true, true, {3, 5}}));
}

TEST_F(SessionLog, AHardLinkToALogsFileLeadsToThatLog)
{
	write_file("Player-1.log", "shared\n");
	// Both names now belong to one file on disk. Since player 1 has unsaved lines in it, player 2
	// must join that log; two separate logs would each save without the other's lines.
	ASSERT_EQ(link("Player-1.log", "Linked.log"), 0);
	open_log(1);
	accept_line("through player 1");
	rename_player(2, "Linked");
	open_log(2);
	EXPECT_EQ(browser_lines(), (std::vector<std::string>{"shared", "through player 1"}));
	EXPECT_STREQ(log_file_name, "Player-1.log") << "saved to the name it was first opened by";
	press_save();
	EXPECT_EQ(read_file("Player-1.log"), "shared\nthrough player 1\n");
}

struct UnendedCase {
	const char *what;
	std::function<void()> edit;
	const char *saved;
};

// The missing newline belongs to the last line of the file and lasts as long as nothing follows
// it. Correcting the line in place keeps it: "a\nLAST". Pasting two lines onto it puts a new line
// at the end, and all lines are ended: "a\nx\ny\n". Taking an added line back restores the state
// from before it.
TEST_F(SessionLog, ALastLineWithoutANewlineGetsOneOnlyWhenALineComesAfterIt)
{
	const UnendedCase cases[] = {
		// what                                  edit                                                                saved
		{"nothing added",                        [] {},                                                              "a\nlast"},
		{"a line accepted",                      [] { accept_line("added"); },                                       "a\nlast\nadded\n"},
		{"the last line corrected",              [] { click_line(2); log_line_input->value("LAST"); pick_action(UPDATE_LINE); }, "a\nLAST"},
		{"the first line corrected",             [] { click_line(1); log_line_input->value("A"); pick_action(UPDATE_LINE); },    "A\nlast"},
		{"two lines pasted above it",            [] { click_line(1); log_line_input->value("x\ny"); pick_action(UPDATE_LINE); }, "x\ny\nlast"},
		{"two lines pasted onto it",             [] { click_line(2); log_line_input->value("x\ny"); pick_action(UPDATE_LINE); }, "a\nx\ny\n"},
		{"damage added, then taken back",        [] { add_log_line(4, "Dam: 3 (Cur: 7)"); take_back_log_line(4, "Dam: 3 (Cur: 7)"); }, "a\nlast"},
	};
	for (const UnendedCase &c : cases) {
		SCOPED_TRACE(c.what);
		reset_program();
		write_file("Player-4.log", "a\nlast");
		open_log(4);
		c.edit();
		press_save();
		EXPECT_TRUE(read_file("Player-4.log") == c.saved) << read_file("Player-4.log");
	}
}

// before runs between the adding of the two lines and the attempt to take the second one back.
// taken is the answer expected of take_back_log_line() and unsaved what must be true of the log
// afterwards.
struct TakeBackCase {
	const char *what;
	std::function<void()> before;      // after "kept" and "taken" were added for player 4
	bool taken;
	std::vector<std::string> shown;    // player 4's log afterwards
	bool unsaved;
};

TEST_F(SessionLog, TakeBackLogLineTakesBackOnlyAnUnsavedLineItAdded)
{
	// Player 4's log is "old", "kept", "taken", so the corrected line is number 3. A line can be
	// taken back from the middle, which leaves a line typed after it in place. Once the line is
	// saved or its text has changed, nothing is taken back and the answer is false. An equal line
	// in player 6's log makes no difference.
	const TakeBackCase cases[] = {
		// what                                  before                                                       taken  shown                          unsaved
		{"the last line, log not open",          [] {},                                                       true,  {"old", "kept"},               true},
		{"the last line of the open log",        [] { open_log(4); },                                         true,  {"old", "kept"},               true},
		{"lines typed after it stay",            [] { open_log(4); accept_line("typed"); },                    true,  {"old", "kept", "typed"},      true},
		{"saved already",                        [] { open_log(4); press_save(); },                           false, {"old", "kept", "taken"},      false},
		{"corrected since",                      [] { open_log(4); click_line(3); log_line_input->value("fixed"); pick_action(UPDATE_LINE); },
			false, {"old", "kept", "fixed"}, true},
		{"another player's line",                [] { add_log_line(6, "taken"); },                            true,  {"old", "kept"},               true},
	};
	for (const TakeBackCase &c : cases) {
		SCOPED_TRACE(c.what);
		reset_program();
		write_file("Player-4.log", "old\n");
		add_log_line(4, "kept");
		add_log_line(4, "taken");
		c.before();
		EXPECT_FALSE(take_back_log_line(4, "not added")) << "a line never added is not taken back";
		EXPECT_EQ(take_back_log_line(4, "taken"), c.taken);
		open_log(4);
		EXPECT_EQ(browser_lines(), c.shown);
		EXPECT_EQ(log_has_unsaved_lines(4), c.unsaved);
	}

	// Here the log is open and has nothing unsaved before the two lines come. Taking back the
	// first leaves one line unsaved; taking back the second brings the log to what its file holds,
	// so the mark has to go without a save.
	reset_program();
	write_file("Player-4.log", "old\n");
	open_log(4);
	press_save();
	add_log_line(4, "one");
	add_log_line(4, "two");
	EXPECT_TRUE(take_back_log_line(4, "two"));
	EXPECT_TRUE(log_has_unsaved_lines(4));
	EXPECT_TRUE(take_back_log_line(4, "one"));
	EXPECT_EQ(browser_lines(), std::vector<std::string>{"old"});
	EXPECT_FALSE(log_has_unsaved_lines(4)) << "with every line taken back the log is as its file holds it";
	EXPECT_FALSE(take_back_log_line(4, "one"));
	for (int outside : {-1, 10})
		EXPECT_FALSE(take_back_log_line(outside, "one"));
}

}
