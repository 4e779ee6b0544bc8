// "Sort List" on the real widgets: a stable sort of the sheet's spell rows by
// level that drops rows without a name or with a level past 9.
#include "app/app.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "editor/spell_sort.h"
#include "roster/character_record.h"
#include "support/program.h"
#include "support/records.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Fixture shared by the sort tests. The roster, the widgets and debug_flag are globals that
// outlive a test, so SetUp puts the program and the sheet back to a known start before each TEST_F
// body. A test then types rows into the widgets, calls sort_spell_rows() and reads the same
// widgets back.
class SpellSort : public ::testing::Test {
protected:
	void SetUp() override
	{
		reset_program();
		clear_character_sheet();
	}
};

// The four texts of one spell row on the sheet.
struct RowText {
	std::string level, name, got, used;
	bool operator==(const RowText &other) const
	{
		// got and used are compared as text, so an empty count and "0" are different rows. The
		// sort turns the first into the second.
		return level == other.level && name == other.name && got == other.got && used == other.used;
	}
};

// Lets a failed EXPECT_EQ on RowText print the four texts, for example [3|Bless|1|0].
std::ostream &operator<<(std::ostream &out, const RowText &row)
{
	return out << "[" << row.level << "|" << row.name << "|" << row.got << "|" << row.used << "]";
}

// A row typed at a sheet position.
struct PlacedRow {
	// Index into the four spell input arrays, from 0 to SPELL_ROWS - 1. Gaps between positions
	// stay empty, as type_row touches only the position it is given.
	int position;
	RowText row;
};

void type_row(int position, const RowText &row)
{
	// Sets the text of the widgets directly and converts nothing, so input such as "  4x" or "-1"
	// reaches the sort exactly as given.
	spell_level_inputs[position]->value(row.level.c_str());
	spell_name_inputs[position]->value(row.name.c_str());
	spell_got_inputs[position]->value(row.got.c_str());
	spell_used_inputs[position]->value(row.used.c_str());
}

std::vector<RowText> sheet_rows()
{
	// Copies every text into strings, so the result is a snapshot that later changes to the
	// widgets can't alter.
	std::vector<RowText> rows;
	for (int r = 0; r < SPELL_ROWS; r++)
		rows.push_back({spell_level_inputs[r]->value(), spell_name_inputs[r]->value(),
			spell_got_inputs[r]->value(), spell_used_inputs[r]->value()});
	return rows;
}

// Reports every sheet position whose texts differ from the expected rows,
// which fill the first positions; the rest must be empty.
void expect_sheet(const std::vector<RowText> &expected)
{
	std::vector<RowText> rows = sheet_rows();
	for (int r = 0; r < SPELL_ROWS; r++) {
		// Past the end of expected the wanted row is four empty strings, which also catches old
		// rows left behind below the sorted ones. expected must not be longer than SPELL_ROWS, as
		// the loop looks no further.
		RowText want = r < (int)expected.size() ? expected[r] : RowText{};
		EXPECT_EQ(rows[r], want) << "position " << r;
	}
}

