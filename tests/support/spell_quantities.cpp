// The quantities of a spell effect.
#include "support/spell_quantities.h"

#include <cctype>
#include <regex>

namespace {

// Two spellings of one thing, made one before quantities are read (in this order, on lowercase text).
struct Rewrite {
	// The pattern is an ECMAScript regular expression; the replacement can put back its first
	// group as $1, which is empty when an optional group took no part.
	const char *pattern, *replacement;
};

// Each row works on what the rows above left, so moving one can break another. "one creature per
// three levels" becomes "one creature per three lvl", then "1 creature per 3 lvl", and only then
// can the " per " row make it "1 creature/3 lvl". "one-tenth" likewise passes through "1-tenth"
// and "1 tenth" to "1/10". The last row closes up double spaces that earlier ones leave, as in
// "20-ft. cube".
const Rewrite rewrites[] = {
	// pattern                                           replacement
	{"(\\d)'",                                           "$1 ft."},   // 20' radius
	{"(\\d)-ft\\.-?",                                    "$1 ft. "},  // 20-ft.-radius, 20-ft. cube
	{"(\\d)-hp",                                         "$1 hp"},    // 10-hp-or-less
	{"\\bcaster (levels?|lvls?)\\b",                     "$1"},       // 1d6 per caster level
	{"\\b(?:levels?|lvls?)\\b",                          "lvl"},
	{"\\bmax\\.",                                        "max"},
	{"\\bone\\b",                                        "1"},
	{"\\btwo\\b",                                        "2"},
	{"\\bthree\\b",                                      "3"},
	{"\\bfour\\b",                                       "4"},
	{"\\b1-(tenth|fifth|half)\\b",                       "1 $1"},     // one-tenth normal speed
	{"\\b1 tenth\\b",                                    "1/10"},
	{"\\b1 fifth\\b",                                    "1/5"},
	{"\\bunder (\\d)",                                   "<$1"},      // under 12 HD
	{" per (\\d+ )?lvl",                                 "/$1lvl"},   // 1 creature per 3 lvls
	{"/ ?rd\\b|/ ?round\\b| per round\\b| each round\\b", "/rd"},
	{"\\+ (\\d)",                                        "+$1"},      // 1d6 + 1/lvl
	{"  +",                                              " "},
};

} // namespace

// The patterns expect normalized text: lowercase, "ft." after a space, "lvl" for levels. Kinds may
// overlap: "20 ft. radius" states both a radius and a distance of 20. The digit in a lookahead
// such as that of "cap" stops backtracking: without it "max 100 ft" would be read as a cap of 10.
// In "1d6+1/lvl" the lookahead of "dice" rejects the bonus per level and leaves "1d6", while
// "2d8+5" is kept whole.
const QuantityKind quantity_kinds[] = {
	// kind               pattern
	{"radius",            "(\\d+) ft\\. ?(?:radius|sphere|burst|spread|dome)"},
	{"dice",              "(\\d+d\\d+(?:\\+\\d+(?!\\d|/\\d* ?lvl))?)"},
	{"cap",               "max (\\+?\\d+(?:d\\d+)?)(?!\\d| ft)"},
	{"hit points",        "(\\d+) (?:temporary )?hp"},
	{"one per levels",    "\\b1 (?:[a-z]+ ){0,5}?[a-z]+/(\\d+ )?lvl"},
	{"up to",             "up to (\\d+)(?!\\d|st|nd|rd|th| ?(?:ft|lb|hd|hp|cu|mile|rd|hour|day|word|extra|spell))"},
	{"distance apart",    "(\\d+) ft\\. apart"},
	{"height",            "(\\d+) ft\\. high"},
	{"percentage",        "(\\d+)%"},
	{"modifier",          "(?:^|[^\\w+])([+-]\\d+)(?![d\\d]| ?ft)"},
	{"words",             "(\\d+)[ -]words?"},
	{"hit dice",          "(\\d+) hd"},
	// kinds the facts are read for as well
	{"distance",          "(\\d+(?:,\\d{3})*) ft\\."},
	{"miles",             "(\\d+) miles?"},
	{"rounds",            "(\\d+(?:d\\d+(?:\\+\\d+)?)?) (?:rds?|rounds?)\\b"},
	{"minutes",           "(\\d+(?:d\\d+)?) min(?:utes?)?\\b"},
	{"hours",             "(\\d+(?:d\\d+)?) (?:hrs?|hours?)\\b"},
	{"days",              "(\\d+(?:d\\d+)?) days?\\b"},
	{"below hit dice",    "<(\\d+)(?!\\d)"},
	{"hit dice or more",  "(\\d+)\\+ hd"},
	{"fraction",          "\\b(\\d+/\\d+)\\b(?! ?lvl)"},
	{"level",             "\\b(\\d+)(?:st|nd|rd|th)\\b"},
	{"experience",        "(\\d+(?:,\\d{3})*) xp"},
	{"gold",              "(\\d+(?:,\\d{3})*) gp"},
	{"weight",            "(\\d+(?:,\\d{3})*) lb\\."},
	{"damage reduction",  "(\\d+/\\+\\d+)"},
	{"spell resistance",  "\\bsr (\\d+)"},
	{"difficulty",        "\\bdc (\\d+)"},
};

// Worked out here because the header declares the array without its size, so sizeof cannot be used
// on it elsewhere.
const int QUANTITY_KINDS = sizeof quantity_kinds / sizeof quantity_kinds[0];

std::string normalized(const std::string &text)
{
	std::string lower = text;
	// The cast matters for bytes above 127: where char is signed they are negative, and tolower is
	// undefined for such values.
	for (char &c : lower)
		c = std::tolower(static_cast<unsigned char>(c));
	for (const Rewrite &rewrite : rewrites)
		lower = std::regex_replace(lower, std::regex(rewrite.pattern), rewrite.replacement);
	return lower;
}

std::map<std::string, std::set<std::string>> quantities(const std::string &text)
{
	std::string plain = normalized(text);
	std::map<std::string, std::set<std::string>> found;
	for (int k = 0; k < QUANTITY_KINDS; k++) {
		std::regex pattern(quantity_kinds[k].pattern);
		// The iterator refers to both plain and pattern, so both must outlive the loop.
		for (std::sregex_iterator match(plain.begin(), plain.end(), pattern), end; match != end; ++match) {
			std::string value = (*match)[1].str();
			// An optional group such as "(\\d+ )?" brings its trailing space along: "1 creature/3
			// lvl" gives "3 ", trimmed to "3". For "1 creature/lvl" the group is empty; npos + 1
			// is then 0, the erase does nothing, and "1" is stored below.
			value.erase(value.find_last_not_of(' ') + 1);
			found[quantity_kinds[k].name].insert(value.empty() ? "1" : value);
		}
	}
	return found;
}

// The set sorts its values as text, so 5 and 10 come out as "{10, 5}"; an empty set gives "{}".
std::string listed(const std::set<std::string> &values)
{
	std::string text;
	for (const std::string &value : values)
		text += (text.empty() ? "" : ", ") + value;
	return "{" + text + "}";
}
