// The spell tables against the rule-book facts of every spell (tests/data/spell-facts/):
// names, order and levels, and every other column mapped to the table's own words,
// but for the values that depart from the facts on purpose; and every quantity an effect
// states against the first printing's target, area and key facts of that spell.
#include "spells/spell_menus.h"
#include "spells/spell_tables.h"
#include "support/spell_quantities.h"
#include "support/spell_rows.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of a facts file, by column name.
using Facts = std::map<std::string, std::string>;

// The facts of one table, in table order, with the rule book's apostrophe as the table's byte 0x92.
std::vector<Facts> read_facts(const char *path)
{
	std::ifstream in(path);
	std::vector<Facts> rows;
	std::vector<std::string> header;
	std::string line;
	while (std::getline(in, line)) {
		for (size_t at; (at = line.find("\xe2\x80\x99")) != std::string::npos;)
			line.replace(at, 3, "\x92");
		std::vector<std::string> cells;
		std::stringstream cut(line);
		for (std::string cell; std::getline(cut, cell, '\t');)
			cells.push_back(cell);
		if (header.empty()) {
			header = cells;
			continue;
		}
		cells.resize(header.size());
		Facts row;
		for (size_t i = 0; i < header.size(); i++)
			row[header[i]] = cells[i];
		rows.push_back(row);
	}
	return rows;
}

const char *divine_facts_path = GORM_SOURCE_DIR "/tests/data/spell-facts/divine.tsv";
const char *arcane_facts_path = GORM_SOURCE_DIR "/tests/data/spell-facts/arcane.tsv";

// The table's letters for the facts' components. A divine caster uses the divine focus wherever the
// rule book offers one; an arcane caster never does. A divine focus is dropped beside a material
// component or focus, and an experience cost has no letter.
std::string map_components(const std::string &text, bool divine)
{
	std::set<std::string> have;
	std::stringstream cut(text);
	for (std::string part; std::getline(cut, part, ',');) {
		part.erase(0, part.find_first_not_of(' '));
		if (part == "(V)")
			continue;
		if (part.front() == '(')
			part = part.substr(1, part.size() - 2);
		if (part == "M/DF" || part == "F/DF")
			have.insert(divine ? "DF" : part.substr(0, 1));
		else if (part != "DF" || divine)
			have.insert(part);
	}
	if (have.count("M") || have.count("F"))
		have.erase("DF");
	std::string letters;
	for (const char *letter : {"V", "S", "F", "M", "DF"})
		if (have.count(letter))
			letters += letter;
	return letters;
}

// The table's casting time for the rule book's, or "?" when it has none.
std::string map_casting_time(const std::string &text, bool divine)
{
	struct Casting {
		const char *facts, *divine, *arcane;
	};
	static const Casting castings[] = {
		// facts                     divine     arcane
		{"1 action",                 "1a",      "1a"},
		{"1 action/seed",            "1a",      "1a"},
		{"1 full round",             "1Fa",     "1Fa"},
		{"1 round",                  "1Fa",     "1Fa"},
		{"2 rounds",                 "?",       "2 rds."},
		{"3 rounds",                 "3 rds",   "?"},
		{"3 full rounds",            "3 rds",   "?"},
		{"6 rounds",                 "6 rds",   "?"},
		{"1 minute",                 "1 min",   "1 min."},
		{"1 minute or longer",       "?",       "1 min.+"},
		{"10 minutes",               "10 min",  "10 min."},
		{"At least 10 minutes",      "?",       "10 min.+"},
		{"30 minutes",               "30 min",  "30 min."},
		{"1 hour",                   "1 hr",    "1 hr."},
		{"8 hours",                  "8 hrs",   "8 hrs."},
		{"12 hours",                 "?",       "12 hrs."},
		{"1 day",                    "1 Day",   "?"},
		{"Special",                  "Special", "Special"},
		{"1 action or 10 minutes",   "special", "special"},
	};
	for (const Casting &casting : castings)
		if (text == casting.facts)
			return divine ? casting.divine : casting.arcane;
	return "?";
}

// The table's range for the rule book's: the standard ranges as they are, a detection's 60 feet as
// "Detect", a reach of self or touch as "Touch", and every other fixed distance as "Special".
std::string map_range(const std::string &text)
{
	for (const char *standard : {"Touch", "Close", "Medium", "Long", "Personal", "Special", "Unlimited"})
		if (text == standard)
			return text;
	if (text == "60 ft.")
		return "Detect";
	if (text == "Personal or touch" || text == "Personal and touch")
		return "Touch";
	if (text == "Personal or Close")
		return "Close";
	return "Special";
}

