// Crafted records and their comparison.
#include "support/records.h"

#include <cstddef>
#include <cstdlib>
#include <cstdio>
#include <cstring>

// Sets a text field to text, ended by a zero; the bytes after it keep their filling.
static void put_text(char *field, size_t size, const std::string &text)
{
	// The terminator needs a byte of its own, so a 20-byte field takes at most 19 characters. A
	// longer text stops the test run instead of being cut unnoticed.
	if (text.size() >= size)
		abort();
	memcpy(field, text.c_str(), text.size() + 1);
}

// Fills every byte with a non-zero value that depends on its offset and the seed.
static void fill_bytes(CharacterRecord &record, int seed)
{
	unsigned char *bytes = reinterpret_cast<unsigned char *>(&record);
	// The remainder is 0 to 254, so adding 1 keeps each byte within 1 to 255. With seed 1, byte 0
	// is 12 and byte 1 is 49. A stray zero or a shifted copy then shows up in a comparison.
	for (size_t i = 0; i < sizeof record; i++)
		bytes[i] = static_cast<unsigned char>(1 + (i * 37 + seed * 11) % 255);
}

// Skill rows: items from the whole menu, item 0 (no skill) among them.
static void craft_skills(CharacterRecord &record, int seed)
{
	for (int s = 0; s < SKILL_ROWS; s++) {
		record.skills[s].skill = static_cast<uint8_t>((s * 5 + seed) % SKILL_MENU_ITEMS);
		record.skills[s].rank = static_cast<uint8_t>(s * 13 % 256);
	}
	// These rows are set after the loop so that the first and last menu items and the ranks 0 and
	// 255 are present whatever the seed.
	record.skills[3].skill = 0;
	record.skills[4].skill = SKILL_MENU_ITEMS - 1;
	record.skills[5].rank = 0;
	record.skills[6].rank = 255;
}

// Spell rows of every level 0-9, names of many lengths up to 29, one empty name.
static void craft_spells(CharacterRecord &record, int seed)
{
	for (int r = 0; r < SPELL_ROWS; r++) {
		SpellRow &row = record.spells[r];
		row.level = static_cast<uint8_t>((r + seed) % 10);
		// The row number and r % 22 letters vary the length: row 3 gives "Spell 3xxx", and a
		// two-digit row has 8 characters plus at most 21, which is 29.
		put_text(row.name, sizeof row.name, std::string("Spell ") + std::to_string(r) + std::string(r % 22, 'x'));
		row.got = static_cast<uint8_t>(r * 7 % 256);
		row.used = static_cast<uint8_t>(r % 4);
	}
	// This name has exactly 29 characters, the most that accepted_image keeps of a spell name.
	put_text(record.spells[1].name, sizeof record.spells[1].name, "Cure Light Wounds of the Nort");
	// Only byte 0 becomes zero; the filling behind it stays, so code that reads past the
	// terminator meets non-zero bytes.
	put_text(record.spells[2].name, sizeof record.spells[2].name, "");
	record.spells[7].got = 255;
}

// Three weapon lines; line 2 fills its texts to their capacities.
static void craft_weapons(CharacterRecord &record, int seed)
{
	static const char *const names[] = {"Longsword", "Light crossbow", "Dwarven waraxe +1 x"};
	static const char *const damages[] = {"1d8+2", "1d8", "1d10+1d6"};
	static const char *const criticals[] = {"19-20/x2", "19/x2", "x3 vs orc"};
	for (int w = 0; w < WEAPON_LINES; w++) {
		WeaponLine &line = record.weapons[w];
		put_text(line.name, sizeof line.name, names[w]);
		// Seed 1 gives the bonuses 6, 7 and 8, so records of different seeds differ here as well.
		line.bonus = static_cast<uint8_t>(5 + w + seed);
		put_text(line.damage, sizeof line.damage, damages[w]);
		put_text(line.critical, sizeof line.critical, criticals[w]);
		line.range = static_cast<uint8_t>(w * 40);
	}
}

