// The "Spells" page on the real widgets: listings by class and level and by
// domain and level below the counter, the name search, one spell's details,
// the trace lines and the duration line in all its forms.
#include "app/app.h"
#include "app/system_page.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "spells/spell_browser.h"
#include "spells/spell_menus.h"
#include "spells/spell_tables.h"
#include "spells/spells_page.h"
#include "support/program.h"
#include "support/spell_rows.h"

#include <FL/Fl.H>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// These are positions in class_choice and class_menu and also the values spell_class takes. MAGE
// and SORCEROR both read the arcane table, so the tests tell the tables apart by comparing with
// CLERIC alone.
const int CLERIC = 0, MAGE = 1, SORCEROR = 2;
// Domains are counted from zero in menu order. A row's level for a domain is in
// levels[FIRST_DOMAIN_COLUMN + domain], so these numbers must be shifted before they are used as a
// column.
const int DIVINATION = 9, HEALING = 17, WATER = 35;

// The page as it stands before any test touches it.
struct PageState {
	int spell_class;
	int class_value;
	std::string class_text;
	int domain_value;
	std::string domain_text;
	bool domain_active;
	std::string search_text;
	int list_lines;
	int detail_lines;
	double counter;
};
// Written once by StartUpSnapshot and only read afterwards, so it still holds the start-up values
// after other tests have changed the widgets.
PageState start_up;

// Builds the program before the first test and notes the page's start-up state.
class StartUpSnapshot : public ::testing::Environment {
public:
	// Google Test runs this before the first test, whatever the test order, and it owns the
	// registered object, which must therefore not be deleted here.
	void SetUp() override
	{
		build_program_once();
		// The values are matched to PageState's fields by position, so a field added or moved
		// there has to be added or moved here too. The texts are copied into strings and do not
		// follow the widgets later.
		start_up = {spell_class, class_choice->value(), class_choice->text(), domain_choice->value(),
			domain_choice->text(), domain_choice->active() != 0, spell_search_input->value(),
			spell_list_browser->size(), spell_detail_browser->size(), max_spell_level_counter->value()};
	}
};
::testing::Environment *const snapshot = ::testing::AddGlobalTestEnvironment(new StartUpSnapshot);

Lines lines_of(const Fl_Browser *browser)
{
	Lines lines;
	// Fl_Browser counts its lines from 1 to size(), while the returned vector counts from 0. Line
	// n of the browser is therefore element n - 1.
	for (int line = 1; line <= browser->size(); line++)
		lines.push_back(browser->text(line));
	return lines;
}

std::string header(int level)
{
	// The text before the number is 11 characters long: four spaces, "Level:" and one space.
	// is_header looks for the same text and names_by_level skips exactly 11 characters, so the
	// three must change together.
	return "    Level: " + std::to_string(level);
}

bool is_header(const std::string &line)
{
	// Searching backwards from position 0 can only match at the very start, which makes this a
	// prefix test. A line with the same words further in is not a header.
	return line.rfind("    Level: ", 0) == 0;
}

Lines headers_of(const Lines &lines)
{
	Lines headers;
	for (const std::string &line : lines)
		if (is_header(line))
			headers.push_back(line);
	return headers;
}

Lines headers_up_to(int last_level)
{
	Lines headers;
	// A last level of 0 gives no headers at all, which is what a counter of 1 is expected to
	// produce.
	for (int level = 1; level <= last_level; level++)
		headers.push_back(header(level));
	return headers;
}

// Each name of a listing with the level of the header it stands under; a name
// above every header gets level -1.
std::vector<std::pair<std::string, int>> names_by_level(const Lines &lines)
{
	std::vector<std::pair<std::string, int>> names;
	int level = -1;
	for (const std::string &line : lines) {
		// From "    Level: 7" substr(11) leaves "7", and the names that follow get level 7 until
		// the next header replaces it.
		if (is_header(line))
			level = std::stoi(line.substr(11));
		else
			names.push_back({line, level});
	}
	return names;
}

// Standard output written while action runs.
std::string stdout_of(const std::function<void()> &action)
{
	// Text still waiting in the stdio buffer belongs to the real output. Without this flush it
	// would be written to the file and counted as the action's.
	fflush(stdout);
	char path[] = "/tmp/gorm-trace-XXXXXX";
	// mkstemp writes the chosen name over the X's, so path has to be a writable array and not a
	// pointer to a literal.
	int file = mkstemp(path);
	// Keeps a second descriptor on the real standard output, the only way back to it once dup2 has
	// pointed descriptor 1 at the file.
	int saved = dup(1);
	dup2(file, 1);
	action();
	// Output to a file is usually buffered in full, so the action's text must be pushed out while
	// descriptor 1 still leads to the file. After the next line it would go to the real output
	// instead.
	fflush(stdout);
	dup2(saved, 1);
	close(saved);
	std::string output;
	char chunk[4096];
	// Descriptor 1 was a duplicate of file and shared its offset, which now stands at the end of
	// what was written. Reading without going back to the start would give nothing.
	lseek(file, 0, SEEK_SET);
	// read may return less than a full chunk, so the loop goes on until it returns 0 at the end of
	// the file or a negative value on an error.
	for (ssize_t got; (got = read(file, chunk, sizeof chunk)) > 0;)
		output.append(chunk, (size_t)got);
	close(file);
	unlink(path);
	return output;
}

// A text typed into "Name:" while a class is picked, and the names it lists.
struct SearchCase {
	// Serves both as the value picked in class_choice and as the index into class_menu for the
	// failure message.
	int class_index;
	const char *text;
	Lines expected;
};