struct Duration {
	int base, per_level;
	std::string unit;
};

// The table's unit word for a rule-book unit word.
std::string map_unit(const std::string &unit, int amount, bool divine)
{
	if (unit == "round")
		return divine ? "rd" : "rd.";
	if (unit == "hour")
		return divine ? "hr" : "hr.";
	if (unit == "day")
		return divine && amount > 1 ? "days" : "Day";
	return "min";
}

// The table's three duration fields for the rule book's duration. A concentration capped per level
// reads as its cap; a duration that may end by discharge reads as "Discharge" whatever its time;
// a fixed amount needs a base the table uses; dice and other oddities read as "Special".
Duration map_duration(std::string text, bool divine)
{
	auto bare = [divine](const char *divine_word, const char *arcane_word) {
		return Duration{0, 0, divine ? divine_word : arcane_word};
	};
	for (size_t at; (at = text.find(" (D)")) != std::string::npos;)
		text.erase(at, 4);
	const std::string capped = "Concentration, up to ";
	if (text.compare(0, capped.size(), capped) == 0)
		text = text.substr(capped.size());
	if (text.compare(0, 13, "Instantaneous") == 0)
		return bare("Instant", "Inst.");
	if (text.compare(0, 13, "Concentration") == 0)
		return bare("conc", "Conc");
	if (text == "Permanent")
		return bare("perm", "perm");
	if (text.compare(0, 9, "Permanent") == 0 || text.compare(0, 16, "Until discharged") == 0 ||
	    text.find("until discharged") != std::string::npos)
		return bare("Discharge", "Disch.");
	std::smatch match;
	if (std::regex_search(text, match, std::regex("(\\d+) (round|min\\.|hour|day)s?/level"))) {
		int amount = std::stoi(match[1]);
		return Duration{0, amount, map_unit(match[2], amount, divine)};
	}
	if (std::regex_match(text, match, std::regex("(?:Up to )?(\\d+) (round|minute|hour|day)s?(?: or .*)?"))) {
		int amount = std::stoi(match[1]);
		if (in(divine ? divine_duration_bases : arcane_duration_bases, amount))
			return Duration{amount, 0, map_unit(match[2], amount, divine)};
	}
	return bare("Special", "Spec.");
}

// The table's save for the rule book's: the first save that can be made, or "None".
std::string map_save(const std::string &text, bool divine)
{
	static const std::map<std::string, std::string> saves = {{"Will negates", "Will Neg"},
		{"Will half", "Will Half"}, {"Will disbelief", "Will Dis"}, {"Will partial", "Will Part"},
		{"Fortitude negates", "Fort Neg"}, {"Fortitude half", "Fort Half"}, {"Fortitude partial", "Fort Part"},
		{"Reflex negates", "Ref Neg"}, {"Reflex half", "Ref Half"}, {"Reflex partial", "Ref Part"},
		{"Special", "Special"}};
	std::string plain = std::regex_replace(text, std::regex(" \\([^)]*\\)"), "");
	std::regex separator(" and | or |/");
	for (std::sregex_token_iterator part(plain.begin(), plain.end(), separator, -1), end; part != end; ++part) {
		if (*part == "None" || *part == "No" || *part == "none")
			continue;
		auto save = saves.find(*part);
		if (save == saves.end())
			return "?";
		// The arcane table spells the half Fortitude save as "Port Half".
		return !divine && save->second == "Fort Half" ? "Port Half" : save->second;
	}
	return "None";
}

// The table's spell resistance for the rule book's: "No" only where it starts so.
std::string map_resistance(const std::string &text)
{
	return text.compare(0, 2, "No") == 0 ? "No" : "Yes";
}

// The table's school abbreviation for the rule book's school.
std::string map_school(const std::string &text)
{
	return text == "Universal" ? "Uni" : text.substr(0, 3);
}

// A column of one row that departs on purpose from the mapped facts, and why.
struct Deliberate {
	const char *table, *name, *column, *value;
};

