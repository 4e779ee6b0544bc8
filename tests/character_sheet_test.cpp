// The character sheet on the real widgets: showing a record, storing it back
// byte for byte, clearing the sheet, and its choosing and editing states.
#include "app/app.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/program.h"
#include "support/records.h"

#include <FL/Fl.H>
#include <climits>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Lives outside the fixture because gtest builds a new fixture object for each test; a member
// could not remember that an earlier test ran.
bool first_test_of_process = true;

class CharacterSheet : public ::testing::Test {
protected:
	// Runs before each test of the fixture, so a test begins from a reset program and need not
	// undo what the one before it did.
	void SetUp() override
	{
		// The flag is copied before it is cleared; in the other order fresh would be false even
		// for the first test.
		fresh = first_test_of_process;
		first_test_of_process = false;
		reset_program();
	}

	// True only in the first test of this fixture to run in the process; the start-up test reads
	// it to decide whether its checks still mean anything.
	bool fresh = false;
};

// Every record of the roster crafted, each with other bytes.
void craft_roster()
{
	// The index goes into crafted_record, so a record written to or read from the wrong slot shows
	// up as differing bytes.
	for (int i = 0; i < ROSTER_SIZE; i++)
		roster[i] = crafted_record(i);
}

// Picks record index in its name menu, as the game master does.
void pick(int index)
{
	// Records below FIRST_MONSTER are in the player menu and the rest in the monster menu, which
	// counts from 0 again: record 12 is entry 12 % 10 = 2 of the monster menu.
	Fl_Choice *choice = index < FIRST_MONSTER ? player_choice : monster_choice;
	// Setting the value of an FLTK menu does not run its callback, so the callback is called by
	// hand on the next line.
	choice->value(index % FIRST_MONSTER);
	choice->do_callback();
}

// Presses a button of the sheet.
void press(Fl_Button *button)
{
	// Runs the callback directly, without a mouse event and without asking whether the button is
	// active, so "Cancel" can be pressed even while the sheet is choosing.
	button->do_callback();
}

// Reports every byte in which two images differ.
void expect_same_bytes(const void *expected, const void *actual, size_t size)
{
	// ADD_FAILURE does not end the test, so one run lists all the differences and not just the
	// first.
	for (const std::string &line : byte_differences(expected, actual, size))
		ADD_FAILURE() << line;
}

// Calls visit for every input inside a group, at any depth.
void for_each_input(Fl_Group *group, const std::function<void(Fl_Input *)> &visit)
{
	// Walks the tree depth first. Grids and pages nested in tabs are groups themselves, so the
	// recursion reaches their inputs too.
	for (int i = 0; i < group->children(); i++) {
		// as_group gives null for a plain widget, which then gets the cast to Fl_Input; menus and
		// buttons fail that cast and are passed over.
		Fl_Widget *child = group->child(i);
		if (Fl_Group *inner = child->as_group())
			for_each_input(inner, visit);
		else if (Fl_Input *input = dynamic_cast<Fl_Input *>(child))
			visit(input);
	}
}

bool is_skill_rank_input(const Fl_Input *input)
{
	// Compares the widgets themselves and not their labels, which may be missing or shared.
	for (Fl_Input *rank : skill_rank_inputs)
		if (rank == input)
			return true;
	return false;
}

// The sheet is choosing: name menus open, "Accept" and "Cancel" closed.
void expect_choosing()
{
	// active() reads the widget's own flag and not that of its parents, so the checks hold
	// whichever page is in front.
	EXPECT_TRUE(player_choice->active());
	EXPECT_TRUE(monster_choice->active());
	EXPECT_FALSE(accept_button->active());
	EXPECT_FALSE(cancel_button->active());
	// Sorting stays open in both states, so this check stands in expect_editing as well.
	EXPECT_TRUE(sort_button->active());
}

// The sheet is editing: name menus closed, "Accept" and "Cancel" open.
void expect_editing()
{
	// The exact opposite of expect_choosing for the menus and the two buttons; a change to the
	// states has to be made in both helpers.
	EXPECT_FALSE(player_choice->active());
	EXPECT_FALSE(monster_choice->active());
	EXPECT_TRUE(accept_button->active());
	EXPECT_TRUE(cancel_button->active());
	EXPECT_TRUE(sort_button->active());
}