// The widgets and globals are shared by all tests in the process, so each test of this fixture
// begins with reset_program. The helpers set a widget and then run its callback, because FLTK's
// value setters do not call it themselves.
class SpellBrowser : public ::testing::Test {
protected:
	void SetUp() override
	{
		reset_program();
	}

	// The user's actions, each through the widget's own callback.
	void pick_class(int index)
	{
		class_choice->value(index);
		class_choice->do_callback();
	}

	void pick_domain(int index)
	{
		domain_choice->value(index);
		domain_choice->do_callback();
	}

	void type(const char *text)
	{
		spell_search_input->value(text);
		spell_search_input->do_callback();
	}

	// Takes a browser line, counted from 1. The line must exist in the current listing, so a test
	// fills the list before it clicks.
	void click_line(int line)
	{
		spell_list_browser->select(line);
		spell_list_browser->do_callback();
	}

	// Runs the callback with nothing selected, the case of a click that hits no line.
	void click_no_line()
	{
		spell_list_browser->deselect();
		spell_list_browser->do_callback();
	}

	// Finds name with the search and clicks it.
	void show(const char *name)
	{
		// The search replaces whatever was listed and looks only in the current class's table, so
		// the class has to be picked first. The listing before the call is gone afterwards.
		type(name);
		Lines found = lines_of(spell_list_browser);
		for (size_t line = 0; line < found.size(); line++)
			if (found[line] == name)
				return click_line((int)line + 1);
		// This marks the test as failed but does not stop it. The details then still show the
		// previous spell, and later checks may fail as a consequence.
		ADD_FAILURE() << name << " not found by the search";
	}

	// Types each case's text with its class picked and checks the listed names.
	void expect_searches(const std::vector<SearchCase> &cases)
	{
		for (const SearchCase &c : cases) {
			SCOPED_TRACE(std::string(class_menu[c.class_index].text) + " \"" + c.text + "\"");
			// The class comes first because the search reads the table of the class picked at that
			// moment.
			pick_class(c.class_index);
			type(c.text);
			EXPECT_EQ(lines_of(spell_list_browser), c.expected);
		}
	}

	Lines details()
	{
		return lines_of(spell_detail_browser);
	}
};

// Uses TEST and not the fixture, and reads only the snapshot. The outcome is the same whether it
// runs first or after tests that changed the page.
TEST(SpellPageStartUp, ClericAirActiveEmptyTextEmptyLists)
{
	EXPECT_EQ(start_up.spell_class, 0);
	EXPECT_EQ(start_up.class_value, 0);
	EXPECT_EQ(start_up.class_text, "Cleric");
	EXPECT_EQ(start_up.domain_value, 0);
	EXPECT_EQ(start_up.domain_text, "Air");
	EXPECT_TRUE(start_up.domain_active);
	EXPECT_EQ(start_up.search_text, "");
	EXPECT_EQ(start_up.list_lines, 0);
	EXPECT_EQ(start_up.detail_lines, 0);
	EXPECT_EQ(start_up.counter, 5);
}

TEST_F(SpellBrowser, WaterAtTenHoldsNineHeadersAndAcidFogUnderSeven)
{
	pick_class(CLERIC);
	max_spell_level_counter->value(10);
	pick_domain(WATER);
	// A level's header is listed even when no spell stands under it. With the counter at 10 that
	// gives levels 1 to 9, and the single Water spell falls between headers 7 and 8.
	Lines expected = headers_up_to(7);
	expected.push_back("Acid Fog");
	for (int level = 8; level <= 9; level++)
		expected.push_back(header(level));
	EXPECT_EQ(lines_of(spell_list_browser), expected);
}

TEST_F(SpellBrowser, ClassListingsStopBelowTheCounterWithEveryRowOfEachLevel)
{
	// The index is the spell level. Entry 0 is only a filler, since the listings begin at level 1.
	const int cleric_counts[10] = {0, 33, 30, 36, 24, 25, 18, 13, 13, 9};
	const int mage_counts[10] = {0, 45, 40, 41, 38, 39, 35, 28, 26, 22};
	// Listed levels lie strictly below the counter's whole part: 5 gives 1 to 4 and 1 gives none.
	// The 4.7 case ends at 3, not 4, so the fraction is dropped before the comparison.
	struct Case {
		int class_index;
		double counter;
		int last_level;
		const int *counts;
	} cases[] = {
		// class    counter last  counts
		{CLERIC,    1,      0,    cleric_counts},
		{CLERIC,    5,      4,    cleric_counts},
		{CLERIC,    10,     9,    cleric_counts},
		{CLERIC,    4.7,    3,    cleric_counts},
		{MAGE,      1,      0,    mage_counts},
		{MAGE,      5,      4,    mage_counts},
		{MAGE,      10,     9,    mage_counts},
		{SORCEROR,  1,      0,    mage_counts},
		{SORCEROR,  5,      4,    mage_counts},
		{SORCEROR,  10,     9,    mage_counts},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE("class " + std::to_string(c.class_index) + ", counter " + std::to_string(c.counter));
		// Setting the counter alone lists nothing anew. The class pick after it is what reads the
		// counter, so the two lines cannot be swapped.
		max_spell_level_counter->value(c.counter);
		pick_class(c.class_index);
		Lines lines = lines_of(spell_list_browser);
		EXPECT_EQ(headers_of(lines), headers_up_to(c.last_level));
		// Guards the array below: a name above the first header would have level -1 and index
		// per_level out of bounds. An empty listing is allowed because a counter of 1 gives one.
		ASSERT_TRUE(lines.empty() || is_header(lines[0]));
		int per_level[10] = {0};
		for (const auto &[name, level] : names_by_level(lines)) {
			per_level[level]++;
			// Column 0 of a divine row's levels is the cleric's own level, while an arcane row has
			// one level that serves both Mage and Sorceror.
			int table_level = c.class_index == CLERIC ? divine_row(name)->levels[0] : arcane_row(name)->level;
			EXPECT_EQ(table_level, level) << name;
		}
		for (int level = 1; level <= c.last_level; level++)
			EXPECT_EQ(per_level[level], c.counts[level]) << "names under level " << level;
	}
}