const Deliberate deliberate[] = {
	// A reference row: it reads "VS" although the facts offer a focus or divine focus.
	{"divine", "Summon Monster IX",        "components",   "VS"},
	// The one divine row whose components are an empty text.
	{"divine", "Protection From Elements", "components",   ""},
	// The divine counts hold two more per-level durations than the discharge rule leaves; these
	// two keep their time, which is what a game master needs to know about a geas or stoneskin.
	{"divine", "Geas/Quest",               "duration",     "0/1/Day"},
	{"divine", "Stoneskin",                "duration",     "0/10/min"},
	// The facts' save is cut short ("Will"); the rules give a harmless Fortitude save.
	{"divine", "Virtue",                   "save",         "Fort Neg"},
	// Kept as the bare unit "rd.": one round per three levels does not fit the encoding.
	{"arcane", "Eyebite",                  "duration",     "0/0/rd."},
	// The rule book says "Special"; the rules cast it as a free action.
	{"arcane", "Feather Fall",             "casting time", "free"},
	// The facts give eight hours, the casting time of identify; the spell is cast in one action.
	{"arcane", "Analyze Dweomer",          "casting time", "1a"},
};

// The deliberate value of that column, or null when the column follows the facts.
const char *deliberate_value(const std::string &table, const std::string &name, const std::string &column)
{
	for (const Deliberate &d : deliberate)
		if (table == d.table && name == d.name && column == d.column)
			return d.value;
	return nullptr;
}

// The three duration fields as one text, base/per level/unit.
std::string duration_text(int base, int per_level, const std::string &unit)
{
	return std::to_string(base) + "/" + std::to_string(per_level) + "/" + unit;
}

// Column name, table value and mapped fact of one row.
using Comparison = std::vector<std::array<std::string, 3>>;

// Notes a disagreement (or a deliberate value that is not in the table) for every column.
void compare(const std::string &table, const std::string &name, const Comparison &columns,
	     std::vector<std::string> &complaints, std::set<std::string> &deliberate_seen)
{
	for (const auto &column : columns) {
		const char *chosen = deliberate_value(table, name, column[0]);
		if (chosen) {
			deliberate_seen.insert(table + " " + name + " " + column[0]);
			if (column[1] != chosen)
				complaints.push_back(table + " \"" + name + "\" " + column[0] + ": table has \"" + column[1] +
						     "\", deliberate value is \"" + chosen + "\"");
			else if (column[1] == column[2])
				complaints.push_back(table + " \"" + name + "\" " + column[0] +
						     ": listed as deliberate but agrees with the facts");
			continue;
		}
		if (column[1] != column[2])
			complaints.push_back(table + " \"" + name + "\" " + column[0] + ": table has \"" + column[1] +
					     "\", facts give \"" + column[2] + "\"");
	}
}

// The levels column of the divine facts ("cleric 2, Good 2, Luck 2") as the table's level columns.
std::vector<int> facts_levels(const std::string &text, const std::string &name)
{
	std::vector<int> levels(DIVINE_LEVEL_COLUMNS, 0);
	std::stringstream cut(text);
	for (std::string part; std::getline(cut, part, ',');) {
		part.erase(0, part.find_first_not_of(' '));
		size_t space = part.rfind(' ');
		std::string what = part.substr(0, space);
		int level = std::stoi(part.substr(space + 1));
		if (what == "cleric") {
			levels[0] = level;
			levels[1] = name == "Positive Energy Ray" ? 0 : level;
		}
		for (int d = 0; d < DOMAIN_COUNT; d++)
			if (what == domain_menu[d].text)
				levels[FIRST_DOMAIN_COLUMN + d] = level;
	}
	return levels;
}

TEST(SpellTables, DivineNamesOrderAndLevelsMatchTheFactsFile)
{
	std::vector<Facts> facts = read_facts(divine_facts_path);
	ASSERT_EQ(facts.size(), size_t(DIVINE_ROWS)) << divine_facts_path;
	for (int i = 0; i < DIVINE_ROWS; i++) {
		const DivineSpell &row = divine_spells[i];
		ASSERT_EQ(facts[i]["name"], row.name) << "row " << i + 1;
		std::vector<int> expected = facts_levels(facts[i]["levels"], row.name);
		for (int column = 0; column < DIVINE_LEVEL_COLUMNS; column++)
			EXPECT_EQ(row.levels[column], expected[column]) << row.name << ": level column " << column;
	}
}

TEST(SpellTables, ArcaneNamesOrderAndLevelsMatchTheFactsFile)
{
	std::vector<Facts> facts = read_facts(arcane_facts_path);
	ASSERT_EQ(facts.size(), size_t(ARCANE_ROWS)) << arcane_facts_path;
	for (int i = 0; i < ARCANE_ROWS; i++) {
		ASSERT_EQ(facts[i]["name"], arcane_spells[i].name) << "row " << i + 1;
		EXPECT_EQ(std::to_string(arcane_spells[i].level), facts[i]["levels"]) << arcane_spells[i].name;
	}
}

