// Typed dice: the expression read strictly, rolled with the fight's dice.
#include "encounter/dice.h"

#include "encounter/encounter.h"

#include <cctype>
#include <climits>

// Reads the digits at text into value, at most limit; false when there are none
// or the number passes the limit. text moves past the digits.
static bool read_number(const char *&text, int64_t limit, int64_t &value)
{
	if (!isdigit((unsigned char)*text))
		return false;
	value = 0;
	for (; isdigit((unsigned char)*text); text++) {
		value = value * 10 + (*text - '0');
		if (value > limit)
			return false;
	}
	return true;
}

// Reads an optional sign: -1 for "-", 1 for "+" or none.
static int read_sign(const char *&text)
{
	if (*text != '-' && *text != '+')
		return 1;
	return *text++ == '-' ? -1 : 1;
}

bool parse_dice(const char *text, DiceExpression &dice)
{
	DiceExpression read = {read_sign(text), 0, 0, 0};
	int64_t number = 1;
	bool has_number = isdigit((unsigned char)*text);
	// A plain number: its sign may reach INT32_MIN.
	int64_t limit = read.sign < 0 ? -(int64_t)INT32_MIN : INT32_MAX;
	if (has_number && !read_number(text, limit, number))
		return false;
	if (*text == '\0' && has_number) {
		read.modifier = (int32_t)(read.sign * number);
		read.sign = 1;
		dice = read;
		return true;
	}
	if (*text != 'd' && *text != 'D')
		return false;
	text++;
	int64_t sides;
	if (number < 1 || number > MAX_DICE || !read_number(text, MAX_SIDES, sides) || sides < 1)
		return false;
	read.count = (int)number;
	read.sides = (int)sides;
	if (*text != '\0') {
		if (*text != '+' && *text != '-')
			return false;
		int sign = read_sign(text);
		int64_t modifier;
		if (!read_number(text, sign < 0 ? -(int64_t)INT32_MIN : INT32_MAX, modifier) || *text != '\0')
			return false;
		read.modifier = (int32_t)(sign * modifier);
	}
	dice = read;
	return true;
}

int64_t roll_dice(const DiceExpression &dice, const char *text, std::string &shown)
{
	shown = text;
	if (dice.count == 0)
		return dice.modifier;
	shown += ":";
	int64_t total = 0;
	for (int i = 0; i < dice.count; i++) {
		int die = roll_die(dice.sides);
		total += die;
		shown += " " + std::to_string(die);
	}
	total = dice.sign * total + dice.modifier;
	if (dice.modifier != 0)
		shown += std::string(" ") + (dice.modifier > 0 ? "+" : "") + std::to_string(dice.modifier);
	shown += " = " + std::to_string(total);
	return total;
}