TEST_F(SpellBrowser, EveryDomainListsItsRowsUnderTheirDomainLevel)
{
	// One count for each domain in menu order, so a new or moved menu entry shifts the table.
	// Entry 35 is Water with its one spell, and entry 9 is Divination with none.
	const int rows_per_domain[DOMAIN_COUNT] = {
		9, 9, 5, 6, 9, 1, 4, 9, 9, 0, 4, 9, 9, 0, 9, 3, 9, 9,
		1, 9, 9, 9, 3, 9, 2, 0, 0, 9, 9, 9, 0, 9, 9, 9, 9, 1,
	};
	pick_class(CLERIC);
	max_spell_level_counter->value(10);
	for (int domain = 0; domain < DOMAIN_COUNT; domain++) {
		SCOPED_TRACE(domain_menu[domain].text);
		pick_domain(domain);
		Lines lines = lines_of(spell_list_browser);
		// The nine headers are expected for domains without rows as well, which also makes the
		// access to lines[0] below valid.
		EXPECT_EQ(headers_of(lines), headers_up_to(9));
		ASSERT_TRUE(is_header(lines[0]));
		auto names = names_by_level(lines);
		EXPECT_EQ((int)names.size(), rows_per_domain[domain]);
		// Checks each name against the domain's own column, because a spell's level in a domain
		// can differ from its level for the class.
		for (const auto &[name, level] : names)
			EXPECT_EQ(divine_row(name)->levels[FIRST_DOMAIN_COLUMN + domain], level) << name;
	}
}

// Divination has no rows, so its listing shows how headers depend on the counter alone. Healing at
// 4 shows names and headers together, with levels 1 to 3 listed.
TEST_F(SpellBrowser, DomainListingFollowsTheCounterAndADomainWithoutRowsHasHeadersOnly)
{
	pick_class(CLERIC);
	struct Case {
		int domain;
		double counter;
		Lines expected;
	} cases[] = {
		{DIVINATION, 10, headers_up_to(9)},
		{DIVINATION, 5,  headers_up_to(4)},
		{HEALING,    1,  {}},
		{HEALING,    4,  {header(1), "Cure Light Wounds", header(2), "Cure Moderate Wounds", header(3),
			"Cure Serious Wounds"}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(domain_menu[c.domain].text) + " at " + std::to_string(c.counter));
		max_spell_level_counter->value(c.counter);
		pick_domain(c.domain);
		EXPECT_EQ(lines_of(spell_list_browser), c.expected);
	}
}

TEST_F(SpellBrowser, DomainListingOnlyClearsTheListWhileAnArcaneClassIsPicked)
{
	for (int class_index : {MAGE, SORCEROR}) {
		SCOPED_TRACE(class_menu[class_index].text);
		pick_class(class_index);
		// Makes sure there is a listing to clear. With an empty list the check after the call
		// would prove nothing.
		ASSERT_GT(spell_list_browser->size(), 0);
		// Called directly, since the domain choice is inactive for these classes. The function
		// takes a column of the levels array, so the offset that the menu index lacks is added
		// here.
		list_spells_by_domain(FIRST_DOMAIN_COLUMN + HEALING);
		EXPECT_EQ(spell_list_browser->size(), 0);
		EXPECT_EQ(spell_class, class_index);
		EXPECT_FALSE(domain_choice->active());
	}
}

TEST_F(SpellBrowser, ClassPicksSetTheDomainChoiceAndListAgainWithTheCurrentCounter)
{
	// The steps are one sequence, and each starts from the state the previous one left. Picking
	// Mage twice shows that the same class lists again, with 4 headers at counter 5 and then 2 at
	// counter 3.
	struct Step {
		int class_index;
		double counter;
		bool domain_active;
		int headers;
	} steps[] = {
		// class    counter active headers
		{MAGE,      5,      false, 4},
		{MAGE,      3,      false, 2},
		{CLERIC,    3,      true,  2},
		{SORCEROR,  6,      false, 5},
		{CLERIC,    2,      true,  1},
		{CLERIC,    9,      true,  8},
	};
	for (const Step &step : steps) {
		SCOPED_TRACE(std::string(class_menu[step.class_index].text) + " at " + std::to_string(step.counter));
		max_spell_level_counter->value(step.counter);
		pick_class(step.class_index);
		EXPECT_EQ(spell_class, step.class_index);
		EXPECT_EQ(domain_choice->active() != 0, step.domain_active);
		EXPECT_EQ((int)headers_of(lines_of(spell_list_browser)).size(), step.headers);
	}
}

TEST_F(SpellBrowser, ClassValueWithoutAnItemClearsAndLeavesTheDomainChoice)
{
	// The domain choice is active for Cleric and inactive for Mage, so the two rounds show that it
	// is left alone in either state and not set to a fixed one.
	for (int class_index : {CLERIC, MAGE}) {
		SCOPED_TRACE(class_menu[class_index].text);
		pick_class(class_index);
		show("Light");
		bool domain_active = domain_choice->active();
		// The menu's items are 0 to 2, so 3 can only be reached by a direct call. The value is
		// still stored in spell_class, and the search that follows finds no table to read.
		list_spells_by_class(3);
		EXPECT_EQ(spell_class, 3);
		EXPECT_EQ(spell_list_browser->size(), 0);
		EXPECT_EQ(domain_choice->active(), domain_active);
		type("Light");
		EXPECT_EQ(spell_list_browser->size(), 0);
		EXPECT_EQ(details()[0], "Name: Light") << "the details stay";
	}
}

