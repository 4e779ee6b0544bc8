// The spell tables as a game master's quick reference: extent, names and level
// columns, every column inside its vocabulary, the known counts, pages in book
// order and effects. Their agreement with the rule-book facts is spell_facts_test.cpp.
#include "spells/spell_menus.h"
#include "spells/spell_tables.h"
#include "support/spell_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Upper bounds in bytes, without the closing zero, for the effect texts of the two tables.
// EveryEffectIsOneNonEmptyLineWithinItsLimit accepts a text of exactly this length.
const size_t DIVINE_EFFECT_LIMIT = 82;
const size_t ARCANE_EFFECT_LIMIT = 139;

// Rows of a table up to its terminator.
template <typename Row> int row_count(const Row *table)
{
	// A null name marks the end, and only the name is looked at. The table must have such a row,
	// or the loop runs past its end.
	int n = 0;
	while (table[n].name)
		n++;
	return n;
}

// The domain menu text of a divine level column.
std::string domain_of_column(int column)
{
	// Menu items and domain columns run in the same order, so the column after FIRST_DOMAIN_COLUMN
	// is menu item 1. A column before FIRST_DOMAIN_COLUMN would give a negative index.
	return domain_menu[column - FIRST_DOMAIN_COLUMN].text;
}

// Which of the four duration forms the three fields read as.
std::string duration_form(int base, int per_level)
{
	// Zero means that the number is absent. Base 24 with 0 per level is fixed, 0 with 10 is per
	// level, and 0 with 0 leaves the unit to stand alone. The case with both numbers must be
	// tested first, or it would be taken for one of the others.
	if (base && per_level)
		return "combined";
	if (per_level)
		return "per level";
	if (base)
		return "fixed";
	return "unit alone";
}

TEST(SpellTables, EachTableEndsInAnAllZeroTerminatorAfterItsRows)
{
	// Fatal on purpose: the checks below index the tables at DIVINE_ROWS and ARCANE_ROWS, which
	// are the terminators only when these counts hold.
	ASSERT_EQ(row_count(divine_spells), DIVINE_ROWS);
	ASSERT_EQ(row_count(arcane_spells), ARCANE_ROWS);
	const DivineSpell &d = divine_spells[DIVINE_ROWS];
	// The null name is already proved by row_count, so the other fields are checked here. Text
	// columns must be null pointers, not empty strings.
	EXPECT_TRUE(!d.components && !d.casting_time && !d.range && !d.duration_base && !d.duration_per_level &&
		    !d.duration_unit && !d.save && !d.spell_resistance && !d.effect && !d.page);
	for (int column = 0; column < DIVINE_LEVEL_COLUMNS; column++)
		EXPECT_EQ(d.levels[column], 0) << "terminator level column " << column;
	const ArcaneSpell &a = arcane_spells[ARCANE_ROWS];
	EXPECT_TRUE(!a.school && !a.components && !a.range && !a.casting_time && !a.duration_base &&
		    !a.duration_per_level && !a.duration_unit && !a.save && !a.spell_resistance && !a.effect && !a.page &&
		    !a.level);
}

TEST(SpellTables, NamesAreUniqueWithinEachTable)
{
	std::set<std::string> divine_names, arcane_names;
	// insert().second is false when the name is already in the set. Unique names matter because
	// other tests look rows up by name and treat some names as exceptions. One name may still
	// stand in both tables.
	for (const DivineSpell *row = divine_spells; row->name; row++)
		EXPECT_TRUE(divine_names.insert(row->name).second) << "divine name twice: " << row->name;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		EXPECT_TRUE(arcane_names.insert(row->name).second) << "arcane name twice: " << row->name;
}