CharacterRecord crafted_record(int seed)
{
	CharacterRecord record;
	// The filling must come first: the fields set below overwrite it, while reserved bytes and the
	// tails behind short texts keep it. It also leaves no byte of the record uninitialised.
	fill_bytes(record, seed);
	put_text(record.name, sizeof record.name, "Brakka-" + std::to_string(seed));
	// 200 and above does not fit a signed byte, so reading the level as signed would give a
	// negative number. From seed 56 on, the cast wraps round to 0.
	record.level = static_cast<uint8_t>(200 + seed);
	record.hits_max = 45 + seed;
	record.hits_cur = -3;
	record.armor_class = 17;
	record.save_ref = 5;
	record.save_fort = -2;
	record.save_will = 2147483647;
	// The smallest int is written as a subtraction because 2147483648 by itself does not fit an
	// int. Together with save_will this covers both ends of the range.
	record.initiative = -2147483647 - 1;
	craft_skills(record, seed);
	craft_spells(record, seed);
	craft_weapons(record, seed);
	put_text(record.notes, sizeof record.notes, "Owes the guild 40 gp.\nHates goblins.");
	static const char *const counts[] = {"4", "3+1", "2", "", "1", "0/1"};
	// The texts go to entries 1 to 6, with entry 4 empty. Entry 0 gets no text and keeps its
	// filling, and accepted_image passes over it as well.
	for (int k = 0; k < 6; k++)
		put_text(record.spell_counts[k + 1], SPELL_COUNT_SIZE, counts[k]);
	record.xp = 123456 + seed;
	record.pp = 0;
	record.gp = -7;
	return record;
}

// A text stored zero-filled: its first kept characters, zeros up to kept, and a
// terminator at stop when stop is not negative.
static void zero_fill(char *field, size_t kept, int stop)
{
	// strnlen stops at kept, so a field without a terminator is not read beyond it; a text that
	// fills all kept characters leaves nothing to zero.
	size_t length = strnlen(field, kept);
	memset(field + length, 0, kept - length);
	if (stop >= 0)
		field[stop] = '\0';
}

// A text stored whole up to its capacity: a terminator at its end.
static void terminate(char *field, size_t size)
{
	// A text that already ends within the field gets its own zero written again and stays
	// unchanged. Otherwise the last byte is replaced: nine characters in a 9-byte field become
	// eight and a zero. Bytes after the terminator are not cleared, unlike in zero_fill.
	field[strnlen(field, size - 1)] = '\0';
}

// Builds the expected bytes by copying the record and changing only texts and out-of-range skills.
// Numbers, ranks and reserved bytes stay as they were in before, so the result can be compared
// byte for byte.
CharacterRecord accepted_image(const CharacterRecord &before)
{
	CharacterRecord after = before;
	// Bytes 0 to 17 hold the text and its zeros, and byte 19 becomes zero, but byte 18 keeps its
	// old value. For "Brakka-1", bytes 8 to 17 are cleared and byte 18 still holds the filling.
	zero_fill(after.name, 18, 19);
	// Records from crafted_record with a seed of 0 or more hold menu items only and pass
	// unchanged; this matters for records with other skill bytes.
	for (SkillEntry &entry : after.skills)
		if (entry.skill >= SKILL_MENU_ITEMS)
			entry.skill = 255;
	for (SpellRow &row : after.spells)
		zero_fill(row.name, 29, 29);
	for (WeaponLine &line : after.weapons) {
		terminate(line.name, sizeof line.name);
		terminate(line.damage, sizeof line.damage);
		terminate(line.critical, sizeof line.critical);
	}
	// Without a stop, byte 109, the last of the notes, keeps its old value even when the text is
	// short.
	zero_fill(after.notes, 109, -1);
	for (int k = 1; k < SPELL_COUNT_ENTRIES; k++)
		terminate(after.spell_counts[k], SPELL_COUNT_SIZE);
	return after;
}

// The fields of a record in offset order: name, offset, size of one element, count.
struct FieldSpan {
	const char *name;
	size_t offset;
	size_t size;
	// Above 1, record_field_at adds an index to the name. A plain text counts as one element, so
	// its characters are reported as bytes.
	size_t count;
};