// Runs body with stdout redirected and returns what it printed. The framework allows one stdout
// capture at a time, so body must not start another.
std::string captured_output(const std::function<void()> &body)
{
	testing::internal::CaptureStdout();
	body();
	// Pushes text still held in the stdio buffer into the capture before it is read back.
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

// Sixty named rows whose levels run 9 down to 0 ten times.
std::vector<PlacedRow> full_sheet()
{
	std::vector<PlacedRow> rows;
	// Level is 9 - r % 10, so row 0 is level 9, row 9 is level 0 and row 10 is level 9 again. The
	// name and the got count carry the old row number, which makes each row traceable after the
	// sort.
	for (int r = 0; r < SPELL_ROWS; r++)
		rows.push_back({r, {std::to_string(9 - r % 10), "S" + std::to_string(r), std::to_string(r), "1"}});
	return rows;
}

// The full sheet sorted: level by level, and by old row within a level.
std::vector<RowText> full_sheet_sorted()
{
	std::vector<RowText> rows;
	// Old rows of a level start at 9 - level and lie ten apart: level 0 collects rows 9, 19 up to
	// 59, level 9 collects rows 0, 10 up to 50.
	for (int level = 0; level < 10; level++)
		for (int r = 9 - level; r < SPELL_ROWS; r += 10)
			rows.push_back({std::to_string(level), "S" + std::to_string(r), std::to_string(r), "1"});
	return rows;
}

struct SortCase {
	const char *label;
	std::vector<PlacedRow> before;
	std::vector<RowText> after;
};

TEST_F(SpellSort, SortsStablyByLevelAndDropsWhatHasNoPlace)
{
	// 34 characters long, so it exceeds the 29 that the sheet is expected to show after the sort.
	const std::string long_name = "Mordenkainen's Magnificent Mansion";
	// Numbers pass through eight unsigned bits: 300 becomes 300 - 256 = 44, 256 becomes 0 and -1
	// becomes 255. That is why a typed level of -1 is dropped as past 9 while 256 survives as
	// level 0. Placed rows may be listed in any order, since each carries its own position.
	const SortCase cases[] = {
		{"levels 3, 1, 3, 0",
			{{0, {"3", "Bless", "1", "0"}}, {1, {"1", "Cure", "2", "1"}}, {2, {"3", "Prayer", "1", "1"}}, {3, {"0", "Light", "3", "0"}}},
			{{"0", "Light", "3", "0"}, {"1", "Cure", "2", "1"}, {"3", "Bless", "1", "0"}, {"3", "Prayer", "1", "1"}}},
		{"an empty level counts as level 0",
			{{0, {"2", "Aid", "1", "1"}}, {1, {"", "Guidance", "", ""}}},
			{{"0", "Guidance", "0", "0"}, {"2", "Aid", "1", "1"}}},
		{"a level without a name vanishes with its counts",
			{{0, {"1", "", "4", "2"}}, {1, {"1", "Sleep", "1", "0"}}},
			{{"1", "Sleep", "1", "0"}}},
		{"levels 10 to 255 vanish, typed negative ones too",
			{{0, {"12", "Wish", "1", "0"}}, {1, {"-1", "Gate", "1", "0"}}, {2, {"10", "Shapechange", "1", "0"}},
				{3, {"255", "Miracle", "1", "0"}}, {4, {"9", "Meteor Swarm", "1", "0"}}},
			{{"9", "Meteor Swarm", "1", "0"}}},
		{"256 keeps its low eight bits and is level 0",
			{{0, {"5", "Raise Dead", "1", "0"}}, {1, {"256", "Detect Magic", "2", "0"}}},
			{{"0", "Detect Magic", "2", "0"}, {"5", "Raise Dead", "1", "0"}}},
		{"numbers show as stored, names as Accept keeps them",
			{{7, {"  4x", long_name, "300", "-1"}}},
			{{"4", long_name.substr(0, 29), "44", "255"}}},
		{"rows of one level keep their order across the sheet",
			{{59, {"4", "D", "1", "1"}}, {30, {"4", "B", "1", "1"}}, {0, {"4", "A", "1", "1"}}, {31, {"4", "C", "1", "1"}},
				{1, {"9", "Z", "1", "1"}}, {58, {"0", "Y", "1", "1"}}},
			{{"0", "Y", "1", "1"}, {"4", "A", "1", "1"}, {"4", "B", "1", "1"}, {"4", "C", "1", "1"},
				{"4", "D", "1", "1"}, {"9", "Z", "1", "1"}}},
		{"every row empty", {}, {}},
		{"a full sheet", full_sheet(), full_sheet_sorted()},
	};
	for (const SortCase &sort : cases) {
		SCOPED_TRACE(sort.label);
		// SetUp runs once for the whole test, so each case has to empty the sheet itself or rows
		// of the previous case would be sorted along.
		clear_character_sheet();
		for (const PlacedRow &placed : sort.before)
			type_row(placed.position, placed.row);
		sort_spell_rows();
		expect_sheet(sort.after);
		// A second sort of the sorted sheet must change nothing, neither the order nor the
		// converted numbers.
		sort_spell_rows();
		expect_sheet(sort.after);
	}
}

TEST_F(SpellSort, TracesTheReadThePlacementAndTheWriteBack)
{
	// Six rows that take different paths: four are placed, row 4 is read but has a level past 9,
	// and row 5 has no name and doesn't appear in the trace at all.
	type_row(0, {"3", "Bless", "1", "0"});
	type_row(1, {"1", "Cure", "2", "1"});
	type_row(2, {"3", "Prayer", "1", "1"});
	type_row(3, {"0", "Light", "3", "0"});
	type_row(4, {"12", "Wish", "1", "0"});
	type_row(5, {"2", "", "1", "0"});
	debug_flag = 1;
	std::string trace = captured_output(sort_spell_rows);
	// Three groups in order. The read gives row = level and name. The placement gives old row
	// (level) = new position (name), so "3 (0) = 0 (Light)" moves row 3 to position 0. The
	// write-back gives new position = old row, so "0 = 3" is the same move seen from the other
	// side.
	EXPECT_EQ(trace,
		"dASS: 0 = 3 Bless\n"
		"dASS: 1 = 1 Cure\n"
		"dASS: 2 = 3 Prayer\n"
		"dASS: 3 = 0 Light\n"
		"dASS: 4 = 12 Wish\n"
		"dASS: 3 (0) = 0 (Light)\n"
		"dASS: 1 (1) = 1 (Cure)\n"
		"dASS: 0 (3) = 2 (Bless)\n"
		"dASS: 2 (3) = 3 (Prayer)\n"
		"dASS: 0 = 3\n"
		"dASS: 1 = 1\n"
		"dASS: 2 = 0\n"
		"dASS: 3 = 2\n");
}

TEST_F(SpellSort, WritesNoTraceWhenEveryRowIsEmptyOrTheFlagIsNotOne)
{
	debug_flag = 1;
	EXPECT_EQ(captured_output(sort_spell_rows), "");
	type_row(0, {"1", "Cure", "1", "0"});
	// Row 0 now has something to trace, so the silence comes from the flag: the value 1 turns the
	// trace on, 2 does not.
	debug_flag = 2;
	EXPECT_EQ(captured_output(sort_spell_rows), "");
}

TEST_F(SpellSort, FilledPositionsTakeTheirLevelsColoursEmptyOnesKeepTheirs)
{
	// Showing a record whose rows are all level 2 gives every position that level's colours.
	// Clearing the sheet then removes the texts but leaves the colours, so positions the sort
	// doesn't fill can be told from those it does.
	CharacterRecord yellow = crafted_record(0);
	for (SpellRow &row : yellow.spells)
		row.level = 2;
	roster[0] = yellow;
	show_character(0);
	clear_character_sheet();
	type_row(0, {"5", "Raise Dead", "1", "0"});
	type_row(1, {"1", "Cure", "1", "0"});
	sort_spell_rows();
	EXPECT_EQ(spell_level_inputs[0]->color(), FL_CYAN);
	EXPECT_EQ(spell_name_inputs[0]->color(), FL_CYAN);
	EXPECT_EQ(spell_level_inputs[1]->color(), FL_GRAY);
	EXPECT_EQ(spell_name_inputs[1]->color(), FL_GRAY);
	// Positions 2 and up got no row and must still show the level 2 colours, yellow for the level
	// and white for the name.
	for (int r = 2; r < SPELL_ROWS; r++) {
		EXPECT_EQ(spell_level_inputs[r]->color(), FL_YELLOW) << "position " << r;
		EXPECT_EQ(spell_name_inputs[r]->color(), FL_WHITE) << "position " << r;
	}
}

TEST_F(SpellSort, ChangesOnlyTheSpellRowsOfTheSheet)
{
	for (int i = 0; i < ROSTER_SIZE; i++)
		roster[i] = crafted_record(i);
	// A full copy of the roster, so a stray write to any record is found, not just one to the
	// shown record 13.
	std::vector<CharacterRecord> before(roster, roster + ROSTER_SIZE);
	show_character(13);
	std::vector<std::string> others;
	std::vector<Fl_Input *> other_inputs = {name_input, level_input, hits_max_input, notes_input};
	other_inputs.insert(other_inputs.end(), spell_count_inputs, spell_count_inputs + SPELL_COUNT_INPUTS);
	// Stores copies of the texts, because the pointers returned by value() may not outlast a
	// change to the widgets.
	for (Fl_Input *input : other_inputs)
		others.push_back(input->value());
	sort_spell_rows();
	for (const std::string &line : byte_differences(before.data(), roster, sizeof roster))
		ADD_FAILURE() << line;
	EXPECT_EQ(current_character, 13);
	for (size_t i = 0; i < other_inputs.size(); i++)
		EXPECT_EQ(other_inputs[i]->value(), others[i]) << "input " << i;
	// The sheet must still be in the middle of an edit: the player choice locked, Accept and
	// Cancel available.
	EXPECT_FALSE(player_choice->active());
	EXPECT_TRUE(accept_button->active());
	EXPECT_TRUE(cancel_button->active());
	EXPECT_STREQ(spell_level_inputs[0]->value(), "0");
}

TEST_F(SpellSort, CancelThrowsTheOrderAwayAndAcceptStoresIt)
{
	CharacterRecord record = crafted_record(3);
	roster[3] = record;
	show_character(3);
	sort_spell_rows();
	// Clearing the sheet stands in for Cancel here. The sort worked on widgets only, so the stored
	// record must still match its copy byte for byte.
	clear_character_sheet();
	for (const std::string &line : byte_differences(&record, &roster[3], sizeof record))
		ADD_FAILURE() << "after Cancel: " << line;
	show_character(3);
	// Drops two more rows, one for each reason: row 4 loses its name and row 5 gets a level past
	// 9.
	spell_name_inputs[4]->value("");
	spell_level_inputs[5]->value("12");
	sort_spell_rows();
	accept_character();
	// Builds the expected order from the untouched copy: levels outside, rows inside, which is
	// what a stable sort gives. The pointers stay valid because record is not changed again.
	std::vector<const SpellRow *> kept;
	for (int level = 0; level < 10; level++)
		for (int r = 0; r < SPELL_ROWS; r++)
			if (record.spells[r].level == level && record.spells[r].name[0] && r != 4 && r != 5)
				kept.push_back(&record.spells[r]);
	// 60 rows less rows 2, 4 and 5 leave 57. This has to hold before the loop below uses kept to
	// decide which positions are empty.
	ASSERT_EQ(kept.size(), 57u) << "rows 2 (no name), 4 and 5 are dropped";
	const SpellRow empty = {};
	for (int i = 0; i < SPELL_ROWS; i++) {
		SCOPED_TRACE("row " + std::to_string(i));
		const SpellRow &source = i < (int)kept.size() ? *kept[i] : empty;
		const SpellRow &stored = roster[3].spells[i];
		// The expected name starts as all zeros and takes at most SPELL_NAME_CHARACTERS bytes,
		// stopping at an earlier zero. Comparing the whole field then also checks that the bytes
		// after the name are zero.
		char name[sizeof source.name] = {};
		memcpy(name, source.name, strnlen(source.name, SPELL_NAME_CHARACTERS));
		EXPECT_EQ(stored.level, source.level);
		EXPECT_EQ(std::string(stored.name, sizeof stored.name), std::string(name, sizeof name));
		EXPECT_EQ(stored.got, source.got);
		EXPECT_EQ(stored.used, source.used);
		// Compared with the old row at position i, not with source: the sort moves level, name and
		// counts but not these bytes.
		EXPECT_EQ(memcmp(stored.reserved, record.spells[i].reserved, sizeof stored.reserved), 0)
			<< "the reserved bytes of a row stay with its position";
	}
}

} // namespace