TEST(SpellTables, MenusHoldTheClassesAndDomainsInOrder)
{
	const char *classes[] = {"Cleric", "Mage", "Sorceror"};
	for (int i = 0; i < 3; i++)
		EXPECT_STREQ(class_menu[i].text, classes[i]) << "class item " << i;
	// The null text is the item that ends an FLTK menu, so this also proves that there are exactly
	// three classes.
	EXPECT_EQ(class_menu[3].text, nullptr);
	// Matched letter for letter and in this order. The position counts as much as the text,
	// because domain_of_column and the per-domain counts use the same index: item 0 is Air, item
	// 23 is Magic, item 28 is Protection.
	const char *domains[DOMAIN_COUNT] = {"Air", "Animal", "Beastmaster", "Celeerity", "Chaos", "Community",
		"Creation", "Death", "Destruction", "Divination", "Domination", "Earth", "Evil", "Exorcism", "Fire",
		"Glory", "Good", "Healing", "Inquisition", "Knowledge", "Law", "Luck", "Madness", "Magic", "Mind",
		"Mysticism", "Pestilence", "Plant", "Protection", "Strength", "Summoning", "Sun", "Travel", "Trickery",
		"War", "Water"};
	for (int i = 0; i < DOMAIN_COUNT; i++) {
		const Fl_Menu_Item &item = domain_menu[i];
		EXPECT_STREQ(item.text, domains[i]) << "domain item " << i;
		// Only the text may be set. A shortcut, callback, flag or label style given to an item
		// would fail here.
		EXPECT_TRUE(!item.shortcut_ && !item.callback_ && !item.user_data_ && !item.flags && !item.labeltype_ &&
			    !item.labelfont_ && !item.labelsize_ && !item.labelcolor_)
			<< "domain item " << i << " sets more than its text";
	}
	EXPECT_EQ(domain_menu[DOMAIN_COUNT].text, nullptr);
}

// ---- Vocabularies ----

const std::vector<std::string> divine_components = {"VS", "VSDF", "V", "VSM", "VDF", "VM", "VSF", "SDF", "S",
	"VSFM", ""};
// Spellings are listed as the table holds them, so "1 hr" and "1 Hour", or "special" and
// "Special", are separate entries. A new spelling in the table needs its own entry here.
const std::vector<std::string> divine_casting_times = {"1a", "10 min", "1Fa", "1 min", "3 rds", "1 hr", "1 Hour",
	"special", "1 Day", "30 min", "6 rds", "8 hrs", "Special"};
const std::vector<std::string> divine_ranges = {"Touch", "Close", "Medium", "Special", "Personal", "Long", "Detect",
	"Unlimited", "25+5/2lvl"};
// Used for both tables. 0 means that the duration has no part that grows with the level.
const std::vector<int> duration_per_levels = {0, 1, 2, 10};
const std::vector<std::string> divine_duration_units = {"Instant", "min", "rd", "hr", "Special", "perm", "Day",
	"Discharge", "conc", "days"};
const std::vector<std::string> divine_saves = {"None", "Will Neg", "Special", "Fort Neg", "Will Half", "Ref Half",
	"Will Dis", "Ref Neg", "Fort Part", "Port Half", "Ref Part", "Fort Half", "Will Part"};
const std::vector<std::string> resistances = {"Yes", "No"};

const std::vector<std::string> arcane_schools = {"Tra", "Con", "Ill", "Abj", "Evo", "Div", "Enc", "Nec", "Uni"};
const std::vector<std::string> arcane_components = {"VSM", "VS", "VSF", "V", "VSFM", "VM", "SM", "VF", "S", "SFM"};
const std::vector<std::string> arcane_ranges = {"Close", "Touch", "Medium", "Long", "Personal", "Special",
	"Unlimited", "Detect"};
// The arcane table abbreviates with a full stop where the divine one does not, "10 min." against
// "10 min", so the two tables can't share one list.
const std::vector<std::string> arcane_casting_times = {"1a", "10 min.", "1Fa", "1 min.", "8 hrs.", "30 min.",
	"Special", "special", "1 hr.", "10 min.+", "free", "1 min.+", "2 rds.", "12 hrs."};
// Differs from the divine list in spelling, such as "Inst." for "Instant" and "Disch." for
// "Discharge". BareUnitsAreWholeDurationsSaveEyebitesRound picks its lists of bare units from
// these same spellings.
const std::vector<std::string> arcane_duration_units = {"min", "Inst.", "rd.", "Spec.", "hr.", "perm", "Day",
	"Disch.", "Conc"};
const std::vector<std::string> arcane_saves = {"None", "Will Neg", "Special", "Will Dis", "Fort Neg", "Ref Half",
	"Ref Neg", "Fort Part", "Will Part", "Ref Part", "Port Half"};