TEST_F(SpellBrowser, CureInAnyCaseFindsTheFiveDivineCuresAndNoArcaneSpell)
{
	const Lines cures = {"Cure Critical Wounds", "Cure Light Wounds", "Cure Minor Wounds", "Cure Moderate Wounds",
		"Cure Serious Wounds"};
	// The search compares the start of the name and ignores case. "cure m" narrows five names to
	// the two that go on with M, and the arcane table has no name beginning with "cure".
	const std::vector<SearchCase> cases = {
		{CLERIC,   "cure", cures},
		{CLERIC,   "CURE", cures},
		{CLERIC,   "Cure", cures},
		{CLERIC,   "cUrE", cures},
		{CLERIC,   "cure m", {"Cure Minor Wounds", "Cure Moderate Wounds"}},
		{MAGE,     "cure", {}},
		{MAGE,     "CURE", {}},
		{SORCEROR, "cure", {}},
	};
	expect_searches(cases);
}

TEST_F(SpellBrowser, SearchIgnoresCounterAndDomainAndNeedsATextNotBeginningWithASpace)
{
	// "Acid Fog!" is longer than the name it resembles and so cannot be a beginning of it. In
	// "Order\x92s" the escape ends at the s because that is no hex digit; a letter from a to f
	// there would be taken into the escape.
	const std::vector<SearchCase> cases = {
		{CLERIC,   "acid fog",        {"Acid Fog"}},
		{CLERIC,   "Acid Fog!",       {}},
		{CLERIC,   "",                {}},
		{CLERIC,   " cure",           {}},
		{CLERIC,   " ",               {}},
		{CLERIC,   "Order",           {"Order\x92s Wrath"}},
		{MAGE,     "pellaver\x92",    {"Pellaver\x92s Undetectable Aura"}},
		{MAGE,     "da",              {"Dancing Lights", "Darkness", "Darkvision", "Daylight", "Daze"}},
		{SORCEROR, "da",              {"Dancing Lights", "Darkness", "Darkvision", "Daylight", "Daze"}},
	};
	// With counter 1 and the Water domain a listing would be empty, yet the searches still find
	// their names. That shows neither setting limits them.
	max_spell_level_counter->value(1);
	pick_class(CLERIC);
	pick_domain(WATER);
	expect_searches(cases);
}

TEST_F(SpellBrowser, SearchCoversEachWholeTableUpToItsTerminator)
{
	struct Case {
		int class_index;
		int rows;
	} cases[] = {{CLERIC, 318}, {MAGE, 330}, {SORCEROR, 330}};
	for (const Case &c : cases) {
		SCOPED_TRACE(class_menu[c.class_index].text);
		pick_class(c.class_index);
		// A name has one first letter, so the 26 one-letter searches count each row once and the
		// sum is the table's length. Rows added to or removed from a table change the numbers
		// above.
		int found = 0;
		for (char letter = 'a'; letter <= 'z'; letter++) {
			const char text[2] = {letter, '\0'};
			type(text);
			found += spell_list_browser->size();
		}
		EXPECT_EQ(found, c.rows);
	}
}

TEST_F(SpellBrowser, RowsWithoutAListedLevelAreFoundOnlyBySearch)
{
	// These rows appear under no class or domain level. Their details still say "Domain Spell",
	// because that text is shown for a divine spell without a cleric level, even if no domain
	// lists it.
	const char *level_less_divine[] = {"Cone Of Cold", "Create Water", "Cure Minor Wounds", "Detect Magic",
		"Detect Poison", "Fog Cloud", "Guidance", "Horrid Wilting", "Ice Storm", "Inflict Minor Wounds", "Light",
		"Mending", "Purify Food And Drink", "Read Magic", "Resistance", "Virtue"};
	// Level 0 is a real level here and the details print it as a number, but listings start at
	// level 1 and leave these rows out.
	const char *level_zero_arcane[] = {"Arcane Mark", "Dancing Lights", "Daze", "Detect Magic", "Detect Poison",
		"Disrupt Undead", "Flare", "Ghost Sound", "Light", "Mage Hand", "Mending", "Open/Close", "Prestidigitation",
		"Ray Of Frost", "Read Magic", "Resistance"};
	max_spell_level_counter->value(10);
	// Collects the class listing and all the domain listings at the highest counter, so a name
	// missing from this vector can be reached by no listing.
	Lines divine_listed;
	pick_class(CLERIC);
	for (const std::string &line : lines_of(spell_list_browser))
		divine_listed.push_back(line);
	for (int domain = 0; domain < DOMAIN_COUNT; domain++) {
		pick_domain(domain);
		for (const std::string &line : lines_of(spell_list_browser))
			divine_listed.push_back(line);
	}
	for (const char *name : level_less_divine) {
		SCOPED_TRACE(std::string("divine ") + name);
		EXPECT_EQ(std::count(divine_listed.begin(), divine_listed.end(), name), 0);
		show(name);
		// Stops the test before details()[8] is read from a shorter list. Arcane details have one
		// line more, the school in second place, which moves the level from index 8 to 9.
		ASSERT_EQ(details().size(), 10u);
		EXPECT_EQ(details()[0], std::string("Name: ") + name);
		EXPECT_EQ(details()[8], "Level: Domain Spell");
	}
	pick_class(MAGE);
	Lines arcane_listed = lines_of(spell_list_browser);
	for (const char *name : level_zero_arcane) {
		SCOPED_TRACE(std::string("arcane ") + name);
		EXPECT_EQ(std::count(arcane_listed.begin(), arcane_listed.end(), name), 0);
		show(name);
		ASSERT_EQ(details().size(), 11u);
		EXPECT_EQ(details()[0], std::string("Name: ") + name);
		EXPECT_EQ(details()[9], "Level: 0");
	}
}

