// The roster itself, its constant tables and the numeric and text rules of its fields.
#include "roster/character_record.h"

#include "base/whole_number.h"

#include <FL/Enumerations.H>
#include <cstring>

// Holds the records and the indexes into them, and converts between text and the records'
// fixed-size fields. The roster starts all zero, so each name reads as empty until one is stored.
// Bytes are narrowed from the full 32-bit parse.
CharacterRecord roster[ROSTER_SIZE];
int current_character = 0;
int log_character = -1;

const Fl_Menu_Item skill_menu[SKILL_MENU_ITEMS + 1] = {
	{""}, {"Alchemy"}, {"Animal Empathy"}, {"Appraise"}, {"Balance"}, {"Bluff"},
	{"Climb"}, {"Concentration"}, {"Craft"}, {"Decipher Script"}, {"Diplomacy"},
	{"Disable Device"}, {"Disguise"}, {"Escape Artist"}, {"Forgery"},
	{"Gather Information"}, {"Handle Animal"}, {"Heal"}, {"Hide"}, {"Innuendo"},
	{"Intimidate"}, {"Intuit Direction"}, {"Jump"}, {"Knowledge"},
	{"Knowledge (arcana)"}, {"Knowledge (nature)"}, {"Knowledge (religion)"},
	{"Listen"}, {"Literacy"}, {"Move Silently"}, {"Open Lock"}, {"Perform"},
	{"Pick Pocket"}, {"Profession"}, {"Read Lips"}, {"Ride"}, {"Scry"}, {"Search"},
	{"Sense Motive"}, {"Speak Language"}, {"Spellcraft"}, {"Spot"}, {"Swim"},
	{"Tumble"}, {"Use Magic Device"}, {"Use Rope"}, {"Wilderness Lore"},
	{0}
};

const Fl_Color spell_level_colors[10] = {
	// 0        1        2          3         4           5        6         7        8        9
	FL_WHITE, FL_CYAN, FL_YELLOW, FL_GREEN, FL_MAGENTA, FL_GRAY, FL_WHITE, FL_GRAY, FL_CYAN, FL_MAGENTA
};

int32_t text_to_int32(const char *text)
{
	int32_t value = 0;
	parse_whole_number(text, value);
	return value;
}

uint8_t text_to_uint8(const char *text)
{
	// Wraps instead of clamping: 300 gives 44 and -1 gives 255.
	return (uint8_t)(text_to_int32(text) & 0xff);
}

std::string field_text(const char *field, size_t size)
{
	// A field filled to its last byte has no terminator, so strnlen stops the read at size.
	return std::string(field, strnlen(field, size));
}

void store_field_text(char *field, size_t size, const char *text)
{
	// size must be at least 1, as 0 - 1 would wrap to a huge limit. A 20-byte name keeps 19 bytes
	// of a longer text.
	size_t length = strnlen(text, size - 1);
	memcpy(field, text, length);
	field[length] = '\0';
}
