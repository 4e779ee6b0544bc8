// The dice the game master types into "Init:" and "Dam:": a whole number, or
// dice such as 2d6+3, d20+2, 3d6-1 or -1d8-1, rolled and added up.
#pragma once

#include <cstdint>
#include <string>

// The most dice one expression rolls and the most sides a die may have.
constexpr int MAX_DICE = 100;
constexpr int MAX_SIDES = 1000;

// What a typed text asks for: a sign, a count of dice of some sides (count 0
// for a plain number), and a number added after them.
struct DiceExpression {
	int sign;
	int count;
	int sides;
	int32_t modifier;
};

// Reads a typed text: [+|-]N, or [+|-][count]d sides[+|-N], nothing around it;
// every number within int32, the count 1 to MAX_DICE, the sides 1 to MAX_SIDES.
// False for anything else, and dice is then left alone.
bool parse_dice(const char *text, DiceExpression &dice);
// Rolls the expression with roll_die: the total, and in shown what was rolled,
// each die and the total ("2d6+3: 4 5 +3 = 12"); a plain number is just itself.
int64_t roll_dice(const DiceExpression &dice, const char *text, std::string &shown);