TEST(SpellTables, EveryMappedColumnAgreesWithTheFactsButTheDeliberateOnes)
{
	std::vector<Facts> divine_facts = read_facts(divine_facts_path), arcane_facts = read_facts(arcane_facts_path);
	ASSERT_EQ(divine_facts.size(), size_t(DIVINE_ROWS)) << divine_facts_path;
	ASSERT_EQ(arcane_facts.size(), size_t(ARCANE_ROWS)) << arcane_facts_path;
	std::vector<std::string> complaints;
	std::set<std::string> deliberate_seen;
	for (int i = 0; i < DIVINE_ROWS; i++) {
		const DivineSpell &row = divine_spells[i];
		Facts &f = divine_facts[i];
		if (f["components"].empty()) {
			EXPECT_EQ(std::string(row.name), "Positive Energy Ray") << "no facts for this row";
			continue;
		}
		Duration d = map_duration(f["duration"], true);
		compare("divine", row.name,
			{{"components", row.components, map_components(f["components"], true)},
			 {"casting time", row.casting_time, map_casting_time(f["casting_time"], true)},
			 {"range", row.range, map_range(f["range"])},
			 {"duration", duration_text(row.duration_base, row.duration_per_level, row.duration_unit),
			  duration_text(d.base, d.per_level, d.unit)},
			 {"save", row.save, map_save(f["saving_throw"], true)},
			 {"resistance", row.spell_resistance, map_resistance(f["spell_resistance"])}},
			complaints, deliberate_seen);
	}
	for (int i = 0; i < ARCANE_ROWS; i++) {
		const ArcaneSpell &row = arcane_spells[i];
		Facts &f = arcane_facts[i];
		Duration d = map_duration(f["duration"], false);
		compare("arcane", row.name,
			{{"school", row.school, map_school(f["school"])},
			 {"components", row.components, map_components(f["components"], false)},
			 {"casting time", row.casting_time, map_casting_time(f["casting_time"], false)},
			 {"range", row.range, map_range(f["range"])},
			 {"duration", duration_text(row.duration_base, row.duration_per_level, row.duration_unit),
			  duration_text(d.base, d.per_level, d.unit)},
			 {"save", row.save, map_save(f["saving_throw"], false)},
			 {"resistance", row.spell_resistance, map_resistance(f["spell_resistance"])}},
			complaints, deliberate_seen);
	}
	for (const Deliberate &d : deliberate)
		if (!deliberate_seen.count(std::string(d.table) + " " + d.name + " " + d.column))
			complaints.push_back(std::string(d.table) + " \"" + d.name + "\" " + d.column +
					     ": deliberate entry names no row");
	std::string listing;
	for (const std::string &complaint : complaints)
		listing += complaint + "\n";
	EXPECT_TRUE(complaints.empty()) << complaints.size() << " disagreements:\n" << listing;
}

// ---- Effects against the first printing ----

const char *effects_facts_path = GORM_SOURCE_DIR "/tests/data/spell-facts/effects.tsv";

// The numbers of a text, each once.
std::set<std::string> numbers(const std::string &text)
{
	std::set<std::string> found;
	std::regex number("\\d+(?:,\\d{3})*");
	for (std::sregex_iterator match(text.begin(), text.end(), number), end; match != end; ++match)
		found.insert(match->str());
	return found;
}

// What the facts make of one value an effect states.
enum class Finding { agrees, number_found, contradicted, not_in_facts };

const char *finding_words[] = {"agrees", "found among the facts' numbers", "contradicts the facts",
			       "not in the facts"};

// How one value of one kind stands against the facts: the same kind with the same value, or, where
// the facts state no value of that kind, every number of the value somewhere in the facts.
Finding judge(const std::string &kind, const std::string &value,
	      const std::map<std::string, std::set<std::string>> &facts, const std::set<std::string> &fact_numbers)
{
	auto same_kind = facts.find(kind);
	if (same_kind != facts.end())
		return same_kind->second.count(value) ? Finding::agrees : Finding::contradicted;
	for (const std::string &number : numbers(value))
		if (!fact_numbers.count(number))
			return Finding::not_in_facts;
	return Finding::number_found;
}

