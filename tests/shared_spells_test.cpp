// The spells found in both tables, held against each other: wherever the divine and the arcane
// effect of one spell state the same kind of quantity (a radius, a number of creatures, dice, a
// cap), they state the same values, so a game master reads the same rule whichever class he picks.
// The first printing gives a cleric and a wizard one rule for every spell both may cast (only the
// components and levels differ, and those are columns of their own), so no spell is excused here.
#include "spells/spell_tables.h"
#include "support/spell_rows.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const int SHARED_SPELLS = 144;

// Two spellings of one thing, made one before quantities are read (in this order, on lowercase text).
struct Rewrite {
	const char *pattern, *replacement;
};

const Rewrite rewrites[] = {
	// pattern                                           replacement
	{"(\\d)'",                                           "$1 ft."},   // 20' radius
	{"(\\d)-ft\\.-?",                                    "$1 ft. "},  // 20-ft.-radius, 20-ft. cube
	{"(\\d)-hp",                                         "$1 hp"},    // 10-hp-or-less
	{"\\b(?:levels?|lvls?)\\b",                          "lvl"},
	{"\\bmax\\.",                                        "max"},
	{"\\bone\\b",                                        "1"},
	{"\\btwo\\b",                                        "2"},
	{"\\bthree\\b",                                      "3"},
	{"\\bfour\\b",                                       "4"},
	{" per (\\d+ )?lvl",                                 "/$1lvl"},   // 1 creature per 3 lvls
	{"/ ?rd\\b|/ ?round\\b| per round\\b| each round\\b", "/rd"},
	{"\\+ (\\d)",                                        "+$1"},      // 1d6 + 1/lvl
	{"  +",                                              " "},
};

// A kind of quantity, and where an effect states one: the first group is the value (an empty group reads as 1).
struct Kind {
	const char *name, *pattern;
};

const Kind kinds[] = {
	// kind               pattern
	{"radius",            "(\\d+) ft\\. ?(?:radius|sphere|burst|spread|dome)"},
	{"dice",              "(\\d+d\\d+(?:\\+\\d+(?!\\d|/\\d* ?lvl))?)"},
	{"cap",               "max (\\+?\\d+(?:d\\d+)?)(?!\\d| ft)"},
	{"hit points",        "(\\d+) (?:temporary )?hp"},
	{"one per levels",    "\\b1 (?:[a-z]+ ){0,3}?[a-z]+/(\\d+ )?lvl"},
	{"up to",             "up to (\\d+)(?!\\d|st|nd|rd|th| ?(?:ft|lb|hd|hp|cu|mile|rd|hour|day|word|extra|spell))"},
	{"distance apart",    "(\\d+) ft\\. apart"},
	{"height",            "(\\d+) ft\\. high"},
	{"percentage",        "(\\d+)%"},
	{"modifier",          "(?:^|[^\\w+])([+-]\\d+)(?![d\\d]| ?ft)"},
	{"words",             "(\\d+)[ -]words?"},
	{"hit dice",          "(\\d+) hd"},
};

// The effect in lowercase with every spelling the tables share made one.
std::string normalized(const char *effect)
{
	std::string text = effect;
	for (char &c : text)
		c = std::tolower(static_cast<unsigned char>(c));
	for (const Rewrite &rewrite : rewrites)
		text = std::regex_replace(text, std::regex(rewrite.pattern), rewrite.replacement);
	return text;
}

// The values the effect states, by kind of quantity; kinds it does not state are absent.
std::map<std::string, std::set<std::string>> quantities(const char *effect)
{
	std::string text = normalized(effect);
	std::map<std::string, std::set<std::string>> found;
	for (const Kind &kind : kinds) {
		std::regex pattern(kind.pattern);
		for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match) {
			std::string value = (*match)[1].str();
			value.erase(value.find_last_not_of(' ') + 1);
			found[kind.name].insert(value.empty() ? "1" : value);
		}
	}
	return found;
}

// The values as one text, "{a, b}".
std::string listed(const std::set<std::string> &values)
{
	std::string text;
	for (const std::string &value : values)
		text += (text.empty() ? "" : ", ") + value;
	return "{" + text + "}";
}

TEST(SharedSpells, QuantitiesAreReadAlikeFromEitherTablesSpelling)
{
	struct Case {
		const char *effect, *kind, *values;
	};
	const Case cases[] = {
		// effect                                                  kind              values
		{"Fog 30' radius, 20' high around you",                   "radius",         "{30}"},
		{"30-ft.-radius, 20-ft.-high fog around you",             "radius",         "{30}"},
		{"30-ft.-radius, 20-ft.-high fog around you",             "height",         "{20}"},
		{"10-ft. sphere suppresses all magic",                    "radius",         "{10}"},
		{"You and 1 other/3 levels become ethereal",              "one per levels", "{3}"},
		{"for you and 1 other creature per 3 lvls.",              "one per levels", "{3}"},
		{"As haste, but on one creature per lvl",                 "one per levels", "{1}"},
		{"Cone of cold, 1d6/level cold damage (max. 15d6)",       "cap",            "{15d6}"},
		{"Cone of cold: 1d6 damage per lvl (max 15d6).",          "dice",           "{15d6, 1d6}"},
		{"crushes for 2d6+12/round",                              "dice",           "{2d6+12}"},
		{"attackers hitting you take 1d6 + 1/lvl",                "dice",           "{1d6}"},
		{"attackers hitting you take 1d6 + 1/lvl",                "modifier",       "{+1}"},
		{"+2 AC/saves vs evil; height +/-1 ft.",                  "modifier",       "{+2}"},
		{"As suggestion, 1 creature/level, max. 30' apart",       "distance apart", "{30}"},
		{"As suggestion, 1 creature/level, max. 30' apart",       "cap",            ""},
		{"You and up to 7 others holding hands",                  "up to",          "{7}"},
		{"Kills 1 creature of up to 100 hp, or 10-hp-or-less foes", "hit points",   "{10, 100}"},
		{"up to 2 HD per level",                                  "up to",          ""},
		{"25-word message to a known creature",                   "words",          "{25}"},
		{"attacks on you 50% miss, your attacks 20% miss",        "percentage",     "{20, 50}"},
	};
	for (const Case &c : cases) {
		auto found = quantities(c.effect);
		std::string values = found.count(c.kind) ? listed(found[c.kind]) : "";
		EXPECT_EQ(values, c.values) << c.kind << " in \"" << c.effect << "\" (read as \"" << normalized(c.effect)
					    << "\")";
	}
}

TEST(SharedSpells, EveryQuantityBothEffectsStateAgrees)
{
	int shared = 0, compared = 0;
	std::vector<std::string> mismatches;
	for (const ArcaneSpell *arcane = arcane_spells; arcane->name; arcane++) {
		const DivineSpell *divine = divine_row(arcane->name);
		if (!divine)
			continue;
		shared++;
		auto divine_quantities = quantities(divine->effect);
		for (const auto &kind : quantities(arcane->effect)) {
			auto other = divine_quantities.find(kind.first);
			if (other == divine_quantities.end())
				continue;
			compared++;
			if (other->second != kind.second)
				mismatches.push_back(std::string(arcane->name) + ", " + kind.first + ": arcane " +
						     listed(kind.second) + " \"" + arcane->effect + "\", divine " +
						     listed(other->second) + " \"" + divine->effect + "\"");
		}
	}
	EXPECT_EQ(shared, SHARED_SPELLS);
	std::string listing;
	for (const std::string &mismatch : mismatches)
		listing += mismatch + "\n";
	EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << compared << " quantities disagree:\n"
					<< listing;
}

} // namespace