TEST(SpellTables, EveryDivineValueIsInsideItsColumnsVocabulary)
{
	for (const DivineSpell *row = divine_spells; row->name; row++) {
		// Adds the spell's name to every failure inside the loop, so the messages below need only
		// name the column.
		SCOPED_TRACE(row->name);
		EXPECT_TRUE(in(divine_components, row->components)) << "components " << row->components;
		EXPECT_TRUE(in(divine_casting_times, row->casting_time)) << "casting time " << row->casting_time;
		EXPECT_TRUE(in(divine_ranges, row->range)) << "range " << row->range;
		// The unary plus widens a narrow integer to int, so that a failure prints it as a number
		// and not as a character.
		EXPECT_TRUE(in(divine_duration_bases, row->duration_base)) << "duration base " << +row->duration_base;
		EXPECT_TRUE(in(duration_per_levels, row->duration_per_level))
			<< "duration per level " << +row->duration_per_level;
		EXPECT_TRUE(in(divine_duration_units, row->duration_unit)) << "duration unit " << row->duration_unit;
		EXPECT_TRUE(in(divine_saves, row->save)) << "save " << row->save;
		EXPECT_TRUE(in(resistances, row->spell_resistance)) << "resistance " << row->spell_resistance;
		// Every level column must lie in 0 to 9, where 0 also stands for no level.
		// DivineClericLevelCountsAreKnown uses the first column as an index into an array of ten
		// and depends on this range.
		for (int column = 0; column < DIVINE_LEVEL_COLUMNS; column++)
			EXPECT_TRUE(row->levels[column] >= 0 && row->levels[column] <= 9) << "level column " << column;
	}
}

TEST(SpellTables, EveryArcaneValueIsInsideItsColumnsVocabulary)
{
	for (const ArcaneSpell *row = arcane_spells; row->name; row++) {
		SCOPED_TRACE(row->name);
		EXPECT_TRUE(in(arcane_schools, row->school)) << "school " << row->school;
		EXPECT_TRUE(in(arcane_components, row->components)) << "components " << row->components;
		EXPECT_TRUE(in(arcane_ranges, row->range)) << "range " << row->range;
		EXPECT_TRUE(in(arcane_casting_times, row->casting_time)) << "casting time " << row->casting_time;
		EXPECT_TRUE(in(arcane_duration_bases, row->duration_base)) << "duration base " << +row->duration_base;
		EXPECT_TRUE(in(duration_per_levels, row->duration_per_level))
			<< "duration per level " << +row->duration_per_level;
		EXPECT_TRUE(in(arcane_duration_units, row->duration_unit)) << "duration unit " << row->duration_unit;
		EXPECT_TRUE(in(arcane_saves, row->save)) << "save " << row->save;
		EXPECT_TRUE(in(resistances, row->spell_resistance)) << "resistance " << row->spell_resistance;
		// The same range lets ArcaneLevelCountsAndTheSixteenLevelZeroRows use the level as an
		// index into ten counters.
		EXPECT_TRUE(row->level >= 0 && row->level <= 9) << "level " << +row->level;
	}
}

// Every text of the row, with what it is.
std::vector<std::pair<const char *, const char *>> divine_texts(const DivineSpell &row)
{
	// Each pair holds a label for failure messages and a pointer into the table itself. A new text
	// column must be added here, or the null and ASCII checks pass over it.
	return {{"name", row.name}, {"components", row.components}, {"casting time", row.casting_time},
		{"range", row.range}, {"duration unit", row.duration_unit}, {"save", row.save},
		{"resistance", row.spell_resistance}, {"effect", row.effect}, {"page", row.page}};
}

// Every text of the row, with what it is.
std::vector<std::pair<const char *, const char *>> arcane_texts(const ArcaneSpell &row)
{
	// Arcane rows have a school as well, so this list is one longer than the divine one. Numeric
	// columns are left out of both.
	return {{"name", row.name}, {"school", row.school}, {"components", row.components}, {"range", row.range},
		{"casting time", row.casting_time}, {"duration unit", row.duration_unit}, {"save", row.save},
		{"resistance", row.spell_resistance}, {"effect", row.effect}, {"page", row.page}};
}