// The facts of every spell name, with the rule book's apostrophe as the tables' byte 0x92.
std::map<std::string, Facts> effect_facts()
{
	std::map<std::string, Facts> by_name;
	for (Facts &row : read_facts(effects_facts_path))
		by_name[row["name"]] = row;
	return by_name;
}

TEST(SpellEffects, QuantitiesOfTheFactsAreReadInTheTablesTerms)
{
	struct Case {
		const char *text, *kind, *values;
	};
	const Case cases[] = {
		// text                                                          kind                values
		{"1d6 fire damage per caster level (max. 10d6)",                 "dice",             "{10d6, 1d6}"},
		{"1d8 per 2 caster levels (max 5d8)",                            "one per levels",   ""},
		{"12+ HD dazed; <12 HD weakened; under 8 HD paralyzed",          "hit dice or more", "{12}"},
		{"12+ HD dazed; <12 HD weakened; under 8 HD paralyzed",          "below hit dice",   "{12, 8}"},
		{"movement at one-tenth normal speed",                           "fraction",         "{1/10}"},
		{"kills only creatures with 20 hp or fewer each, 200 hp total",  "hit points",       "{20, 200}"},
		{"+4 at caster level 6th, +5 at 12th",                           "level",            "{12, 6}"},
		{"lasts 4d12 hours; 10 min. to manifest",                        "hours",            "{4d12}"},
		{"lasts 4d12 hours; 10 min. to manifest",                        "minutes",          "{10}"},
		{"blinded 1d4 rds, then stunned 1 round",                        "rounds",           "{1, 1d4}"},
		{"DR 20/+1; Fort DC 15; SR 25 vs. lawful; 500 XP; 1,000 gp",     "damage reduction", "{20/+1}"},
		{"DR 20/+1; Fort DC 15; SR 25 vs. lawful; 500 XP; 1,000 gp",     "experience",       "{500}"},
		{"DR 20/+1; Fort DC 15; SR 25 vs. lawful; 500 XP; 1,000 gp",     "gold",             "{1,000}"},
		{"5 ft./level radius spread",                                    "radius",           ""},
		{"7 miles per 10 min.",                                          "miles",            "{7}"},
	};
	for (const Case &c : cases) {
		auto found = quantities(c.text);
		std::string values = found.count(c.kind) ? listed(found[c.kind]) : "";
		EXPECT_EQ(values, c.values) << c.kind << " in \"" << c.text << "\" (read as \"" << normalized(c.text)
					    << "\")";
	}
}

TEST(SpellEffects, FactsNameEverySpellOfBothTablesOnce)
{
	std::vector<Facts> rows = read_facts(effects_facts_path);
	std::set<std::string> names;
	for (Facts &row : rows) {
		EXPECT_TRUE(names.insert(row["name"]).second) << "twice: " << row["name"];
		EXPECT_FALSE(row["key_facts"].empty()) << row["name"];
		EXPECT_TRUE(in({"rules text", "later text, checked against the first printing",
				"memory of the first printing"},
			       row["basis"].c_str()))
			<< row["name"] << ": basis \"" << row["basis"] << "\"";
	}
	std::set<std::string> table_names;
	for (const DivineSpell *row = divine_spells; row->name; row++)
		table_names.insert(row->name);
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		table_names.insert(row->name);
	EXPECT_EQ(names, table_names);
}

TEST(SpellEffects, EffectsWithTheLaterRevisionsNumbersAreCaught)
{
	struct Case {
		const char *name, *effect, *kind, *value;
		Finding finding;
	};
	const Case cases[] = {
		// name              the effect as it read                                      kind          value  finding
		{"Power Word, Kill", "Kills 1 creature of up to 100 hp, or 10-hp-or-less foes", "hit points", "10",  Finding::contradicted},
		{"Power Word, Kill", "10-hp-or-less foes up to 200 hp total",                   "hit points", "200", Finding::agrees},
		{"Shatter",          "5-ft. radius: brittle items break",                       "radius",     "5",   Finding::contradicted},
		{"Color Spray",      "15-ft. cone: <=2 HD knocked out 2d4 rds",                 "distance",   "15",  Finding::not_in_facts},
		{"Augury",           "70% +1%/level (max. 90%)",                                "percentage", "90",  Finding::contradicted},
		{"Earthquake",       "Quake in 80-ft. radius",                                  "distance",   "80",  Finding::contradicted},
		{"Barkskin",         "+3 natural armor, +1 per 3 levels above 3rd",             "level",      "3",   Finding::contradicted},
		{"Passwall",         "Opens a 5 ft. wide, 8 ft. high, 10 ft. deep passage",     "distance",   "10",  Finding::contradicted},
		{"Passwall",         "Opens a 5 ft. wide, 8 ft. high, 10 ft. deep passage",     "height",     "8",   Finding::number_found},
	};
	std::map<std::string, Facts> facts = effect_facts();
	for (const Case &c : cases) {
		Facts &f = facts[c.name];
		std::string fact_text = f["target_area_effect"] + "; " + f["key_facts"];
		auto stated = quantities(c.effect);
		ASSERT_TRUE(stated[c.kind].count(c.value)) << c.name << ": " << c.kind << " " << c.value << " not read";
		Finding finding = judge(c.kind, c.value, quantities(fact_text), numbers(normalized(fact_text)));
		EXPECT_EQ(finding_words[int(finding)], std::string(finding_words[int(c.finding)]))
			<< c.name << ": " << c.kind << " " << c.value;
	}
}

