// The spells found in both tables, held against each other: wherever the divine and the arcane
// effect of one spell state the same kind of quantity (a radius, a number of creatures, dice, a
// cap), they state the same values, so a game master reads the same rule whichever class he picks.
// The first printing gives a cleric and a wizard one rule for every spell both may cast (only the
// components and levels differ, and those are columns of their own), so no spell is excused here.
#include "spells/spell_tables.h"
#include "support/spell_quantities.h"
#include "support/spell_rows.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const int SHARED_SPELLS = 144;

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