// True when every byte is printable ASCII.
bool plain_ascii(const char *text)
{
	// Byte 0x92 fails either way: where char is signed it is negative and so below 0x20, where
	// char is unsigned it is above 0x7e. Newlines and tabs fail as well, and an empty text passes.
	for (const char *c = text; *c; c++)
		if (*c < 0x20 || *c > 0x7e)
			return false;
	return true;
}

TEST(SpellTables, TextsArePlainAsciiButTwoNamesWithTheByte0x92)
{
	// A hex escape takes every hex digit that follows it. The letter s is not one, so \x92 ends
	// where it should; before a letter from a to f the literal would have to be split.
	const std::string order_wrath = "Order\x92s Wrath", pellaver_aura = "Pellaver\x92s Undetectable Aura";
	// Both names must exist in their tables, or the exceptions below would excuse nothing and a
	// changed spelling would go unnoticed.
	ASSERT_NE(divine_row(order_wrath), nullptr);
	ASSERT_NE(arcane_row(pellaver_aura), nullptr);
	for (const DivineSpell *row = divine_spells; row->name; row++)
		for (const auto &text : divine_texts(*row)) {
			// Must come before the next check: comparing a null pointer with a std::string, or
			// walking it in plain_ascii, is undefined.
			ASSERT_NE(text.second, nullptr) << row->name << ": null " << text.first;
			// The comparison is with a std::string, so it compares characters and not addresses.
			EXPECT_TRUE(text.second == order_wrath || plain_ascii(text.second)) << row->name << ": " << text.first;
		}
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		for (const auto &text : arcane_texts(*row)) {
			ASSERT_NE(text.second, nullptr) << row->name << ": null " << text.first;
			EXPECT_TRUE(text.second == pellaver_aura || plain_ascii(text.second))
				<< row->name << ": " << text.first;
		}
}

TEST(SpellTables, OnlyTheDivineProtectionFromElementsHasEmptyComponents)
{
	// Compares two truths, so it fails both when another spell has empty components and when this
	// one has some. The first byte being zero means that the text is empty.
	for (const DivineSpell *row = divine_spells; row->name; row++)
		EXPECT_EQ(*row->components == 0, std::string(row->name) == "Protection From Elements") << row->name;
}

// ---- Reference rows, fixed in every column ----

struct ReferenceDivineRow {
	const char *name, *components, *casting_time, *range;
	int base, per_level;
	const char *unit, *save, *resistance, *effect, *page;
	// cleric is compared with levels[0] and second with levels[1].
	int cleric, second;
	// Lists only the domains that grant the spell. DivineReferenceRowsHoldEveryColumnExactly
	// expects 0 in every domain column that is not named here.
	std::map<std::string, int> domains;
};

struct ReferenceArcaneRow {
	const char *name, *school, *components, *range, *casting_time;
	int base, per_level;
	const char *unit, *save, *resistance, *effect, *page;
	// Arcane rows have a single level, where 0 is a real level: Daze is a level 0 spell.
	int level;
};

// Chosen to cover different shapes: Aid has class and domain levels, Elemental Swarm has domains
// only, Command has a fixed duration and no domain, and Cure Minor Wounds has zeros in every level
// column. Values follow the member order of the struct, so a new member must be added to each row
// at the same place.
const ReferenceDivineRow reference_divine_rows[] = {
	// name                 comps   cast      range     b  p   unit       save         resist effect                                             page    cl 2nd domains
	{"Aid",                 "VSDF", "1a",     "Touch",  0, 1,  "min",     "None",      "Yes", "+1 attack (morale), +1 save fear, +1d8 temp. hp", "P172", 2, 2, {{"Good", 2}, {"Luck", 2}}},
	{"Summon Monster IX",   "VS",   "1Fa",    "Close",  0, 1,  "rd",      "None",      "No",  "1+ outsiders, max. 30' apart",                    "P259", 9, 9, {{"Chaos", 9}, {"Evil", 9}, {"Good", 9}, {"Law", 9}}},
	{"Elemental Swarm",     "VS",   "10 min", "Medium", 0, 10, "min",     "None",      "No",  "2d4 Large, 1d4 Huge elementals",                  "P198", 0, 0, {{"Air", 9}, {"Earth", 9}, {"Fire", 9}}},
	{"Acid Fog",            "VSDF", "1a",     "Medium", 0, 1,  "rd",      "None",      "Yes", "Fog spreads 30 ft., 20 ft. high",                 "P172", 0, 0, {{"Water", 7}}},
	{"Command",             "V",    "1a",     "Close",  1, 0,  "rd",      "Will Neg",  "Yes", "1 subject, one-word command, 1 round",            "P185", 1, 1, {}},
	{"Cure Minor Wounds",   "VS",   "1a",     "Touch",  0, 0,  "Instant", "Will Half", "Yes", "Cures 1 point of damage",                         "P190", 0, 0, {}},
};