// Every value every effect states, judged against the facts of its spell: no effect states a number
// the facts contradict or lack, whatever the basis of its facts (where that is memory of the first
// printing, the facts were weighed row by row and hold). With GORM_SPELL_EFFECTS_LISTING set, every
// row compared is listed with what was found.
TEST(SpellEffects, EveryQuantityAnEffectStatesIsTheFirstPrintings)
{
	std::map<std::string, Facts> facts = effect_facts();
	ASSERT_EQ(facts.size(), 504u) << effects_facts_path;
	bool listing = std::getenv("GORM_SPELL_EFFECTS_LISTING") != nullptr;
	int rows = 0, checked = 0, silent = 0;
	int by_finding[4] = {};
	std::map<std::string, int> by_basis;
	std::vector<std::string> complaints;
	auto compare = [&](const std::string &table, const std::string &name, const std::string &effect) {
		auto fact = facts.find(name);
		if (fact == facts.end()) {
			complaints.push_back(table + " \"" + name + "\": no facts");
			return;
		}
		rows++;
		Facts &f = fact->second;
		by_basis[f["basis"]]++;
		std::string fact_text = f["target_area_effect"] + "; " + f["key_facts"];
		auto fact_quantities = quantities(fact_text);
		std::set<std::string> fact_numbers = numbers(normalized(fact_text));
		std::string line = table + " \"" + name + "\" (" + f["basis"] + "):";
		auto stated = quantities(effect);
		if (stated.empty()) {
			silent++;
			line += " states no quantity";
		}
		for (const auto &kind : stated)
			for (const std::string &value : kind.second) {
				checked++;
				Finding finding = judge(kind.first, value, fact_quantities, fact_numbers);
				by_finding[int(finding)]++;
				std::string found = kind.first + " " + value + " " + finding_words[int(finding)];
				if (finding == Finding::contradicted)
					found += " " + listed(fact_quantities[kind.first]);
				line += " " + found + ";";
				if (finding == Finding::contradicted || finding == Finding::not_in_facts)
					complaints.push_back(table + " \"" + name + "\" (" + f["basis"] + ") " + found + ": \"" +
							     effect + "\" against \"" + fact_text + "\"");
			}
		if (listing)
			std::cout << line << "\n";
	};
	for (const DivineSpell *row = divine_spells; row->name; row++)
		compare("divine", row->name, row->effect);
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		compare("arcane", row->name, row->effect);
	std::string bases;
	for (const auto &basis : by_basis)
		bases += (bases.empty() ? "" : ", ") + std::to_string(basis.second) + " on " + basis.first;
	std::string summary = std::to_string(rows) + " rows compared (" + bases + "), " + std::to_string(silent) +
			      " stating no quantity; " + std::to_string(checked) + " values checked: " +
			      std::to_string(by_finding[int(Finding::agrees)]) + " agree with the facts' values of their kind, " +
			      std::to_string(by_finding[int(Finding::number_found)]) +
			      " of a kind the facts do not state are among the facts' numbers, " +
			      std::to_string(by_finding[int(Finding::contradicted)] + by_finding[int(Finding::not_in_facts)]) +
			      " disagree";
	std::cout << "spell effects: " << summary << "\n";
	RecordProperty("summary", summary);
	EXPECT_EQ(rows, DIVINE_ROWS + ARCANE_ROWS);
	std::string list;
	for (const std::string &complaint : complaints)
		list += complaint + "\n";
	EXPECT_TRUE(complaints.empty()) << complaints.size() << " disagreements:\n" << list;
}

} // namespace
