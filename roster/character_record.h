// One character as a fixed block of 2636 bytes: the same image in memory and in
// the party and monster files, so its layout is a file format.
#pragma once

#include <FL/Fl_Menu_Item.H>
#include <cstddef>
#include <cstdint>
#include <string>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "record integers are stored little-endian");

struct SkillEntry {
	uint8_t skill;
	uint8_t rank;
	uint8_t reserved[2];
};

struct SpellRow {
	uint8_t level;
	char name[30];
	uint8_t got;
	uint8_t used;
	uint8_t reserved[3];
};

struct WeaponLine {
	char name[20];
	uint8_t bonus;
	char damage[10];
	char critical[10];
	uint8_t range;
	uint8_t reserved[2];
};

constexpr int SKILL_ROWS = 20;
constexpr int SPELL_ROWS = 60;
constexpr int WEAPON_LINES = 3;
constexpr int SPELL_COUNT_ENTRIES = 7;
constexpr int SPELL_COUNT_SIZE = 5;

struct CharacterRecord {
	char name[20];
	uint8_t level;
	uint8_t reserved_after_level[3];
	int32_t hits_max;
	int32_t hits_cur;
	int32_t armor_class;
	int32_t save_ref;
	int32_t save_fort;
	int32_t save_will;
	int32_t initiative;
	SkillEntry skills[SKILL_ROWS];
	SpellRow spells[SPELL_ROWS];
	WeaponLine weapons[WEAPON_LINES];
	uint8_t reserved_after_weapons[44];
	char notes[110];
	char spell_counts[SPELL_COUNT_ENTRIES][SPELL_COUNT_SIZE];
	uint8_t reserved_after_spell_counts[11];
	int32_t xp;
	int32_t pp;
	int32_t gp;
};

static_assert(sizeof(SkillEntry) == 4, "skill row layout");
static_assert(sizeof(SpellRow) == 36, "spell row layout");
static_assert(offsetof(SpellRow, got) == 31 && offsetof(SpellRow, used) == 32, "spell row layout");
static_assert(sizeof(WeaponLine) == 44, "weapon line layout");
static_assert(offsetof(WeaponLine, bonus) == 20 && offsetof(WeaponLine, damage) == 21, "weapon line layout");
static_assert(offsetof(WeaponLine, critical) == 31 && offsetof(WeaponLine, range) == 41, "weapon line layout");
static_assert(sizeof(CharacterRecord) == 2636, "record size");
static_assert(offsetof(CharacterRecord, level) == 20, "record layout");
static_assert(offsetof(CharacterRecord, hits_max) == 24, "record layout");
static_assert(offsetof(CharacterRecord, hits_cur) == 28, "record layout");
static_assert(offsetof(CharacterRecord, armor_class) == 32, "record layout");
static_assert(offsetof(CharacterRecord, save_ref) == 36, "record layout");
static_assert(offsetof(CharacterRecord, save_fort) == 40, "record layout");
static_assert(offsetof(CharacterRecord, save_will) == 44, "record layout");
static_assert(offsetof(CharacterRecord, initiative) == 48, "record layout");
static_assert(offsetof(CharacterRecord, skills) == 52, "record layout");
static_assert(offsetof(CharacterRecord, spells) == 132, "record layout");
static_assert(offsetof(CharacterRecord, weapons) == 2292, "record layout");
static_assert(offsetof(CharacterRecord, reserved_after_weapons) == 2424, "record layout");
static_assert(offsetof(CharacterRecord, notes) == 2468, "record layout");
static_assert(offsetof(CharacterRecord, spell_counts) == 2578, "record layout");
static_assert(offsetof(CharacterRecord, reserved_after_spell_counts) == 2613, "record layout");
static_assert(offsetof(CharacterRecord, xp) == 2624, "record layout");
static_assert(offsetof(CharacterRecord, pp) == 2628, "record layout");
static_assert(offsetof(CharacterRecord, gp) == 2632, "record layout");

constexpr int ROSTER_SIZE = 20;
constexpr int FIRST_MONSTER = 10;
constexpr int PLAYER_COUNT = 10;

// Index 0-9 the player characters, 10-19 the monsters.
extern CharacterRecord roster[ROSTER_SIZE];
// The record shown on the "Edit" page.
extern int current_character;
// The player whose log is open on the "Session Logs" page, -1 while none is.
extern int log_character;

constexpr int SKILL_MENU_ITEMS = 47;
extern const Fl_Menu_Item skill_menu[SKILL_MENU_ITEMS + 1];
extern const Fl_Color spell_level_colors[10];

// The numeric rules of every input: parse_whole_number, and the low 8 bits for
// one-byte fields. A text that parse_whole_number refuses gives 0; an input
// refuses such a text before it stores anything.
int32_t text_to_int32(const char *text);
uint8_t text_to_uint8(const char *text);

// The text of a fixed-size field: up to its first zero byte, never past the field.
std::string field_text(const char *field, size_t size);

// Copies text into a fixed-size field: at most size - 1 characters and a terminator,
// leaving the bytes after the terminator as they were.
void store_field_text(char *field, size_t size, const char *text);