// Runs body with standard output captured and returns what it wrote.
std::string captured_output(const std::function<void()> &body)
{
	// gtest allows one capture of standard output at a time, so body must not start another.
	testing::internal::CaptureStdout();
	body();
	// Text printed by body may still sit in the stdio buffer; it has to reach the captured stream
	// before the capture ends.
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

// Must stay the first test of this file: it sees the sheet as start-up leaves it
// only when no test ran before it in this process.
TEST_F(CharacterSheet, StartUpLeavesTheSheetChoosingAndEmpty)
{
	// With tests shuffled, repeated or run in another order the sheet has already been used, so
	// the test is skipped and not failed.
	if (!fresh)
		GTEST_SKIP() << "another test used the sheet before in this process";
	EXPECT_EQ(sheet_tabs->value(), character_page);
	expect_choosing();
	// Covers the inputs of all pages under the edit page, so an input added later is checked here
	// without a change to the test.
	for_each_input(edit_page, [](Fl_Input *input) {
		SCOPED_TRACE(input->label() ? input->label() : "(no label)");
		// Skill ranks start as "0" while other inputs start empty. Leaving the sheet is different:
		// it empties the ranks too, as the test of "Cancel" and "Accept" below expects.
		EXPECT_STREQ(input->value(), is_skill_rank_input(input) ? "0" : "");
	});
	for (int s = 0; s < SKILL_ROWS; s++) {
		// Compares addresses: the rows share the one skill_menu array and do not hold copies of
		// it.
		EXPECT_EQ(skill_choices[s]->menu(), skill_menu) << "skill row " << s;
		EXPECT_EQ(skill_choices[s]->value(), 0) << "skill row " << s;
	}
	// -1 means that no entry is picked, whereas the skill menus above start on entry 0.
	EXPECT_EQ(player_choice->value(), -1);
	EXPECT_EQ(monster_choice->value(), -1);
}

TEST_F(CharacterSheet, AcceptOfAnUnchangedRecordWritesOnlyTheBytesItIsToldToWrite)
{
	// Three players and three monsters, with the first and the last entry of the player menu (0
	// and 9) and the first monster (10) among them.
	for (int index : {0, 3, 9, 10, 12, 19}) {
		SCOPED_TRACE("record " + std::to_string(index));
		// Crafted anew in each round, so that what "Accept" wrote to the record before does not
		// count in this one.
		craft_roster();
		// The whole roster is copied, so a write into a neighbouring record is found as well.
		std::vector<CharacterRecord> before(roster, roster + ROSTER_SIZE);
		pick(index);
		press(accept_button);
		// Only the picked record may change; the other records are expected to keep the bytes they
		// had.
		std::vector<CharacterRecord> expected = before;
		expected[index] = accepted_image(before[index]);
		// Were the accepted image equal to the crafted record, the comparison below would pass
		// even if "Accept" did nothing; the ASSERT ends the test in that case.
		ASSERT_FALSE(byte_differences(&before[index], &expected[index], sizeof(CharacterRecord)).empty())
			<< "the crafted record must hold bytes that Accept overwrites";
		// sizeof covers all records, so one call compares the roster from end to end.
		expect_same_bytes(expected.data(), roster, sizeof roster);
		const CharacterRecord &stored = roster[index];
		// The name keeps 18 characters in bytes 0 to 17 and gets its zero in byte 19. Byte 18 lies
		// between them and must be non-zero beforehand, or a stray zero written there would go
		// unseen.
		EXPECT_NE(stored.name[18], 0) << "byte 18 of the name is never written";
		EXPECT_EQ(stored.name[18], before[index].name[18]);
		EXPECT_EQ(stored.name[19], 0);
		// The notes have no zero written behind them: bytes 0 to 108 are stored and byte 109 keeps
		// whatever it held.
		EXPECT_NE(stored.notes[109], 0) << "byte 109 of the notes is never written";
		EXPECT_EQ(stored.notes[109], before[index].notes[109]);
	}
}

TEST_F(CharacterSheet, ShowFillsEveryInputFromTheRecord)
{
	craft_roster();
	const CharacterRecord &record = roster[4];
	// Another page is put in front first, so that the check for the character page below can only
	// pass if showing the record switched to it.
	sheet_tabs->value(spells_sheet_page);
	pick(4);
	EXPECT_EQ(current_character, 4);
	EXPECT_EQ(sheet_tabs->value(), character_page);
	expect_editing();
	// The texts here are written out and not taken from the record, so they check the conversion
	// to text by themselves. They have to follow crafted_record(4) if that changes.
	EXPECT_STREQ(name_input->value(), "Brakka-4");
	EXPECT_STREQ(level_input->value(), "204");
	struct Shown {
		Fl_Input *input;
		const char *text;
	};
	// The will save and the initiative hold the largest and the smallest 32-bit number, so a
	// narrower type or a lost sign on the way to the input would show.
	const Shown numbers[] = {
		{hits_max_input, "49"}, {hits_cur_input, "-3"}, {armor_class_input, "17"},
		{save_ref_input, "5"}, {save_fort_input, "-2"}, {save_will_input, "2147483647"},
		{initiative_input, "-2147483648"}, {xp_input, "123460"}, {pp_input, "0"}, {gp_input, "-7"},
	};
	for (const Shown &number : numbers)
		EXPECT_STREQ(number.input->value(), number.text) << number.input->label();
	for (int s = 0; s < SKILL_ROWS; s++) {
		// Comparing directly with the stored skill works because the crafted skills lie within the
		// menu; one beyond it is shown as -1.
		EXPECT_EQ(skill_choices[s]->value(), record.skills[s].skill) << "skill row " << s;
		// to_string widens the one-byte rank to int, so a rank of 65 becomes "65" and not the
		// letter A.
		EXPECT_EQ(skill_rank_inputs[s]->value(), std::to_string(record.skills[s].rank)) << "skill row " << s;
	}
	// Rows 5 and 6 hold both ends of a one-byte rank: 0 is shown as a digit and not as an empty
	// input, and 255 is not shown as -1.
	EXPECT_STREQ(skill_rank_inputs[5]->value(), "0");
	EXPECT_STREQ(skill_rank_inputs[6]->value(), "255");
	for (int r = 0; r < SPELL_ROWS; r++) {
		const SpellRow &row = record.spells[r];
		EXPECT_EQ(spell_level_inputs[r]->value(), std::to_string(row.level)) << "spell row " << r;
		// field_text is given the size of the field, so the expected text ends with the field even
		// if no zero byte is in it.
		EXPECT_EQ(spell_name_inputs[r]->value(), field_text(row.name, sizeof row.name)) << "spell row " << r;
		EXPECT_EQ(spell_got_inputs[r]->value(), std::to_string(row.got)) << "spell row " << r;
		EXPECT_EQ(spell_used_inputs[r]->value(), std::to_string(row.used)) << "spell row " << r;
	}
	// 29 characters, the longest name that leaves room for a zero in the 30-byte field.
	EXPECT_STREQ(spell_name_inputs[1]->value(), "Cure Light Wounds of the Nort");
	EXPECT_STREQ(spell_name_inputs[2]->value(), "");
	// The third line fills its fields: the name has 19 characters for 20 bytes and the critical
	// text 9 for 10, each with just its zero behind it.
	const char *const weapon_texts[WEAPON_LINES][5] = {
		{"Longsword", "9", "1d8+2", "19-20/x2", "0"},
		{"Light crossbow", "10", "1d8", "19/x2", "40"},
		{"Dwarven waraxe +1 x", "11", "1d10+1d6", "x3 vs orc", "80"},
	};
	for (int w = 0; w < WEAPON_LINES; w++) {
		Fl_Input *const line[] = {weapon_name_inputs[w], weapon_bonus_inputs[w], weapon_damage_inputs[w],
			weapon_critical_inputs[w], weapon_range_inputs[w]};
		for (int c = 0; c < 5; c++)
			EXPECT_STREQ(line[c]->value(), weapon_texts[w][c]) << "weapon line " << w << " column " << c;
	}
	// The line break inside the notes has to come through unchanged.
	EXPECT_STREQ(notes_input->value(), "Owes the guild 40 gp.\nHates goblins.");
	// Input k shows entry k + 1 of the stored counts, since entry 0 has no input. The fourth text
	// is empty on purpose: an empty count stays empty and does not become "0".
	const char *const counts[] = {"4", "3+1", "2", "", "1", "0/1"};
	for (int k = 0; k < SPELL_COUNT_INPUTS; k++)
		EXPECT_STREQ(spell_count_inputs[k]->value(), counts[k]) << "#S input " << k;
}

TEST_F(CharacterSheet, TextsWithoutTerminatorAreReadWithinTheirFields)
{
	// The fields below are filled to their last byte with no zero in them, so code that reads them
	// as C strings would run on into the next field and show its bytes as well.
	CharacterRecord record = crafted_record(7);
	memset(record.name, 'N', sizeof record.name);
	memset(record.spells[0].name, 'S', sizeof record.spells[0].name);
	memset(record.weapons[0].name, 'W', sizeof record.weapons[0].name);
	memset(record.weapons[0].damage, 'D', sizeof record.weapons[0].damage);
	memset(record.weapons[0].critical, 'C', sizeof record.weapons[0].critical);
	memset(record.notes, 'n', sizeof record.notes);
	// Each entry is filled with its own digit, entry 1 with "11111" and entry 2 with "22222", so a
	// read past the end brings in a foreign digit. Entry 0 is left alone.
	for (int k = 1; k < SPELL_COUNT_ENTRIES; k++)
		memset(record.spell_counts[k], '0' + k, SPELL_COUNT_SIZE);
	roster[7] = record;
	pick(7);
	// Showing gives all 20 bytes, more than the 18 that "Accept" writes back: reading is bounded
	// by the field and storing by its own lower limit.
	EXPECT_EQ(name_input->value(), std::string(20, 'N'));
	EXPECT_EQ(spell_name_inputs[0]->value(), std::string(30, 'S'));
	EXPECT_EQ(weapon_name_inputs[0]->value(), std::string(20, 'W'));
	EXPECT_EQ(weapon_damage_inputs[0]->value(), std::string(10, 'D'));
	EXPECT_EQ(weapon_critical_inputs[0]->value(), std::string(10, 'C'));
	EXPECT_EQ(notes_input->value(), std::string(110, 'n'));
	// The digit starts at '1' because input 0 shows entry 1; input 5 therefore shows "66666".
	for (int k = 0; k < SPELL_COUNT_INPUTS; k++)
		EXPECT_EQ(spell_count_inputs[k]->value(), std::string(5, '1' + k)) << "#S input " << k;
	press(accept_button);
	CharacterRecord expected = accepted_image(record);
	expect_same_bytes(&expected, &roster[7], sizeof expected);
	// 18 characters are stored, the N in byte 18 is the old one left in place, and byte 19 becomes
	// zero.
	EXPECT_EQ(std::string(roster[7].name, 20), std::string(18, 'N') + "N" + std::string(1, '\0'));
	EXPECT_EQ(std::string(roster[7].weapons[0].name, 20), std::string(19, 'W') + std::string(1, '\0'));
	// The bonus lies behind the name, so a terminator written one byte too far would change it.
	EXPECT_EQ(roster[7].weapons[0].bonus, record.weapons[0].bonus) << "the weapon name spilled into the bonus";
	EXPECT_EQ(std::string(roster[7].weapons[0].damage, 10), std::string(9, 'D') + std::string(1, '\0'));
	EXPECT_EQ(std::string(roster[7].weapons[0].critical, 10), std::string(9, 'C') + std::string(1, '\0'));
	EXPECT_EQ(roster[7].weapons[0].range, record.weapons[0].range) << "the critical text spilled into the range";
	// Looks untouched, yet 109 characters were written; the last n is the byte that "Accept"
	// leaves alone.
	EXPECT_EQ(std::string(roster[7].notes, 110), std::string(110, 'n')) << "109 kept, byte 109 not written";
	// The last entry is cut from five digits to four and a zero.
	EXPECT_EQ(std::string(roster[7].spell_counts[6], 5), std::string("6666") + std::string(1, '\0'));
	// These 11 bytes follow the counts, so a write past the last entry would land here first.
	EXPECT_EQ(memcmp(roster[7].reserved_after_spell_counts, record.reserved_after_spell_counts, 11), 0);
}

// A text input, the field of the record it is stored in and how it is stored.
struct TextLimitCase {
	// Names the case in the trace of a failure.
	const char *label;
	Fl_Input *input;
	// Gives the address of the field inside whichever record it is handed; the test applies it to
	// the expected image and not to the roster.
	std::function<char *(CharacterRecord &)> field;
	// Number of characters stored, counted from the start of the field.
	int kept;
	// Index of the zero byte written, or -1 if none is. It can lie beyond kept: the name keeps 18
	// characters but has its zero at 19, and byte 18 stays as it was.
	int terminator;
	// Must be larger than the whole field, not just larger than kept, or a text stored without a
	// cut would not reach the bytes behind it.
	int typed_length;
};

TEST_F(CharacterSheet, LongTextsAreCutToTheirFieldsAndNeverSpill)
{
	// Fields of each kind are tried, with a later row of a table where there is one, so an offset
	// that is right only for row 0 would be noticed.
	const TextLimitCase cases[] = {
		// label               input                       field                                                          kept terminator typed
		{"name",              name_input,                 [](CharacterRecord &r) { return r.name; },                    18,  19,        25},
		{"spell name 5",      spell_name_inputs[5],       [](CharacterRecord &r) { return r.spells[5].name; },          29,  29,        40},
		{"spell name 59",     spell_name_inputs[59],      [](CharacterRecord &r) { return r.spells[59].name; },         29,  29,        40},
		{"notes",             notes_input,                [](CharacterRecord &r) { return r.notes; },                   109, -1,        200},
		{"weapon name 1",     weapon_name_inputs[1],      [](CharacterRecord &r) { return r.weapons[1].name; },         19,  19,        30},
		{"weapon damage 1",   weapon_damage_inputs[1],    [](CharacterRecord &r) { return r.weapons[1].damage; },       9,   9,         15},
		{"weapon critical 2", weapon_critical_inputs[2],  [](CharacterRecord &r) { return r.weapons[2].critical; },     9,   9,         15},
		{"#S 0",              spell_count_inputs[0],      [](CharacterRecord &r) { return r.spell_counts[1]; },         4,   4,         8},
		{"#S 5",              spell_count_inputs[5],      [](CharacterRecord &r) { return r.spell_counts[6]; },         4,   4,         8},
	};
	for (const TextLimitCase &limit : cases) {
		std::string text;
		// Letters run from a to z and start again, with a line break at every fortieth place: i =
		// 25 gives z, 26 gives a, 39 the break and 40 gives o. Neighbouring characters differ, so
		// a text stored one place off does not match.
		for (int i = 0; i < limit.typed_length; i++)
			text += i % 40 == 39 ? '\n' : static_cast<char>('a' + i % 26);
		// Only the notes take line breaks. Elsewhere the break becomes an underscore, which leaves
		// the length as it was.
		if (limit.input != notes_input)
			for (char &c : text)
				c = c == '\n' ? '_' : c;
		// The two rounds check two separate limits: the one the input puts on typing, and the cut
		// "Accept" makes itself when the input holds more.
		for (bool typed : {true, false}) {
			SCOPED_TRACE(std::string(limit.label) + (typed ? ", typed" : ", set by the program"));
			CharacterRecord before = crafted_record(1);
			roster[1] = before;
			pick(1);
			if (typed) {
				// insert adds at the cursor and counts what is already there against the limit, so
				// the text shown by pick has to go first.
				limit.input->value("");
				limit.input->insert(text.c_str());
				EXPECT_EQ(limit.input->value(), text.substr(0, limit.kept)) << "the input takes only what is stored";
			} else {
				// value() is not held to the limit on typing, so the full text is in the input
				// when "Accept" reads it.
				limit.input->value(text.c_str());
			}
			press(accept_button);
			// Starts from what "Accept" would store for the unchanged record and then replaces
			// just the tested field, so all other bytes of the record are checked too.
			CharacterRecord expected = accepted_image(before);
			char *field = limit.field(expected);
			// Copies no zero behind the characters; one is set below only for fields that get one,
			// and the bytes between stay as in the image.
			memcpy(field, text.c_str(), limit.kept);
			if (limit.terminator >= 0)
				field[limit.terminator] = '\0';
			expect_same_bytes(&expected, &roster[1], sizeof expected);
		}
	}
}

// One numeric input, a text typed into it, the value stored and the text shown again.
struct NumberCase {
	const char *label;
	Fl_Input *input;
	const char *text;
	// Widened to long long so that one-byte and four-byte fields fit the same table and a byte is
	// printed as a number when a check fails.
	std::function<long long(const CharacterRecord &)> stored;
	long long value;
	// What the input shows when the record is picked again, which is the stored value and not the
	// typed text: "300" as a level comes back as "44".
	const char *shown;
};

TEST_F(CharacterSheet, NumbersAreStoredByAtoiAndOneByteFieldsKeepTheLowEightBits)
{
	auto level = [](const CharacterRecord &r) { return (long long)r.level; };
	auto hits_max = [](const CharacterRecord &r) { return (long long)r.hits_max; };
	auto gp = [](const CharacterRecord &r) { return (long long)r.gp; };
	// One-byte fields keep the value modulo 256: 300 gives 44, 260 gives 4, -1 gives 255 and -3
	// gives 253. Reading skips leading blanks, takes a sign and stops at the first other
	// character, so "12abc" is 12, "2.9" is 2, and a text without digits is 0.
	const NumberCase cases[] = {
		// label           input                    text            stored                                                        value       shown
		{"level",          level_input,             "300",          level,                                                        44,         "44"},
		{"level",          level_input,             "-1",           level,                                                        255,        "255"},
		{"level",          level_input,             "256",          level,                                                        0,          "0"},
		{"level",          level_input,             "12abc",        level,                                                        12,         "12"},
		{"level",          level_input,             "",             level,                                                        0,          "0"},
		{"level",          level_input,             "abc",          level,                                                        0,          "0"},
		{"level",          level_input,             "  +42",        level,                                                        42,         "42"},
		{"hits max",       hits_max_input,          "300",          hits_max,                                                     300,        "300"},
		{"hits max",       hits_max_input,          "-1",           hits_max,                                                     -1,         "-1"},
		{"hits max",       hits_max_input,          "12abc",        hits_max,                                                     12,         "12"},
		{"hits max",       hits_max_input,          "",             hits_max,                                                     0,          "0"},
		{"hits max",       hits_max_input,          "-2147483648",  hits_max,                                                     INT_MIN,    "-2147483648"},
		{"GP",             gp_input,                " -15x",        gp,                                                           -15,        "-15"},
		{"hits cur",       hits_cur_input,          "7",            [](const CharacterRecord &r) { return (long long)r.hits_cur; }, 7,       "7"},
		{"A/C",            armor_class_input,       "-4",           [](const CharacterRecord &r) { return (long long)r.armor_class; }, -4,   "-4"},
		{"initiative",     initiative_input,        "3",            [](const CharacterRecord &r) { return (long long)r.initiative; }, 3,     "3"},
		{"skill rank 3",   skill_rank_inputs[3],    "300",          [](const CharacterRecord &r) { return (long long)r.skills[3].rank; }, 44, "44"},
		{"skill rank 5",   skill_rank_inputs[5],    "",             [](const CharacterRecord &r) { return (long long)r.skills[5].rank; }, 0,  "0"},
		{"spell level 1",  spell_level_inputs[1],   "-3",           [](const CharacterRecord &r) { return (long long)r.spells[1].level; }, 253, "253"},
		{"spell got 7",    spell_got_inputs[7],     "-1",           [](const CharacterRecord &r) { return (long long)r.spells[7].got; }, 255, "255"},
		{"spell used 8",   spell_used_inputs[8],    "2.9",          [](const CharacterRecord &r) { return (long long)r.spells[8].used; }, 2,  "2"},
		{"weapon bonus 0", weapon_bonus_inputs[0],  "-1",           [](const CharacterRecord &r) { return (long long)r.weapons[0].bonus; }, 255, "255"},
		{"weapon range 2", weapon_range_inputs[2],  "260",          [](const CharacterRecord &r) { return (long long)r.weapons[2].range; }, 4, "4"},
	};
	for (const NumberCase &number : cases) {
		SCOPED_TRACE(std::string(number.label) + " typed as \"" + number.text + "\"");
		// A fresh record for each case, so a number stored by the case before cannot make this one
		// pass.
		roster[2] = crafted_record(2);
		pick(2);
		number.input->value(number.text);
		press(accept_button);
		EXPECT_EQ(number.stored(roster[2]), number.value);
		// "Accept" left the sheet, so the text compared next comes from the stored record and not
		// from what was typed.
		pick(2);
		EXPECT_STREQ(number.input->value(), number.shown);
		// Nothing is to be stored this time; the sheet only has to be choosing again before the
		// next case.
		press(cancel_button);
	}
}

// Brings the page of an input to the front, draws the window and gives the
// colour the input's text was drawn in.
Fl_Color drawn_text_color(Fl_Input *input)
{
	// Climbs from the input to the window. At each Fl_Tabs on the way, widget is its direct child,
	// which is what value() needs, so inner and outer tabs both turn to the input's page.
	for (Fl_Widget *widget = input; widget->parent(); widget = widget->parent())
		if (Fl_Tabs *tabs = dynamic_cast<Fl_Tabs *>(widget->parent()))
			tabs->value(widget);
	// flush draws only what is marked as damaged, and only if it is visible. Without this mark an
	// input that has not changed might not be drawn, and the colour read below could be an old
	// one.
	input->redraw();
	Fl::flush();
	return input->textcolor();
}

// A typed number: whether "Accept" takes it, and what it then stores.
struct TypedNumber {
	const char *label;
	Fl_Input *input;
	const char *text;
	// Decides which half of the test runs: stored and cleared, or refused and left open.
	bool taken;
	std::function<long long(const CharacterRecord &)> stored;
	// Looked at only when taken is true; the zeros in refused cases have no meaning.
	long long value;
};

TEST_F(CharacterSheet, ANumberBeyondInt32IsShownInRedAndAcceptStoresNothing)
{
	auto hits_max = [](const CharacterRecord &r) { return (long long)r.hits_max; };
	auto xp = [](const CharacterRecord &r) { return (long long)r.xp; };
	auto level = [](const CharacterRecord &r) { return (long long)r.level; };
	auto rank = [](const CharacterRecord &r) { return (long long)r.skills[4].rank; };
	auto got = [](const CharacterRecord &r) { return (long long)r.spells[3].got; };
	auto range = [](const CharacterRecord &r) { return (long long)r.weapons[1].range; };
	// The limit is that of a 32-bit int even for one-byte fields: level 2147483647 is taken and
	// stored as 255, while 4294967340, which is 2^32 + 44, is refused although its low byte would
	// give 44. It is the value that counts and not the number of digits, so 42 behind a row of
	// zeros is taken, and digits after the x in "2147483647x99999" play no part.
	const TypedNumber cases[] = {
		// label           input                    text                          taken  stored     value
		{"hits max",       hits_max_input,          "2147483647",                 true,  hits_max,  INT_MAX},
		{"hits max",       hits_max_input,          "2147483648",                 false, hits_max,  0},
		{"hits max",       hits_max_input,          "-2147483648",                true,  hits_max,  INT_MIN},
		{"hits max",       hits_max_input,          "-2147483649",                false, hits_max,  0},
		{"hits max",       hits_max_input,          "4294967295",                 false, hits_max,  0},
		{"hits max",       hits_max_input,          "99999999999",                false, hits_max,  0},
		{"hits max",       hits_max_input,          "000000000000000000042",      true,  hits_max,  42},
		{"hits max",       hits_max_input,          " 99999999999abc",            false, hits_max,  0},
		{"XP",             xp_input,                "12345678901234567890",       false, xp,        0},
		{"XP",             xp_input,                "2147483647x99999",           true,  xp,        INT_MAX},
		{"level",          level_input,             "4294967340",                 false, level,     0},
		{"level",          level_input,             "2147483647",                 true,  level,     255},
		{"skill rank 4",   skill_rank_inputs[4],    "-99999999999",               false, rank,      0},
		{"spell got 3",    spell_got_inputs[3],     "4294967297",                 false, got,       0},
		{"weapon range 1", weapon_range_inputs[1],  "2147483904",                 false, range,     0},
		{"weapon range 1", weapon_range_inputs[1],  "-2147483648",                true,  range,     0},
	};
	for (const TypedNumber &number : cases) {
		SCOPED_TRACE(std::string(number.label) + " typed as "" + number.text + """);
		roster[2] = crafted_record(2);
		// Kept to prove further down that a refused "Accept" changed no byte, not even in fields
		// whose inputs were in order.
		CharacterRecord before = roster[2];
		pick(2);
		number.input->value(number.text);
		// Checked before "Accept" is pressed: the colour follows the text itself and does not wait
		// for a refusal.
		EXPECT_EQ(drawn_text_color(number.input), number.taken ? FL_FOREGROUND_COLOR : FL_RED);
		press(accept_button);
		if (number.taken) {
			EXPECT_EQ(number.stored(roster[2]), number.value);
			EXPECT_FALSE(accept_button->active()) << "the sheet is stored and cleared";
			continue;
		}
		expect_same_bytes(&before, &roster[2], sizeof before);
		EXPECT_TRUE(accept_button->active()) << "the sheet stays open, to be mended";
		// The refused text stays as typed, so it can be corrected.
		EXPECT_STREQ(number.input->value(), number.text);
		EXPECT_EQ(drawn_text_color(number.input), FL_RED);
		// Besides proving that a mended sheet is stored, this leaves the sheet choosing again for
		// the next case.
		number.input->value("7");
		EXPECT_EQ(drawn_text_color(number.input), FL_FOREGROUND_COLOR) << "a number in range is drawn as any";
		press(accept_button);
		EXPECT_EQ(number.stored(roster[2]), 7) << "then Accept stores the sheet";
	}
}

// A spell level and the colour its row shows.
struct LevelColour {
	uint8_t level;
	Fl_Color colour;
};

TEST_F(CharacterSheet, SpellRowsTakeTheColourOfTheirLevel)
{
	// Levels 0 to 9 have a colour of their own, though some share one; 10, 99 and 255 stand for
	// the levels above. The loops below use the number of rows, 13, as a literal, so it has to
	// change along with this table.
	const LevelColour cases[] = {
		// level  colour
		{0,       FL_WHITE},
		{1,       FL_CYAN},
		{2,       FL_YELLOW},
		{3,       FL_GREEN},
		{4,       FL_MAGENTA},
		{5,       FL_GRAY},
		{6,       FL_WHITE},
		{7,       FL_GRAY},
		{8,       FL_CYAN},
		{9,       FL_MAGENTA},
		{10,      SPELL_LEVEL_FALLBACK_COLOR},
		{99,      SPELL_LEVEL_FALLBACK_COLOR},
		{255,     SPELL_LEVEL_FALLBACK_COLOR},
	};
	// All rows are made yellow first, so a row that showing record 1 fails to recolour stays
	// yellow and is noticed, except where yellow is right.
	CharacterRecord yellow = crafted_record(0);
	for (SpellRow &row : yellow.spells)
		row.level = 2;
	roster[0] = yellow;
	pick(0);
	press(cancel_button);
	CharacterRecord record = crafted_record(1);
	// Goes through the 13 levels again and again: row 0 has level 0, row 12 has 255 and row 13 has
	// level 0 again.
	for (int r = 0; r < SPELL_ROWS; r++)
		record.spells[r].level = cases[r % 13].level;
	roster[1] = record;
	// Taken before record 1 is shown, because the got and used columns must keep their colour
	// whatever the level is.
	Fl_Color got_colour = spell_got_inputs[0]->color(), used_colour = spell_used_inputs[0]->color();
	pick(1);
	for (int r = 0; r < SPELL_ROWS; r++) {
		SCOPED_TRACE("spell row " + std::to_string(r) + " at level " + std::to_string(cases[r % 13].level));
		EXPECT_EQ(spell_level_inputs[r]->color(), cases[r % 13].colour);
		EXPECT_EQ(spell_name_inputs[r]->color(), cases[r % 13].colour);
		EXPECT_EQ(spell_level_inputs[r]->value(), std::to_string(cases[r % 13].level));
		EXPECT_EQ(spell_got_inputs[r]->color(), got_colour);
		EXPECT_EQ(spell_used_inputs[r]->color(), used_colour);
	}
	press(cancel_button);
	for (int r = 0; r < SPELL_ROWS; r++) {
		SCOPED_TRACE("spell row " + std::to_string(r) + " after Cancel");
		// Leaving the sheet turns only the name white; the level input keeps the colour of the
		// record shown last.
		EXPECT_EQ(spell_name_inputs[r]->color(), FL_WHITE);
		EXPECT_EQ(spell_level_inputs[r]->color(), cases[r % 13].colour);
	}
}

TEST_F(CharacterSheet, SkillsPastTheMenuShowNoSkillAndNeverThePreviousOne)
{
	// 46 is the last skill in the menu and 47 the first one past it, so the limit is tested on
	// both sides.
	const uint8_t stored[] = {0, 46, 47, 100, 255};
	const int shown[] = {0, 46, -1, -1, -1};
	// Skills past the menu do not survive "Accept": the choice stands at -1, whose low eight bits
	// are 255, so 47 and 100 both come back as 255.
	const uint8_t stored_again[] = {0, 46, 255, 255, 255};
	// Skill 5 is not among the expected values, so a menu left on the previous record's skill
	// cannot pass.
	CharacterRecord previous = crafted_record(0);
	for (SkillEntry &entry : previous.skills)
		entry.skill = 5;
	roster[0] = previous;
	CharacterRecord record = crafted_record(1);
	for (int s = 0; s < 5; s++)
		record.skills[s].skill = stored[s];
	roster[1] = record;
	// After "Cancel" the menus stand on entry 0, while in the second round they still stand on
	// skill 5. Both starting points must lead to the same result.
	for (bool cancel_between : {true, false}) {
		SCOPED_TRACE(cancel_between ? "after Cancel" : "shown over the previous record");
		// Called directly and not through pick, since the second round shows record 1 while the
		// sheet is still editing and its name menus are closed.
		show_character(0);
		if (cancel_between)
			press(cancel_button);
		show_character(1);
		for (int s = 0; s < 5; s++) {
			SCOPED_TRACE("stored skill " + std::to_string(stored[s]));
			EXPECT_EQ(skill_choices[s]->value(), shown[s]);
			// Showing no skill must not be done by taking the menu away from the choice.
			EXPECT_EQ(skill_choices[s]->menu(), skill_menu);
		}
		press(cancel_button);
	}
	show_character(1);
	press(accept_button);
	for (int s = 0; s < 5; s++)
		EXPECT_EQ(roster[1].skills[s].skill, stored_again[s]) << "stored skill " << int(stored[s]);
	// The rows not touched above hold skills from the menu and must be stored back unchanged.
	for (int s = 5; s < SKILL_ROWS; s++)
		EXPECT_EQ(roster[1].skills[s].skill, record.skills[s].skill) << "skill row " << s;
}

// The sheet after it is left with one of its two buttons.
struct Ending {
	const char *label;
	Fl_Button *button;
};

TEST_F(CharacterSheet, LeavingTheSheetEmptiesTheRecordFieldsAndKeepsTheRest)
{
	const Ending endings[] = {{"Cancel", cancel_button}, {"Accept", accept_button}};
	for (const Ending &ending : endings) {
		SCOPED_TRACE(ending.label);
		craft_roster();
		pick(5);
		expect_editing();
		// These inputs keep the text of the record just left, until another one is shown. An input
		// that starts to be emptied has to move from this list to the checks below.
		std::vector<Fl_Input *> kept = {save_ref_input, save_fort_input, save_will_input, initiative_input,
			notes_input, xp_input, pp_input, gp_input};
		for (int w = 0; w < WEAPON_LINES; w++)
			kept.insert(kept.end(), {weapon_name_inputs[w], weapon_bonus_inputs[w], weapon_damage_inputs[w],
				weapon_critical_inputs[w], weapon_range_inputs[w]});
		kept.insert(kept.end(), spell_count_inputs, spell_count_inputs + SPELL_COUNT_INPUTS);
		// Copies the texts, as value() only points into the input's own buffer, which may change
		// when the button is pressed.
		std::vector<std::string> kept_texts;
		for (Fl_Input *input : kept)
			kept_texts.push_back(input->value());
		// Read while the record is shown, because the level colours must outlast the sheet's
		// clearing.
		std::vector<Fl_Color> level_colours;
		for (Fl_Input *input : spell_level_inputs)
			level_colours.push_back(input->color());
		press(ending.button);
		expect_choosing();
		for (Fl_Input *input : {name_input, level_input, hits_max_input, hits_cur_input, armor_class_input})
			EXPECT_STREQ(input->value(), "") << input->label();
		for (size_t i = 0; i < kept.size(); i++)
			EXPECT_EQ(kept[i]->value(), kept_texts[i]) << "kept input " << i;
		for (int s = 0; s < SKILL_ROWS; s++) {
			// The skill goes back to entry 0 and not to -1, and its rank becomes empty and not "0"
			// as at start-up.
			EXPECT_EQ(skill_choices[s]->value(), 0) << "skill row " << s;
			EXPECT_STREQ(skill_rank_inputs[s]->value(), "") << "skill row " << s;
		}
		for (int r = 0; r < SPELL_ROWS; r++) {
			Fl_Input *const row[] = {spell_level_inputs[r], spell_name_inputs[r], spell_got_inputs[r], spell_used_inputs[r]};
			for (Fl_Input *input : row)
				EXPECT_STREQ(input->value(), "") << "spell row " << r;
			EXPECT_EQ(spell_name_inputs[r]->color(), FL_WHITE) << "spell row " << r;
			EXPECT_EQ(spell_level_inputs[r]->color(), level_colours[r]) << "spell row " << r;
		}
		// Leaving the sheet does not reset the index, so whether a record is being edited has to
		// be read from the buttons and not from current_character.
		EXPECT_EQ(current_character, 5);
	}
}

TEST_F(CharacterSheet, CancelKeepsTheRecordAndTheMenus)
{
	craft_roster();
	CharacterRecord before = roster[3];
	// A copy, since the menu's own text could be replaced if the menu were filled again.
	std::string listed = player_choice->text(3);
	pick(3);
	// Changes a text, a number and a table row, so that a write of any of these kinds would show
	// in the record.
	name_input->value("Renamed");
	hits_max_input->value("99");
	spell_name_inputs[0]->value("Fireball");
	press(cancel_button);
	expect_same_bytes(&before, &roster[3], sizeof before);
	// A refill leaves the menu at -1, so an entry that is still picked shows that none took place.
	EXPECT_EQ(player_choice->value(), 3) << "the menus were rebuilt";
	EXPECT_EQ(player_choice->text(3), listed);
}

// A record renamed with "Accept", and the menus that list it.
struct Rename {
	int index;
	Fl_Choice *choice;
	// Null for a monster, for which the test looks at no log menu.
	Fl_Choice *log;
};

TEST_F(CharacterSheet, AcceptShowsTheNewNameInTheMenusAtOnce)
{
	const Rename cases[] = {{3, player_choice, log_choice}, {0, player_choice, log_choice}, {14, monster_choice, nullptr}};
	for (const Rename &rename : cases) {
		SCOPED_TRACE("record " + std::to_string(rename.index));
		// Changing the roster does not change the menus by itself, so they are filled again on the
		// next line; otherwise the old names looked for below would never have been listed.
		craft_roster();
		refresh_name_choices();
		pick(rename.index);
		name_input->value("Renamed Hero");
		press(accept_button);
		// Record 14 is entry 4 of the monster menu, by the same rule as in pick.
		int entry = rename.index % FIRST_MONSTER;
		EXPECT_EQ(rename.choice->value(), -1) << "no entry is picked after a refill";
		// FLTK counts the closing item of a menu in its size, hence the one added. The monster
		// menu is expected to have as many entries as the player menu.
		EXPECT_EQ(rename.choice->size(), PLAYER_COUNT + 1);
		EXPECT_STREQ(rename.choice->text(entry), "Renamed Hero");
		if (rename.log) {
			EXPECT_STREQ(rename.log->text(entry), "Renamed Hero");
		}
		// The old name must be gone from the whole menu, so a new entry added beside the old one
		// fails too.
		std::string old_name = "Brakka-" + std::to_string(rename.index);
		for (int k = 0; k < PLAYER_COUNT; k++)
			EXPECT_NE(rename.choice->text(k), old_name) << "entry " << k;
	}
}

TEST_F(CharacterSheet, TheThirdMonsterIsRecord12AndOnlyShowTraces)
{
	craft_roster();
	debug_flag = 1;
	// Sets the menu directly and not through pick, so the step from entry 2 to record 10 + 2 = 12
	// is checked without relying on the helper's arithmetic.
	std::string shown = captured_output([] {
		monster_choice->value(2);
		monster_choice->do_callback();
	});
	EXPECT_EQ(shown, "dAE: 12\n");
	EXPECT_EQ(current_character, 12);
	EXPECT_STREQ(name_input->value(), "Brakka-12");
	// Storing and leaving print nothing even with the flag on; only showing a record does.
	EXPECT_EQ(captured_output([] { press(accept_button); }), "");
	EXPECT_EQ(captured_output([] { pick(12); }), "dAE: 12\n");
	EXPECT_EQ(captured_output([] { press(cancel_button); }), "");
	debug_flag = 2;
	EXPECT_EQ(captured_output([] { pick(12); }), "") << "the trace needs the flag to equal 1";
}

TEST_F(CharacterSheet, ShowingBringsTheCharacterPageToFront)
{
	// The character page itself is included: showing a record when it is already in front must
	// leave it there.
	for (Fl_Tile *page : {character_page, spells_sheet_page, skills_page}) {
		SCOPED_TRACE(page->label());
		sheet_tabs->value(page);
		pick(1);
		EXPECT_EQ(sheet_tabs->value(), character_page);
		press(cancel_button);
		// Here "Cancel" is pressed while the sheet is already choosing; it still runs, and it must
		// leave the page as it is.
		sheet_tabs->value(page);
		press(cancel_button);
		EXPECT_EQ(sheet_tabs->value(), page) << "only showing changes the inner page";
	}
}

TEST_F(CharacterSheet, AcceptStoresTheSheetOverChangesLoggedMeanwhile)
{
	craft_roster();
	CharacterRecord before = roster[6];
	pick(6);
	// Stands for a change made elsewhere while the sheet is open. The sheet took its texts when
	// the record was picked and does not see it.
	roster[6].hits_cur -= 5;
	for (SpellRow &row : roster[6].spells)
		row.used = 0;
	press(accept_button);
	// The last writer wins: "Accept" stores the texts of the sheet, so the five points taken off
	// come back, as do the used spells set to 0.
	EXPECT_EQ(roster[6].hits_cur, before.hits_cur);
	for (int r = 0; r < SPELL_ROWS; r++)
		EXPECT_EQ(roster[6].spells[r].used, before.spells[r].used) << "spell row " << r;
}

TEST_F(CharacterSheet, EveryButtonAndMenuOfTheSheetCallsItsOperation)
{
	craft_roster();
	// From here on the callbacks are run on the widgets themselves, one after the other, so a
	// widget without its callback is found here.
	player_choice->value(9);
	player_choice->do_callback();
	EXPECT_EQ(current_character, 9);
	EXPECT_STREQ(name_input->value(), "Brakka-9");
	// An edited number that must reach the record shows that "Accept" really stored, and did not
	// just close the sheet.
	hits_cur_input->value("1");
	accept_button->do_callback();
	EXPECT_EQ(roster[9].hits_cur, 1);
	expect_choosing();
	monster_choice->value(0);
	monster_choice->do_callback();
	EXPECT_EQ(current_character, 10);
	// With its level and name blank, row 0 gives up its place when the rows are sorted.
	spell_level_inputs[0]->value("");
	spell_name_inputs[0]->value("");
	sort_button->do_callback();
	// The expected name is read from row 10 of the record, where it still stands, because sorting
	// moves the texts in the inputs and stores nothing until "Accept".
	EXPECT_STREQ(spell_name_inputs[0]->value(), roster[10].spells[10].name) << "the first row of level 0 moved up";
	cancel_button->do_callback();
	expect_choosing();
}

} // namespace