// Covers a duration per level, two fixed ones, a bare unit and a level 0 row. Acid Fog is also
// among the divine rows with other components and another effect, which shows that the two tables
// are separate texts. Pages here have no leading P.
const ReferenceArcaneRow reference_arcane_rows[] = {
	// name               school comps  range       cast  b   p   unit     save        resist effect                                         page   level
	{"Alter Self",        "Tra", "VS",  "Personal", "1a", 0,  10, "min",   "None",     "No",  "As change self, plus more drastic changes.",  "172", 2},
	{"Endure Elements",   "Abj", "VS",  "Touch",    "1a", 24, 0,  "hr.",   "None",     "Yes", "Ignores 5 damage / rd from one energy type.", "199", 1},
	{"Fireball",          "Evo", "VSM", "Long",     "1a", 0,  0,  "Inst.", "Ref Half", "Yes", "1d6 damage per lvl, 20 ft. radius.",          "203", 3},
	{"Daze",              "Enc", "VSM", "Close",    "1a", 1,  0,  "rd.",   "Will Neg", "Yes", "Creature loses next action.",                 "191", 0},
	{"Acid Fog",          "Con", "VSM", "Medium",   "1a", 0,  1,  "rd.",   "None",     "Yes", "Fog deals acid damage.",                      "172", 6},
};

// Checks the columns both tables have against a reference row.
template <typename Row, typename Reference>
void expect_shared_columns(const Row &row, const Reference &reference)
{
	// Works for both tables because their row types name these columns alike, and so do the two
	// reference types. EXPECT_STREQ compares the characters, where EXPECT_EQ on two char pointers
	// would compare addresses.
	EXPECT_STREQ(row.components, reference.components);
	EXPECT_STREQ(row.casting_time, reference.casting_time);
	EXPECT_STREQ(row.range, reference.range);
	EXPECT_EQ(row.duration_base, reference.base);
	EXPECT_EQ(row.duration_per_level, reference.per_level);
	EXPECT_STREQ(row.duration_unit, reference.unit);
	EXPECT_STREQ(row.save, reference.save);
	EXPECT_STREQ(row.spell_resistance, reference.resistance);
	EXPECT_STREQ(row.effect, reference.effect);
	EXPECT_STREQ(row.page, reference.page);
}

TEST(SpellTables, DivineReferenceRowsHoldEveryColumnExactly)
{
	for (const ReferenceDivineRow &reference : reference_divine_rows) {
		SCOPED_TRACE(reference.name);
		const DivineSpell *row = divine_row(reference.name);
		// Stops the test on an unknown name, since the next line dereferences the pointer.
		ASSERT_NE(row, nullptr);
		expect_shared_columns(*row, reference);
		EXPECT_EQ(row->levels[0], reference.cleric);
		EXPECT_EQ(row->levels[1], reference.second);
		for (int column = FIRST_DOMAIN_COLUMN; column < DIVINE_LEVEL_COLUMNS; column++) {
			// Looks each column up by its menu text, so a level in the wrong domain column fails
			// twice: once where it is missing and once where it is not expected.
			auto domain = reference.domains.find(domain_of_column(column));
			EXPECT_EQ(row->levels[column], domain == reference.domains.end() ? 0 : domain->second)
				<< domain_of_column(column);
		}
	}
}