TEST_F(SpellBrowser, DetailsOfElementalSwarmAndDazeLineByLine)
{
	pick_class(CLERIC);
	show("Elemental Swarm");
	EXPECT_EQ(details(), (Lines{"Name: Elemental Swarm", "Comps: VS", "Cast: 10 min", "Range: Medium",
		"Duraction: 10 min/lvl", "Save: None", "Resist: No", "Page: P198", "Level: Domain Spell",
		"Effect: 2d4 Large, 1d4 Huge elementals"}));
	pick_class(MAGE);
	show("Daze");
	EXPECT_EQ(details(), (Lines{"Name: Daze", "School: Enc", "Comps: VSM", "Cast: 1a", "Range: Close",
		"Duraction: 1 rd.", "Save: Will Neg", "Resist: Yes", "Page: 191", "Level: 0",
		"Effect: Creature loses next action."}));
}

// The level line depends on the row and not on the way the spell was reached. Elemental Swarm has
// no cleric level and says "Domain Spell", while Summon Monster IX has one and shows 9.
TEST_F(SpellBrowser, DetailsOfASpellReachedThroughItsDomainSayDomainSpell)
{
	pick_class(CLERIC);
	max_spell_level_counter->value(10);
	pick_domain(0);
	Lines lines = lines_of(spell_list_browser);
	auto at = std::find(lines.begin(), lines.end(), "Elemental Swarm");
	ASSERT_NE(at, lines.end());
	click_line((int)(at - lines.begin()) + 1);
	EXPECT_EQ(details()[8], "Level: Domain Spell");
	show("Summon Monster IX");
	EXPECT_EQ(details()[8], "Level: 9");
}

TEST_F(SpellBrowser, AcidFogIsShownFromTheTableOfTheCurrentClass)
{
	max_spell_level_counter->value(10);
	pick_class(MAGE);
	auto arcane = names_by_level(lines_of(spell_list_browser));
	// Counts the pair of name and level, so the check fails if the name is missing, listed twice
	// or under another level than 6.
	EXPECT_EQ(std::count(arcane.begin(), arcane.end(), std::make_pair(std::string("Acid Fog"), 6)), 1);
	show("Acid Fog");
	EXPECT_EQ(details(), (Lines{"Name: Acid Fog", "School: Con", "Comps: VSM", "Cast: 1a", "Range: Medium",
		"Duraction: 1 rd./lvl", "Save: None", "Resist: Yes", "Page: 172", "Level: 6",
		"Effect: Fog deals acid damage."}));

	pick_class(CLERIC);
	Lines cleric = lines_of(spell_list_browser);
	EXPECT_EQ(std::count(cleric.begin(), cleric.end(), "Acid Fog"), 0);
	pick_domain(WATER);
	auto water = names_by_level(lines_of(spell_list_browser));
	// Water is expected to hold this one pair: the divine row gives level 7 where the arcane row
	// gives 6. The details below differ in the same way, for example in components and page.
	EXPECT_EQ(water, (std::vector<std::pair<std::string, int>>{{"Acid Fog", 7}}));
	show("Acid Fog");
	EXPECT_EQ(details(), (Lines{"Name: Acid Fog", "Comps: VSDF", "Cast: 1a", "Range: Medium",
		"Duraction: 1 rd/lvl", "Save: None", "Resist: Yes", "Page: P172", "Level: Domain Spell",
		"Effect: Fog spreads 30 ft., 20 ft. high"}));
}

TEST_F(SpellBrowser, SorcerorListsSearchesAndShowsTheArcaneTable)
{
	max_spell_level_counter->value(10);
	pick_class(MAGE);
	Lines mage_listing = lines_of(spell_list_browser);
	type("acid");
	Lines mage_search = lines_of(spell_list_browser);
	// Going through Cleric turns the domain choice on again. Only then does the check after the
	// Sorceror pick show that this pick turns it off, and that the listing is made anew and not
	// left over from Mage.
	pick_class(CLERIC);
	ASSERT_TRUE(domain_choice->active());

	pick_class(SORCEROR);
	EXPECT_EQ(spell_class, SORCEROR);
	EXPECT_FALSE(domain_choice->active());
	EXPECT_EQ(lines_of(spell_list_browser), mage_listing);
	type("acid");
	EXPECT_EQ(lines_of(spell_list_browser), mage_search);
	EXPECT_EQ(mage_search, (Lines{"Acid Fog"}));
	show("Acid Fog");
	EXPECT_EQ(details()[1], "School: Con");
	EXPECT_EQ(details()[9], "Level: 6");
	show("Daze");
	EXPECT_EQ(details()[0], "Name: Daze");
	type("Elemental");
	EXPECT_EQ(spell_list_browser->size(), 0) << "a divine-only spell is not in the sorcerer's list";
}

TEST_F(SpellBrowser, ClickedHeaderClearsTheDetailsAndNoLineChangesNothing)
{
	pick_class(CLERIC);
	show("Command");
	ASSERT_EQ(details().size(), 10u);
	debug_flag = 1;
	EXPECT_EQ(stdout_of([&] { click_no_line(); }), "") << "no trace without a selected line";
	EXPECT_EQ(details().size(), 10u) << "the details stay";

	// The search left a single name in the list, so the class is picked again to get a listing
	// whose first line is a header.
	EXPECT_EQ(stdout_of([&] { pick_class(CLERIC); }), "dASC: 0\n");
	// The trace gives the selected line's text and its number. The header's own four spaces follow
	// the one after the colon, which makes five in the expected string.
	EXPECT_EQ(stdout_of([&] { click_line(1); }), "dASS:     Level: 1 (1)\n");
	EXPECT_EQ(details(), Lines{});
}

