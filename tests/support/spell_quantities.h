// The quantities a spell effect states, read alike from either table's spelling and from the
// rule-book facts: radii, dice, caps, Hit Dice bands, counts, durations, bonuses and the like.
#pragma once

#include <map>
#include <set>
#include <string>

// A kind of quantity, and where a text states one: the first group is the value (an empty group reads as 1).
struct QuantityKind {
	const char *name, *pattern;
};

extern const QuantityKind quantity_kinds[];
extern const int QUANTITY_KINDS;

// The text in lowercase with every spelling the tables and the facts share made one.
std::string normalized(const std::string &text);

// The values the text states, by kind of quantity; kinds it does not state are absent.
std::map<std::string, std::set<std::string>> quantities(const std::string &text);

// The values as one text, "{a, b}".
std::string listed(const std::set<std::string> &values);