TEST(SpellTables, ArcaneReferenceRowsHoldEveryColumnExactly)
{
	for (const ReferenceArcaneRow &reference : reference_arcane_rows) {
		SCOPED_TRACE(reference.name);
		const ArcaneSpell *row = arcane_row(reference.name);
		ASSERT_NE(row, nullptr);
		EXPECT_STREQ(row->school, reference.school);
		expect_shared_columns(*row, reference);
		EXPECT_EQ(row->level, reference.level);
	}
}

// ---- Known counts ----

TEST(SpellTables, DivineClericLevelCountsAreKnown)
{
	// Index is the cleric level. The numbers add up to 318, the number of divine rows, so a new
	// row changes one of them.
	const int expected[10] = {117, 33, 30, 36, 24, 25, 18, 13, 13, 9};
	int counts[10] = {};
	int domain_only = 0;
	for (const DivineSpell *row = divine_spells; row->name; row++) {
		counts[row->levels[0]]++;
		// True when at least one domain column is not 0. The second class column is left out by
		// starting at FIRST_DOMAIN_COLUMN.
		bool any_domain = std::any_of(row->levels + FIRST_DOMAIN_COLUMN, row->levels + DIVINE_LEVEL_COLUMNS,
					      [](int8_t level) { return level != 0; });
		if (row->levels[0] == 0 && any_domain)
			domain_only++;
	}
	for (int level = 0; level <= 9; level++)
		EXPECT_EQ(counts[level], expected[level]) << "cleric level " << level;
	// Of the 117 rows with cleric level 0, these 101 have a domain level. The other 16 are the
	// ones named in SixteenDivineRowsHaveNoLevelAtAll.
	EXPECT_EQ(domain_only, 101) << "rows with cleric level 0 and a domain level";
}

TEST(SpellTables, SecondClassColumnEqualsClericLevelButForPositiveEnergyRay)
{
	for (const DivineSpell *row = divine_spells; row->name; row++) {
		// The one exception has level 1 in the first column and 0 in the second.
		int expected = std::string(row->name) == "Positive Energy Ray" ? 0 : row->levels[0];
		EXPECT_EQ(row->levels[1], expected) << row->name;
	}
	EXPECT_EQ(divine_row("Positive Energy Ray")->levels[0], 1);
}

TEST(SpellTables, DivineRowsPerDomainAreKnown)
{
	// In the order of domain_menu. A spell counts once for each domain that grants it, so Aid
	// counts for both Good and Luck and the sum is not a number of spells. Five domains have no
	// rows: Divination, Exorcism, Mysticism, Pestilence and Summoning.
	const int expected[DOMAIN_COUNT] = {9, 9, 5, 6, 9, 1, 4, 9, 9, 0, 4, 9, 9, 0, 9, 3, 9, 9, 1, 9, 9, 9, 3, 9, 2,
		0, 0, 9, 9, 9, 0, 9, 9, 9, 9, 1};
	for (int d = 0; d < DOMAIN_COUNT; d++) {
		int rows = 0;
		// The comparison adds 1 for a row with any level in this domain and 0 otherwise.
		for (const DivineSpell *row = divine_spells; row->name; row++)
			rows += row->levels[FIRST_DOMAIN_COLUMN + d] != 0;
		EXPECT_EQ(rows, expected[d]) << domain_menu[d].text;
	}
	const DivineSpell *antimagic = divine_row("Antimagic Field");
	ASSERT_NE(antimagic, nullptr);
	// One spell can have different levels in different columns: 8 for clerics but 6 in two
	// domains. The offsets 23 and 28 are the menu positions of those domains.
	EXPECT_EQ(antimagic->levels[0], 8);
	EXPECT_EQ(antimagic->levels[FIRST_DOMAIN_COLUMN + 23], 6) << "Magic";
	EXPECT_EQ(antimagic->levels[FIRST_DOMAIN_COLUMN + 28], 6) << "Protection";
}