TEST_F(SpellBrowser, DetailsStayAcrossListingsSearchesAndClassChanges)
{
	pick_class(CLERIC);
	show("Aid");
	Lines aid = details();
	ASSERT_EQ(aid[0], "Name: Aid");
	pick_domain(HEALING);
	type("zzz");
	// An empty search ends the failed one for "zzz". The class picks that follow then list their
	// levels, so listings, searches and the cleared domain listing are all covered.
	type("");
	pick_class(MAGE);
	pick_class(SORCEROR);
	list_spells_by_domain(FIRST_DOMAIN_COLUMN);
	pick_class(CLERIC);
	EXPECT_EQ(details(), aid);
}

TEST_F(SpellBrowser, TraceLinesWhileTheDebugFlagIsOne)
{
	max_spell_level_counter->value(2);
	// The rows run in order and build on each other: click_line(1) needs the list its preceding
	// search made. The domain trace prints the column, so Water gives 35 + 2 = 37 and domain 0
	// gives 2. Only a flag of exactly 1 prints, and 2 is as silent as 0.
	struct Case {
		int flag;
		std::function<void()> action;
		const char *expected;
	} cases[] = {
		{1, [&] { pick_class(SORCEROR); }, "dASC: 2\n"},
		{1, [&] { pick_class(CLERIC); }, "dASC: 0\n"},
		{1, [&] { pick_domain(WATER); }, "dASD: 37\n"},
		{1, [&] { pick_domain(0); }, "dASD: 2\n"},
		{1, [&] { type("Cure L"); }, "dASN: Cure L\n"},
		{1, [&] { click_line(1); }, "dASS: Cure Light Wounds (1)\n"},
		{1, [&] { type(""); }, "dASN: \n"},
		{0, [&] { pick_class(MAGE); }, ""},
		{0, [&] { type("Daze"); }, ""},
		{0, [&] { click_line(1); }, ""},
		{2, [&] { pick_class(CLERIC); }, ""},
		{2, [&] { pick_domain(1); }, ""},
		{2, [&] { type("Aid"); }, ""},
		{2, [&] { click_line(1); }, ""},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string("debug ") + std::to_string(c.flag) + ", expecting " + c.expected);
		debug_flag = c.flag;
		EXPECT_EQ(stdout_of(c.action), c.expected);
	}
}

TEST_F(SpellBrowser, DurationLineDecodesEveryForm)
{
	// The numbers pass through the table rows' own field types on their way to the line, so a type
	// that lost the sign or could not hold -128 would show up. The arcane row has a school and
	// gives range before cast, where the divine row gives cast before range.
	const DivineSpell crafted_divine = {"Crafted", "V", "1a", "Touch", 2, 1, "rd", "None", "No", "", "P1", {1}};
	const ArcaneSpell crafted_arcane = {"Crafted", "Evo", "V", "Touch", "1a", 24, 10, "hr.", "None", "No", "", "1", 1};
	const DivineSpell crafted_negative = {"Crafted", "V", "1a", "Touch", -3, -128, "min", "None", "No", "", "P1", {1}};
	// The form depends on which numbers are zero. Both set gives "2+1 rd/lvl", no base gives "10
	// min/lvl", no rate gives "24 hr" and neither gives the unit alone. Negative numbers get no
	// special treatment, hence "-3+-128".
	struct Case {
		const char *what;
		int base, per_level;
		const char *unit;
		const char *expected;
	} cases[] = {
		{"crafted divine",   crafted_divine.duration_base, crafted_divine.duration_per_level,
			crafted_divine.duration_unit, "Duraction: 2+1 rd/lvl"},
		{"crafted arcane",   crafted_arcane.duration_base, crafted_arcane.duration_per_level,
			crafted_arcane.duration_unit, "Duraction: 24+10 hr./lvl"},
		{"crafted negative", crafted_negative.duration_base, crafted_negative.duration_per_level,
			crafted_negative.duration_unit, "Duraction: -3+-128 min/lvl"},
		{"per level",        0, 10, "min",   "Duraction: 10 min/lvl"},
		{"fixed",            24, 0, "hr",    "Duraction: 24 hr"},
		{"bare unit",        0, 0, "Instant", "Duraction: Instant"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_STREQ(compose_duration_line(c.base, c.per_level, c.unit), c.expected);
	}
}

TEST_F(SpellBrowser, DurationLineOfRealRowsInEachFormInUse)
{
	struct Case {
		int class_index;
		const char *name;
		const char *expected;
	} cases[] = {
		{CLERIC, "Elemental Swarm", "Duraction: 10 min/lvl"},
		{CLERIC, "Command",         "Duraction: 1 rd"},
		{CLERIC, "Cure Minor Wounds", "Duraction: Instant"},
		{MAGE,   "Alter Self",      "Duraction: 10 min/lvl"},
		{MAGE,   "Endure Elements", "Duraction: 24 hr."},
		{MAGE,   "Fireball",        "Duraction: Inst."},
		{MAGE,   "Eyebite",         "Duraction: rd."},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		pick_class(c.class_index);
		show(c.name);
		Lines lines = details();
		ASSERT_GE(lines.size(), 10u);
		// The school line exists only in arcane details and pushes the duration from index 4 to
		// index 5.
		EXPECT_EQ(lines[c.class_index == CLERIC ? 4 : 5], c.expected);
	}
}

TEST_F(SpellBrowser, NamesNeedNoGuardAgainstTheBrowserFormatCodes)
{
	// Fl_Browser reads a line that begins with this character as formatting and would not show it
	// as written. List lines begin with the spell's name, so the first character of each name in
	// both tables is checked.
	char format = spell_list_browser->format_char();
	// The tables carry no length and end with a row whose name is null.
	for (const DivineSpell *row = divine_spells; row->name; row++)
		EXPECT_NE(row->name[0], format) << row->name;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		EXPECT_NE(row->name[0], format) << row->name;
	EXPECT_EQ(spell_detail_browser->format_char(), format);
	pick_class(CLERIC);
	show("Order\x92s Wrath");
	EXPECT_EQ(details()[0], "Name: Order\x92s Wrath");
}


// A name search that finds nothing in the current class's table says what the
// other table holds, in the empty list's place; the list itself stays empty.
TEST_F(SpellBrowser, ASearchThatFindsNothingSaysHowManyNamesTheOtherTableHas)
{
	const Lines cures = {"Cure Critical Wounds", "Cure Light Wounds", "Cure Minor Wounds", "Cure Moderate Wounds",
		"Cure Serious Wounds"};
	// The hint counts matches in the other table and appears only if the current one has none. It
	// says "match" for 1 and "matches" for 2 or more, and stays empty if neither table matches or
	// the text is empty or begins with a space.
	struct Case {
		int class_index;
		const char *text;
		Lines expected;
		const char *hint;
	} cases[] = {
		// class   text          names          hint
		{MAGE,     "cure",       {},            "5 divine matches"},
		{SORCEROR, "CURE",       {},            "5 divine matches"},
		{MAGE,     "Elemental",  {},            "1 divine match"},
		{CLERIC,   "fireb",      {},            "1 arcane match"},
		{CLERIC,   "magic m",    {},            "2 arcane matches"},
		{CLERIC,   "cure",       cures,         ""},
		{MAGE,     "Fireb",      {"Fireball"},  ""},
		{CLERIC,   "zzz",        {},            ""},
		{CLERIC,   " fireb",     {},            ""},
		{CLERIC,   "",           {},            ""},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(class_menu[c.class_index].text) + " \"" + c.text + "\"");
		pick_class(c.class_index);
		type(c.text);
		EXPECT_EQ(lines_of(spell_list_browser), c.expected);
		EXPECT_STREQ(search_hint(), c.hint);
	}
	// With class value 3 there is no current table, so "cure" gets no hint although the divine
	// table holds five such names.
	list_spells_by_class(3);
	type("cure");
	EXPECT_STREQ(search_hint(), "") << "a class value without a table has no other table";
}

