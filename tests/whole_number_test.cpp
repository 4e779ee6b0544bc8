// The one rule of typed whole numbers: read as atoi reads them, and every
// number beyond the int32 range refused rather than wrapped; and the one rule
// of numbers worked out beyond int32: they stop at the nearer end.
#include "base/whole_number.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// One text and what parse_whole_number must make of it. In rows with taken false the value is only
// a filler that the test does not look at.
struct WholeNumberCase {
	const char *text;
	bool taken;
	int32_t value;
};

// Text without digits is taken as 0, and reading stops at the first character that cannot continue
// the number, so the large second number in "2147483647 99999999999" does no harm. Leading zeros
// show that the value decides, not the length. Among the refused, 4294967296 would wrap to 0 in 32
// bits, and the last two rows do not fit in a signed 64-bit integer either.
const WholeNumberCase whole_number_cases[] = {
	// text                          taken   value
	{"0",                            true,   0},
	{"",                             true,   0},
	{"abc",                          true,   0},
	{"-",                            true,   0},
	{"+",                            true,   0},
	{"12abc",                        true,   12},
	{" \t\n\v\f\r-7",                true,   -7},
	{"+5",                           true,   5},
	{"2.9",                          true,   2},
	{"1e10",                         true,   1},
	{"2147483647",                   true,   INT_MAX},
	{"-2147483648",                  true,   INT_MIN},
	{"0000000000000000000000042",    true,   42},
	{"-000000000000000002147483648", true,   INT_MIN},
	{"2147483647 99999999999",       true,   INT_MAX},
	{"2147483648",                   false,  0},
	{"-2147483649",                  false,  0},
	{"4294967295",                   false,  0},
	{"4294967296",                   false,  0},
	{"99999999999",                  false,  0},
	{"+99999999999x",                false,  0},
	{"  -99999999999",               false,  0},
	{"9223372036854775808",          false,  0},
	{"123456789012345678901234567890", false, 0},
};

TEST(WholeNumber, AtoisReadingWithNumbersBeyondInt32Refused)
{
	for (const WholeNumberCase &c : whole_number_cases) {
		// A value that no row expects, so a refused text that still wrote to it would show.
		int32_t value = 12345;
		EXPECT_EQ(parse_whole_number(c.text, value), c.taken) << '"' << c.text << '"';
		EXPECT_EQ(value, c.taken ? c.value : 12345) << '"' << c.text << "\" (a refused text leaves the value)";
	}
}

struct WiderCase {
	int64_t value;
	int32_t clamped;
};

// Both ends of int32 with their neighbours. The casts come before the - 1 and + 1 because the same
// sums in 32 bits would overflow.
const WiderCase wider_cases[] = {
	// value                       clamped
	{INT64_MIN,                    INT32_MIN},
	{(int64_t)INT32_MIN - 1,       INT32_MIN},
	{INT32_MIN,                    INT32_MIN},
	{(int64_t)INT32_MIN + 1,       INT32_MIN + 1},
	{-7,                           -7},
	{0,                            0},
	{(int64_t)INT32_MAX - 1,       INT32_MAX - 1},
	{INT32_MAX,                    INT32_MAX},
	{(int64_t)INT32_MAX + 1,       INT32_MAX},
	{INT64_MAX,                    INT32_MAX},
};

TEST(WholeNumber, AWiderWholeNumberStopsAtTheNearerEndOfInt32)
{
	for (const WiderCase &c : wider_cases)
		EXPECT_EQ(clamped_to_int32(c.value), c.clamped) << c.value;
}

struct FractionCase {
	double value;
	int32_t clamped;
};

// The fraction is cut towards zero before the ends apply: -2.9 gives -2, and -2147483647.9 gives
// -2147483647, one above the lowest value. NaN is neither below nor above either end, so it needs
// a result of its own.
const FractionCase fraction_cases[] = {
	// value                       clamped
	{-INFINITY,                    INT32_MIN},
	{-1e300,                       INT32_MIN},
	{-2147483649.0,                INT32_MIN},
	{-2147483648.5,                INT32_MIN},
	{-2147483648.0,                INT32_MIN},
	{-2147483647.9,                INT32_MIN + 1},
	{-2.9,                         -2},
	{-0.5,                         0},
	{0.0,                          0},
	{2.9,                          2},
	{2147483646.9,                 INT32_MAX - 1},
	{2147483647.0,                 INT32_MAX},
	{2147483647.9,                 INT32_MAX},
	{2147483648.0,                 INT32_MAX},
	{1e300,                        INT32_MAX},
	{INFINITY,                     INT32_MAX},
	{NAN,                          0},
};

TEST(WholeNumber, ANumbersWholePartStopsAtTheNearerEndOfInt32AndNaNGivesZero)
{
	// std::fixed keeps a failing value legible: the default six digits would print 2147483646.9
	// and 2147483648.0 alike as 2.14748e+09.
	for (const FractionCase &c : fraction_cases)
		EXPECT_EQ(whole_clamped_to_int32(c.value), c.clamped) << std::fixed << c.value;
}

}