TEST(SpellTables, SixteenDivineRowsHaveNoLevelAtAll)
{
	// Compared as sets, so table order doesn't matter and a failure shows both missing and extra
	// names.
	const std::set<std::string> expected = {"Cone Of Cold", "Create Water", "Cure Minor Wounds", "Detect Magic",
		"Detect Poison", "Fog Cloud", "Guidance", "Horrid Wilting", "Ice Storm", "Inflict Minor Wounds", "Light",
		"Mending", "Purify Food And Drink", "Read Magic", "Resistance", "Virtue"};
	std::set<std::string> found;
	// Takes in the class columns as well as the domains, so one level anywhere keeps a row out of
	// the result.
	for (const DivineSpell *row = divine_spells; row->name; row++)
		if (std::all_of(row->levels, row->levels + DIVINE_LEVEL_COLUMNS, [](int8_t level) { return level == 0; }))
			found.insert(row->name);
	EXPECT_EQ(found, expected);
}

TEST(SpellTables, ArcaneLevelCountsAndTheSixteenLevelZeroRows)
{
	// Adds up to 330 arcane rows. The first number, 16, must equal the number of names in
	// expected_zero below.
	const int expected[10] = {16, 45, 40, 41, 38, 39, 35, 28, 26, 22};
	int counts[10] = {};
	std::set<std::string> level_zero;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++) {
		counts[row->level]++;
		if (row->level == 0)
			level_zero.insert(row->name);
	}
	for (int level = 0; level <= 9; level++)
		EXPECT_EQ(counts[level], expected[level]) << "mage level " << level;
	const std::set<std::string> expected_zero = {"Arcane Mark", "Dancing Lights", "Daze", "Detect Magic",
		"Detect Poison", "Disrupt Undead", "Flare", "Ghost Sound", "Light", "Mage Hand", "Mending", "Open/Close",
		"Prestidigitation", "Ray Of Frost", "Read Magic", "Resistance"};
	EXPECT_EQ(level_zero, expected_zero);
}

TEST(SpellTables, ArcaneSchoolCountsAreKnown)
{
	// The maps must match in keys and counts, so a school that is not listed fails even with a
	// single row. The counts add up to the same 330 as those by level.
	const std::map<std::string, int> expected = {{"Tra", 73}, {"Con", 49}, {"Ill", 45}, {"Abj", 42}, {"Evo", 39},
		{"Div", 25}, {"Enc", 25}, {"Nec", 24}, {"Uni", 8}};
	std::map<std::string, int> counts;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		counts[row->school]++;
	EXPECT_EQ(counts, expected);
}

TEST(SpellTables, DurationFormCountsAreKnown)
{
	std::map<std::string, int> divine, arcane;
	for (const DivineSpell *row = divine_spells; row->name; row++)
		divine[duration_form(row->duration_base, row->duration_per_level)]++;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		arcane[duration_form(row->duration_base, row->duration_per_level)]++;
	// Map equality also proves that no divine row has the combined form, since its key would then
	// appear. 166 + 17 + 135 gives all 318 rows.
	EXPECT_EQ(divine, (std::map<std::string, int>{{"per level", 166}, {"fixed", 17}, {"unit alone", 135}}));
	// Here too the combined form must be absent, and 170 + 13 + 147 gives all 330 rows.
	EXPECT_EQ(arcane, (std::map<std::string, int>{{"per level", 170}, {"fixed", 13}, {"unit alone", 147}}));
}

TEST(SpellTables, BareUnitsAreWholeDurationsSaveEyebitesRound)
{
	// Units that make sense without a number. Units of time such as "min" or "hr" are left out,
	// because they need a base or a number per level.
	const std::vector<std::string> divine_bare = {"Instant", "Special", "perm", "Discharge", "conc"};
	const std::vector<std::string> arcane_bare = {"Inst.", "Spec.", "perm", "Disch.", "Conc"};
	for (const DivineSpell *row = divine_spells; row->name; row++)
		EXPECT_TRUE(row->duration_base || row->duration_per_level || in(divine_bare, row->duration_unit))
			<< row->name << ": " << row->duration_unit;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++) {
		// Rows with a number may use any unit of the vocabulary, so only bare ones go on.
		if (row->duration_base || row->duration_per_level)
			continue;
		// Eyebite is the single arcane row whose unit is "rd." with no number. It is pinned to
		// that text, not just skipped, so a change to it shows up.
		if (std::string(row->name) == "Eyebite")
			EXPECT_STREQ(row->duration_unit, "rd.");
		else
			EXPECT_TRUE(in(arcane_bare, row->duration_unit)) << row->name << ": " << row->duration_unit;
	}
}