TEST_F(SpellBrowser, ANameThatFoundNothingIsSearchedAgainInTheNextClassPicked)
{
	const Lines cures = {"Cure Critical Wounds", "Cure Light Wounds", "Cure Minor Wounds", "Cure Moderate Wounds",
		"Cure Serious Wounds"};
	pick_class(MAGE);
	type("cure");
	ASSERT_EQ(spell_list_browser->size(), 0);
	debug_flag = 1;
	// The repeated search must not print a "dASN" line of its own. The user typed nothing, and the
	// trace shows only the pick.
	EXPECT_EQ(stdout_of([&] { pick_class(CLERIC); }), "dASC: 0\n") << "the class pick's own trace line only";
	debug_flag = 0;
	EXPECT_EQ(lines_of(spell_list_browser), cures);
	EXPECT_STREQ(search_hint(), "");
	EXPECT_TRUE(domain_choice->active());
	EXPECT_EQ(spell_class, CLERIC);

	// The repeated search found the cures, so the text no longer waits for another class. This
	// pick gives the ordinary listing, with four headers for a counter of 5.
	pick_class(MAGE);
	EXPECT_EQ(headers_of(lines_of(spell_list_browser)), headers_up_to(4)) << "a search that found names is seen";
	EXPECT_FALSE(domain_choice->active());

	// Each step starts with a search for "fireball" that fails as Cleric. A direct pick of an
	// arcane class repeats it, but a domain listing or an empty name in between drops it.
	struct Step {
		const char *what;
		std::function<void()> after_the_search;
		Lines expected;
	} steps[] = {
		{"a Mage pick", [&] { pick_class(MAGE); }, {"Fireball"}},
		{"a Sorceror pick", [&] { pick_class(SORCEROR); }, {"Fireball"}},
		{"a domain listing", [&] { pick_domain(WATER); pick_class(MAGE); }, {}},
		{"an empty name", [&] { type(""); pick_class(MAGE); }, {}},
	};
	for (const Step &step : steps) {
		SCOPED_TRACE(step.what);
		pick_class(CLERIC);
		type("fireball");
		ASSERT_STREQ(search_hint(), "1 arcane match");
		step.after_the_search();
		Lines lines = lines_of(spell_list_browser);
		// An empty expectation stands for the ordinary class listing here, not for an empty list.
		if (step.expected.empty()) {
			EXPECT_EQ(headers_of(lines), headers_up_to(4)) << "the class listing";
		} else {
			EXPECT_EQ(lines, step.expected);
		}
		EXPECT_STREQ(search_hint(), "");
	}
}

// Sets "Caster Lvl:" as typing it does.
void type_caster_level(const char *text)
{
	// Setting the value does not run the callback in FLTK, and the callback is what works the
	// shown details out again.
	caster_level_input->value(text);
	caster_level_input->do_callback();
}

