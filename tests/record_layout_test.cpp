// The character record is a file format: every field at its offset with its size,
// and the numeric rules of every input.
#include "roster/character_record.h"

#include <FL/Fl.H>
#include <cstring>
#include <gtest/gtest.h>

// The first pair of numbers is measured from the compiled struct and the second is written by hand
// in the table, so a change to the struct cannot move both together.
struct FieldCase {
	const char *field;
	size_t offset, size;
	size_t expected_offset, expected_size;
};

// The # turns the member into text for the failure message, and offsetof and sizeof need no
// object. RECORD_FIELD(level, 20, 1) thus becomes the name "level", the two measured numbers, then
// 20 and 1.
#define RECORD_FIELD(member, offset, size) {#member, offsetof(CharacterRecord, member), sizeof(CharacterRecord::member), offset, size}
// In this macro and the two below, the prefix literal joins the member's name, and offsets count
// from the start of one entry, not of the record.
#define SKILL_FIELD(member, offset, size) {"skills." #member, offsetof(SkillEntry, member), sizeof(SkillEntry::member), offset, size}
#define SPELL_FIELD(member, offset, size) {"spells." #member, offsetof(SpellRow, member), sizeof(SpellRow::member), offset, size}
#define WEAPON_FIELD(member, offset, size) {"weapons." #member, offsetof(WeaponLine, member), sizeof(WeaponLine::member), offset, size}

TEST(RecordLayout, EveryFieldAtItsOffsetWithItsSize)
{
	// In the record rows each offset is the previous offset plus the previous size, so no gap can
	// hide: spells start at 132 and take 2160 bytes, which puts weapons at 2292. The entry rows
	// fit those sizes too: a spell row ends at 33 + 3 = 36 bytes, and 60 of them make 2160; a
	// weapon line ends at 44, and three make 132.
	const FieldCase cases[] = {
		// field                                       offset  size
		RECORD_FIELD(name,                              0,     20),
		RECORD_FIELD(level,                            20,      1),
		RECORD_FIELD(reserved_after_level,             21,      3),
		RECORD_FIELD(hits_max,                         24,      4),
		RECORD_FIELD(hits_cur,                         28,      4),
		RECORD_FIELD(armor_class,                      32,      4),
		RECORD_FIELD(save_ref,                         36,      4),
		RECORD_FIELD(save_fort,                        40,      4),
		RECORD_FIELD(save_will,                        44,      4),
		RECORD_FIELD(initiative,                       48,      4),
		RECORD_FIELD(skills,                           52,     80),
		RECORD_FIELD(spells,                          132,   2160),
		RECORD_FIELD(weapons,                        2292,    132),
		RECORD_FIELD(reserved_after_weapons,         2424,     44),
		RECORD_FIELD(notes,                          2468,    110),
		RECORD_FIELD(spell_counts,                   2578,     35),
		RECORD_FIELD(reserved_after_spell_counts,    2613,     11),
		RECORD_FIELD(xp,                             2624,      4),
		RECORD_FIELD(pp,                             2628,      4),
		RECORD_FIELD(gp,                             2632,      4),
		SKILL_FIELD(skill,                              0,      1),
		SKILL_FIELD(rank,                               1,      1),
		SKILL_FIELD(reserved,                           2,      2),
		SPELL_FIELD(level,                              0,      1),
		SPELL_FIELD(name,                               1,     30),
		SPELL_FIELD(got,                               31,      1),
		SPELL_FIELD(used,                              32,      1),
		SPELL_FIELD(reserved,                          33,      3),
		WEAPON_FIELD(name,                              0,     20),
		WEAPON_FIELD(bonus,                            20,      1),
		WEAPON_FIELD(damage,                           21,     10),
		WEAPON_FIELD(critical,                         31,     10),
		WEAPON_FIELD(range,                            41,      1),
		WEAPON_FIELD(reserved,                         42,      2),
	};
	for (const FieldCase &c : cases) {
		EXPECT_EQ(c.offset, c.expected_offset) << c.field;
		EXPECT_EQ(c.size, c.expected_size) << c.field;
	}
	// The last field, gp, ends at 2632 + 4 = 2636, so this rules out padding at the end. Padding
	// there would shift each record after the first in a file.
	EXPECT_EQ(sizeof(CharacterRecord), 2636u);
	// Twenty records lie back to back, 52,720 bytes in all, which lets a file of ten be copied as
	// one block.
	EXPECT_EQ(sizeof(roster), 20u * 2636u);
}