// ---- Pages ----

// The page number of a divine page text, or -1 when it is not "P" and digits.
int divine_page_number(const std::string &page)
{
	// "P172" gives 172, while "-", "172" and "P" alone give -1. The length test comes first
	// because "P" alone has no character that is not a digit, and std::stoi would then throw on
	// the empty rest.
	if (page.size() < 2 || page[0] != 'P' || page.find_first_not_of("0123456789", 1) != std::string::npos)
		return -1;
	return std::stoi(page.substr(1));
}

// The page number of an arcane page text, or -1 when it is not all digits.
int arcane_page_number(const std::string &page)
{
	// "172" gives 172 and "P172" gives -1. The empty text needs its own test, since it holds no
	// wrong character and std::stoi would throw on it.
	if (page.empty() || page.find_first_not_of("0123456789") != std::string::npos)
		return -1;
	return std::stoi(page);
}

TEST(SpellTables, DivinePagesLieInTheSpellChapterAndNeverDecrease)
{
	int previous = 0;
	for (const DivineSpell *row = divine_spells; row->name; row++) {
		// This row has no page number but a dash. It is skipped before the range check and leaves
		// previous alone, so the rows on either side of it are still compared with each other.
		if (std::string(row->name) == "Positive Energy Ray") {
			EXPECT_STREQ(row->page, "-");
			continue;
		}
		int page = divine_page_number(row->page);
		EXPECT_TRUE(page >= 172 && page <= 274) << row->name << ": page " << row->page;
		// Equal pages are allowed, as several spells can share a page.
		EXPECT_GE(page, previous) << row->name << ": page " << row->page << " after " << previous;
		// Keeps the highest page so far. After a page that is too low, or a malformed one that
		// reads as -1, later rows are still measured against the real maximum, and one bad row
		// does not hide the next.
		previous = std::max(previous, page);
	}
}

TEST(SpellTables, ArcanePagesLieInTheSpellChapterAndNeverDecrease)
{
	int previous = 0;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++) {
		int page = arcane_page_number(row->page);
		// The last allowed page is 273 here and 274 in the divine table. No arcane row is exempt,
		// so a dash would read as -1 and fail.
		EXPECT_TRUE(page >= 172 && page <= 273) << row->name << ": page " << row->page;
		EXPECT_GE(page, previous) << row->name << ": page " << row->page << " after " << previous;
		previous = std::max(previous, page);
	}
}

TEST(SpellTables, ASpellInBothTablesHasTheSamePageInBoth)
{
	int shared = 0;
	for (const ArcaneSpell *row = arcane_spells; row->name; row++) {
		// Finds the divine row by exact name and passes over spells that are only arcane.
		const DivineSpell *divine = divine_row(row->name);
		if (!divine)
			continue;
		shared++;
		// The texts differ by the leading P, "P172" against "172", so the numbers are compared and
		// not the texts.
		EXPECT_EQ(divine_page_number(divine->page), arcane_page_number(row->page))
			<< row->name << ": divine " << divine->page << ", arcane " << row->page;
	}
	// Fixes how many names the tables share. Without it a renamed spell would drop out of the
	// comparison unnoticed, and a lookup that found nothing would let the test pass.
	EXPECT_EQ(shared, 144);
}

// ---- Effects ----

TEST(SpellTables, EveryEffectIsOneNonEmptyLineWithinItsLimit)
{
	for (const DivineSpell *row = divine_spells; row->name; row++) {
		// Checks the length only. A line break inside an effect is caught by
		// TextsArePlainAsciiButTwoNamesWithTheByte0x92, as byte 0x0a is below 0x20.
		EXPECT_GT(strlen(row->effect), 0u) << row->name << ": empty effect";
		EXPECT_LE(strlen(row->effect), DIVINE_EFFECT_LIMIT) << row->name << ": " << row->effect;
	}
	for (const ArcaneSpell *row = arcane_spells; row->name; row++) {
		EXPECT_GT(strlen(row->effect), 0u) << row->name << ": empty effect";
		EXPECT_LE(strlen(row->effect), ARCANE_EFFECT_LIMIT) << row->name << ": " << row->effect;
	}
}

} // namespace