// A range or duration that grows with the level is worked out and added after the row's own lines.
// Acid Fog lasts 1 round per level, so 7 rounds, and Elemental Swarm 10 minutes per level, so 70.
// Fixed and instant durations add no line.
TEST_F(SpellBrowser, DetailsWorkRangesAndDurationsOutForTheCasterLevel)
{
	struct Case {
		int class_index;
		const char *name;
		Lines worked_out;
	} cases[] = {
		{MAGE,   "Acid Fog",          {"Range at lvl 7: 170 ft.", "Duration at lvl 7: 7 rds"}},
		{CLERIC, "Acid Fog",          {"Range at lvl 7: 170 ft.", "Duration at lvl 7: 7 rds"}},
		{CLERIC, "Elemental Swarm",   {"Range at lvl 7: 170 ft.", "Duration at lvl 7: 70 min"}},
		{CLERIC, "Command",           {"Range at lvl 7: 40 ft."}},
		{CLERIC, "Cure Minor Wounds", {}},
		{MAGE,   "Fireball",          {"Range at lvl 7: 680 ft."}},
		{MAGE,   "Alarm",             {"Range at lvl 7: 40 ft.", "Duration at lvl 7: 14 hrs"}},
		{MAGE,   "Alter Self",        {"Duration at lvl 7: 70 min"}},
		{MAGE,   "Endure Elements",   {}},
		{MAGE,   "Eyebite",           {"Range at lvl 7: 40 ft."}},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string(class_menu[c.class_index].text) + " " + c.name);
		// Clears the level left by the case before, so that details() below returns the row's
		// plain lines. With a level still set they would already include worked-out ones.
		type_caster_level("");
		pick_class(c.class_index);
		show(c.name);
		Lines expected = details();
		ASSERT_EQ(expected.size(), c.class_index == CLERIC ? 10u : 11u);
		expected.insert(expected.end(), c.worked_out.begin(), c.worked_out.end());
		type_caster_level("7");
		EXPECT_EQ(details(), expected) << "the lines of the row, then the worked-out ones";
		// The first check covers a level typed while the spell is up, this one a spell shown while
		// the level is set. Both ways must give the same lines.
		show(c.name);
		EXPECT_EQ(details(), expected) << "shown anew at level 7";
	}
}

TEST_F(SpellBrowser, EachTypedCasterLevelWorksTheShownSpellOutAgainWithoutATrace)
{
	pick_class(MAGE);
	show("Acid Fog");
	Lines plain = details();
	debug_flag = 1;
	// Each step is compared with the plain lines plus its own, so lines left from the step before
	// would fail. The Medium range follows 100 + 10 per level: 110 at 1, 170 at 7, 300 at 20.
	// Level 0 and an empty field add nothing, and one round is written "rd", not "rds".
	struct Step {
		const char *typed;
		Lines worked_out;
	} steps[] = {
		{"1",  {"Range at lvl 1: 110 ft.", "Duration at lvl 1: 1 rd"}},
		{"7",  {"Range at lvl 7: 170 ft.", "Duration at lvl 7: 7 rds"}},
		{"20", {"Range at lvl 20: 300 ft.", "Duration at lvl 20: 20 rds"}},
		{"0",  {}},
		{"",   {}},
	};
	for (const Step &step : steps) {
		SCOPED_TRACE(std::string("\"") + step.typed + "\"");
		EXPECT_EQ(stdout_of([&] { type_caster_level(step.typed); }), "");
		Lines expected = plain;
		expected.insert(expected.end(), step.worked_out.begin(), step.worked_out.end());
		EXPECT_EQ(details(), expected);
	}
	debug_flag = 0;
	type_caster_level("7");
	// Brings back the class listing, whose first line is a header, because the search had left
	// only a name to click.
	pick_class(MAGE);
	click_line(1);
	ASSERT_EQ(details().size(), 0u) << "a clicked header empties the details";
	type_caster_level("9");
	EXPECT_EQ(details().size(), 0u) << "no spell is up to work out";
}

TEST_F(SpellBrowser, TheSpellsPageTakesTheLevelOfTheCharacterShownOnTheEditPage)
{
	pick_class(MAGE);
	show("Acid Fog");
	roster[2].level = 6;
	show_character(2);
	// Choosing the tab in code does not run its callback, so switch_page has to be called after it
	// for the page to take the level over.
	main_tabs->value(spells_page);
	switch_page();
	EXPECT_TRUE(caster_level_input->visible());
	EXPECT_STREQ(caster_level_input->value(), "6");
	EXPECT_EQ(details().back(), "Duration at lvl 6: 6 rds");
	type_caster_level("11");
	main_tabs->value(edit_page);
	switch_page();
	EXPECT_FALSE(caster_level_input->visible()) << "only the Spells page shows it";
	// The sheet still holds level 6 and would overwrite the typed 11 on return. It is cleared
	// while the edit page is up, so that the switch back finds no level to take.
	clear_character_sheet();
	main_tabs->value(spells_page);
	switch_page();
	EXPECT_STREQ(caster_level_input->value(), "11") << "no character shown: the typed level stays";
	EXPECT_EQ(details().back(), "Duration at lvl 11: 11 rds");

	// A sheet level above zero replaces the typed one and is held to 99, so 300 becomes 99. A
	// level of 0 or an empty text leaves the typed level as it was.
	struct Case {
		const char *sheet_level;
		const char *typed_before;
		const char *shown;
	} cases[] = {
		// sheet   typed  shown
		{"12",     "",    "12"},
		{"300",    "3",   "99"},
		{"0",      "4",   "4"},
		{"",       "5",   "5"},
		{"8",      "8",   "8"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::string("sheet \"") + c.sheet_level + "\"");
		type_caster_level(c.typed_before);
		follow_spells_page(true, c.sheet_level);
		EXPECT_STREQ(caster_level_input->value(), c.shown);
		// The input's text and the number used for the details are kept separately, so both are
		// checked.
		EXPECT_EQ(details_caster_level, atoi(c.shown));
	}
	// Leaves the tabs on the edit page, so the Spells page is not still chosen when the test ends.
	main_tabs->value(edit_page);
}

}