TEST(RecordLayout, IntegersAreLittleEndianInTheImage)
{
	CharacterRecord record{};
	// In two's complement -2 is 0xfffffffe, so its low byte, fe, comes first in the image.
	record.hits_cur = -2;
	record.xp = 0x01020304;
	// Reading an object through unsigned char is allowed by the language's aliasing rules,
	// whatever the object's type.
	const unsigned char *bytes = reinterpret_cast<const unsigned char *>(&record);
	const unsigned char minus_two[] = {0xfe, 0xff, 0xff, 0xff};
	const unsigned char xp[] = {0x04, 0x03, 0x02, 0x01};
	// The positions 28 and 2624 are the offsets of hits_cur and xp in the layout table above.
	EXPECT_EQ(0, memcmp(bytes + 28, minus_two, 4));
	EXPECT_EQ(0, memcmp(bytes + 2624, xp, 4));
}

TEST(NumericRules, TextBecomesInt32AndLowEightBits)
{
	// The byte is the 32-bit value modulo 256: 300 - 256 = 44, and -300 + 512 = 212. Reading stops
	// at the first character that cannot belong to the number, so "12abc" gives 12, and text with
	// no leading number gives 0.
	struct Case {
		const char *text;
		int32_t as_int32;
		int as_uint8;
	} cases[] = {
		// text      int32   uint8
		{"300",      300,     44},
		{"-1",       -1,     255},
		{"12abc",    12,      12},
		{"",          0,       0},
		{"  7",       7,       7},
		{"-300",   -300,     212},
		{"abc",       0,       0},
		{"+5",        5,       5},
		{"256",     256,       0},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(text_to_int32(c.text), c.as_int32) << '"' << c.text << '"';
		EXPECT_EQ(text_to_uint8(c.text), c.as_uint8) << '"' << c.text << '"';
	}
}

TEST(FieldText, StopsAtTheTerminatorOrTheFieldsEnd)
{
	// The x and y behind the terminator must not show up in the result.
	const char terminated[5] = {'a', 'b', 0, 'x', 'y'};
	// With no zero byte in the array, only the length of 5 stops the read.
	const char full[5] = {'a', 'b', 'c', 'd', 'e'};
	EXPECT_EQ(field_text(terminated, 5), "ab");
	EXPECT_EQ(field_text(full, 5), "abcde");
}

TEST(FieldText, StoringCutsToTheCapacityAndKeepsTheBytesAfterTheTerminator)
{
	// The field starts full of letters so that a byte the store leaves alone can be told from one
	// it clears.
	char field[5] = {'v', 'w', 'x', 'y', 'z'};
	store_field_text(field, sizeof field, "ab");
	// Storing "ab" writes three bytes, a, b and the terminator; y and z stay, so saved files keep
	// the bytes behind a name.
	const char after_short[5] = {'a', 'b', 0, 'y', 'z'};
	EXPECT_EQ(0, memcmp(field, after_short, 5));
	store_field_text(field, sizeof field, "abcdefgh");
	// A capacity of 5 holds four characters and the terminator, so "abcdefgh" is cut after d.
	const char after_long[5] = {'a', 'b', 'c', 'd', 0};
	EXPECT_EQ(0, memcmp(field, after_long, 5));
}

TEST(ConstantTables, SkillMenuAndSpellLevelColours)
{
	EXPECT_STREQ(skill_menu[0].text, "");
	EXPECT_STREQ(skill_menu[1].text, "Alchemy");
	// Checking an entry in the middle and the last one catches a skill lost or doubled in between,
	// which would shift the entries after it.
	EXPECT_STREQ(skill_menu[23].text, "Knowledge");
	EXPECT_STREQ(skill_menu[46].text, "Wilderness Lore");
	// A null text ends an FLTK menu array, so the 46 skills and the blank entry 0 must be followed
	// by it.
	EXPECT_EQ(skill_menu[47].text, nullptr);
	// The colours as the colour map's first entries give them: 7 white, 6 cyan,
	// 3 yellow, 2 green, 5 magenta, and 49 the grey of the background.
	const Fl_Color expected[10] = {7, 6, 3, 2, 5, 49, 7, 49, 6, 5};
	// Fl::get_color turns both sides into RGB, so the table may use another index for the same
	// colour, such as FL_WHITE for 7.
	for (int level = 0; level < 10; level++)
		EXPECT_EQ(Fl::get_color(spell_level_colors[level]), Fl::get_color(expected[level])) << "level " << level;
}