// Sizes and counts must follow CharacterRecord when it changes, or differences get reported under
// the wrong field.
static const FieldSpan record_fields[] = {
	// name                          offset                                                size                 count
	{"name",                         offsetof(CharacterRecord, name),                      20,                  1},
	{"level",                        offsetof(CharacterRecord, level),                     1,                   1},
	{"reserved after level",         offsetof(CharacterRecord, reserved_after_level),      3,                   1},
	{"hits_max",                     offsetof(CharacterRecord, hits_max),                  4,                   1},
	{"hits_cur",                     offsetof(CharacterRecord, hits_cur),                  4,                   1},
	{"armor_class",                  offsetof(CharacterRecord, armor_class),               4,                   1},
	{"save_ref",                     offsetof(CharacterRecord, save_ref),                  4,                   1},
	{"save_fort",                    offsetof(CharacterRecord, save_fort),                 4,                   1},
	{"save_will",                    offsetof(CharacterRecord, save_will),                 4,                   1},
	{"initiative",                   offsetof(CharacterRecord, initiative),                4,                   1},
	{"skills",                       offsetof(CharacterRecord, skills),                    sizeof(SkillEntry),  SKILL_ROWS},
	{"spells",                       offsetof(CharacterRecord, spells),                    sizeof(SpellRow),    SPELL_ROWS},
	{"weapons",                      offsetof(CharacterRecord, weapons),                   sizeof(WeaponLine),  WEAPON_LINES},
	{"reserved after weapons",       offsetof(CharacterRecord, reserved_after_weapons),    44,                  1},
	{"notes",                        offsetof(CharacterRecord, notes),                     110,                 1},
	{"spell_counts",                 offsetof(CharacterRecord, spell_counts),              SPELL_COUNT_SIZE,    SPELL_COUNT_ENTRIES},
	{"reserved after spell_counts",  offsetof(CharacterRecord, reserved_after_spell_counts), 11,                1},
	{"xp",                           offsetof(CharacterRecord, xp),                        4,                   1},
	{"pp",                           offsetof(CharacterRecord, pp),                        4,                   1},
	{"gp",                           offsetof(CharacterRecord, gp),                        4,                   1},
};

std::string record_field_at(size_t offset)
{
	// The offset may run through several records in a row: the quotient is the record's number and
	// the remainder the place inside it.
	std::string record = "record " + std::to_string(offset / sizeof(CharacterRecord)) + " ";
	offset %= sizeof(CharacterRecord);
	for (const FieldSpan &field : record_fields) {
		// The end is exclusive: a 4-byte field at offset 24 covers 24 to 27, and 28 belongs to the
		// next one.
		if (offset < field.offset || offset >= field.offset + field.size * field.count)
			continue;
		// In a field of 2-byte elements, for instance, within 7 is reported as "[3] byte 1".
		size_t within = offset - field.offset;
		std::string element = field.count > 1 ? "[" + std::to_string(within / field.size) + "]" : "";
		return record + field.name + element + " byte " + std::to_string(within % field.size);
	}
	// Reached when no span in the table covers the offset.
	return record + "?";
}

// Both buffers must hold size bytes and start at a record boundary, as the offset alone decides
// which field is named. An empty result means they are equal.
std::vector<std::string> byte_differences(const void *expected, const void *actual, size_t size)
{
	const unsigned char *want = static_cast<const unsigned char *>(expected);
	const unsigned char *got = static_cast<const unsigned char *>(actual);
	std::vector<std::string> lines;
	for (size_t i = 0; i < size; i++) {
		if (want[i] == got[i])
			continue;
		char line[160];
		// snprintf cuts a line that would exceed 159 characters and still ends it with a zero.
		snprintf(line, sizeof line, "offset %zu (%s): expected 0x%02x, got 0x%02x",
			i, record_field_at(i).c_str(), want[i], got[i]);
		lines.push_back(line);
	}
	return lines;
}