namespace {

// Presses a key, with the given shift state, as the X server sends it to the window.
void press_key(int key, int state)
{
	// FLTK keeps only the pointer to the text, so the buffer has to outlive this function.
	static char no_text[] = "";
	// FLTK keeps the current event in these static fields; they must be filled before Fl::handle,
	// as the widgets read them while they handle it.
	Fl::e_keysym = key;
	Fl::e_state = state;
	Fl::e_text = no_text;
	Fl::e_length = 0;
	Fl::handle(FL_KEYBOARD, main_window);
}

TEST_F(CharacterSheet, TabAndClicksPassTheCaptionsByAndTypedKeysReachTheNextInput)
{
	craft_roster();
	pick(1);
	// A widget on a hidden page cannot be reached by Tab or by a click, so both the outer and the
	// inner tabs have to show the page being tested.
	main_tabs->value(edit_page);
	struct Case {
		const char *what;
		Fl_Group *page;
		// The widgets on either side of the caption in the order Tab takes; moving widgets on a
		// page means changing these entries.
		Fl_Widget *before;
		Fl_Output *caption;
		const char *caption_text;
		Fl_Input *after;
	} cases[] = {
		{"weapon captions", character_page, initiative_input, weapon_header,
			"Weapon Name         Bon      Dam         Crit      Rge", weapon_name_inputs[0]},
		{"spell captions", spells_sheet_page, sort_button, spell_header, "Lvl, Name, Got, Usd", spell_count_inputs[0]},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		sheet_tabs->value(c.page);
		// Lets FLTK draw the new page and deal with waiting events first, so that none of them
		// moves the focus between the steps below.
		main_window->redraw();
		Fl::check();
		// Without the focus on the starting widget the Tab checks would say nothing, so the test
		// ends here if it cannot be set.
		ASSERT_TRUE(c.before->take_focus());
		press_key(FL_Tab, 0);
		EXPECT_EQ(Fl::focus(), c.after) << "Tab goes past the caption";
		// Starts from the input that the first Tab reached and must end on the starting widget, so
		// the caption is passed by in both directions.
		press_key(FL_Tab, FL_SHIFT);
		EXPECT_EQ(Fl::focus(), c.before) << "Shift+Tab goes back past it";
		EXPECT_FALSE(c.caption->take_focus());
		// Aims at the middle of the caption. Both the event and the widget's position are counted
		// from the window's corner, so no page offset is added.
		Fl::e_x = c.caption->x() + c.caption->w() / 2;
		Fl::e_y = c.caption->y() + c.caption->h() / 2;
		Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
		Fl::handle(FL_PUSH, main_window);
		// The release completes the click, so FLTK does not go on treating the caption as pressed
		// in the next case.
		Fl::handle(FL_RELEASE, main_window);
		EXPECT_NE(Fl::focus(), c.caption) << "a click on the caption gives it no focus";
		// The caption's text is its label, while its value stays empty; neither the keys nor the
		// click may change them.
		EXPECT_STREQ(c.caption->label(), c.caption_text) << "the caption stays";
		EXPECT_STREQ(c.caption->value(), "");
	}
	press(cancel_button);
}

} // namespace
