// Fuzz target: a roster file of any length and content. The first byte picks
// the file (0 party, 1 monsters, 2 extras, counted modulo 3), the rest is its
// image. The image is loaded; the menus are refreshed; every record the image
// reaches is shown, accepted, shown again, sorted and accepted, its sheet drawn
// each time, every inner page and every row; the roster fights on the encounter
// page, drawn; each player's log is opened, drawn and saved; the roster is
// saved. Promises kept on the way: loading replaces exactly the bytes the file
// holds; a file loaded and saved untouched comes back byte for byte; "Accept"
// of an unchanged sheet stores the record's own image; sorting leaves the named
// rows in level order; the fight's order is sorted and its damage lands
// exactly, inside int32; and every saved roster file holds what memory holds.
#include "fuzz_program.h"

#include "app/app.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "editor/spell_sort.h"
#include "encounter/encounter.h"
#include "encounter/encounter_actions.h"
#include "encounter/encounter_view.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/stat.h>

namespace {

// The memory region that one kind of roster file fills.
struct Region {
	void *memory;
	size_t size;
	int first_record;
};

// The region of a roster file kind (1-3).
Region region_of(int kind)
{
	switch (kind) {
	case PARTY_FILE: return {&roster[0], sizeof(CharacterRecord) * PLAYER_COUNT, 0};
	case MONSTER_FILE: return {&roster[FIRST_MONSTER], sizeof(CharacterRecord) * PLAYER_COUNT, FIRST_MONSTER};
	default: return {roster_file_names, sizeof roster_file_names, -1};
	}
}

// Bytes of memory as a string, for comparing with a file.
std::string bytes_of(const void *data, size_t size)
{
	return std::string(static_cast<const char *>(data), size);
}

// True when a name is a plain file name of the working directory, the only
// names the program loads and saves.
bool names_a_file(const std::string &name)
{
	return name != "" && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The file that a save of kind wrote holds what memory holds.
void require_saved(int kind)
{
	std::string name = roster_file_name(kind);
	if (!names_a_file(name))
		return;
	struct stat status;
	require(stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode), "the save wrote " + name);
	std::string content = read_file(name);
	Region region = region_of(kind);
	require(content == bytes_of(region.memory, region.size), name + " holds what memory holds");
}

// Loading replaces the first bytes of the region by the image and keeps the rest.
void load_image(int kind, const uint8_t *image, size_t size)
{
	Region region = region_of(kind);
	std::string expected = bytes_of(region.memory, region.size);
	expected.replace(0, std::min(size, region.size), bytes_of(image, std::min(size, region.size)));
	require(write_file(roster_file_name(kind), image, size), "the fixture " + roster_file_name(kind) + " is written");
	load_roster_files(kind);
	require(bytes_of(region.memory, region.size) == expected, "the load replaces exactly the bytes of the file");
	save_roster_files(kind);
	require_saved(kind);
}

// "Accept" of the sheet as shown stores the record's own image.
void show_and_accept(int index)
{
	CharacterRecord before = roster[index];
	show_character(index);
	draw_sheet_pages();
	accept_character();
	CharacterRecord expected = accepted_image(before);
	std::vector<std::string> differences = byte_differences(&expected, &roster[index], sizeof expected);
	require(differences.empty(), "record " + std::to_string(index) + " accepted unchanged: "
		+ (differences.empty() ? "" : differences[0]));
}

// The named rows of levels 0-9 in level order, then empty rows.
void require_sorted(const CharacterRecord &before, const CharacterRecord &after)
{
	int placed = 0;
	for (const SpellRow &row : before.spells)
		placed += row.name[0] != '\0' && row.level <= 9;
	for (int r = 0; r < SPELL_ROWS; r++) {
		const SpellRow &row = after.spells[r];
		if (r >= placed) {
			require(row.level == 0 && row.name[0] == '\0' && row.got == 0 && row.used == 0,
				"row " + std::to_string(r) + " is empty after the sort");
			continue;
		}
		require(row.name[0] != '\0' && row.level <= 9, "row " + std::to_string(r) + " is placed");
		require(r == 0 || after.spells[r - 1].level <= row.level, "row " + std::to_string(r) + " is in level order");
	}
}

// "Sort List" on the shown record and "Accept" leave its named rows in level order.
void show_sort_and_accept(int index)
{
	CharacterRecord before = roster[index];
	show_character(index);
	sort_spell_rows();
	draw_sheet_pages();
	accept_character();
	require_sorted(before, roster[index]);
}

// A fight on the encounter page: "Roll", then for each combatant in order
// "Next" and its own initiative taken as damage (a negative one heals, up to
// the maximum).
void fight()
{
	seed_dice(0);
	roll_encounter();
	draw_page(actions_page);
	for (int i = 1; i < combatant_count; i++)
		require(!acts_before(turn_order[i], turn_order[i - 1]), "the turn order is sorted at " + std::to_string(i));
	for (int i = 0; i < combatant_count; i++) {
		next_encounter_turn();
		int record = turn_order[i];
		const CharacterRecord &c = roster[record];
		int64_t expected = std::clamp<int64_t>((int64_t)c.hits_cur - c.initiative, INT32_MIN, INT32_MAX);
		if (c.initiative < 0) // healing stops at the maximum
			expected = std::max<int64_t>(c.hits_cur, std::min<int64_t>(c.hits_max, expected));
		apply_damage(record, roster[record].initiative);
		require(roster[record].hits_cur == expected, "record " + std::to_string(record) + " takes its damage");
	}
	show_encounter();
	draw_page(actions_page);
}

// Opens the log of every player the image reaches and saves it.
void open_and_save_logs(int records)
{
	for (int k = 0; k < records; k++) {
		log_choice->value(k);
		choose_log();
		draw_log_page();
		save_log();
	}
}

// True when the three file names differ and each can name a file, so that each
// save lands in a file of its own.
bool names_are_distinct()
{
	std::string party = roster_file_name(PARTY_FILE), monsters = roster_file_name(MONSTER_FILE);
	std::string extras = roster_file_name(EXTRAS_FILE);
	return names_a_file(party) && names_a_file(monsters) && names_a_file(extras)
		&& party != monsters && party != extras && monsters != extras;
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	build_fuzzed_program();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	if (size == 0)
		return 0;
	reset_fuzzed_program();
	int kind = PARTY_FILE + data[0] % 3;
	load_image(kind, data + 1, size - 1);
	refresh_name_choices();
	draw_page(edit_page);
	Region region = region_of(kind);
	int records = region.first_record < 0 ? 0
		: (int)std::min<size_t>(PLAYER_COUNT, (size - 1 + sizeof(CharacterRecord) - 1) / sizeof(CharacterRecord));
	for (int k = 0; k < records; k++) {
		show_and_accept(region.first_record + k);
		show_sort_and_accept(region.first_record + k);
	}
	fight();
	if (kind == PARTY_FILE)
		open_and_save_logs(records);
	save_roster_files(ALL_ROSTER_FILES);
	if (names_are_distinct())
		for (int k = PARTY_FILE; k <= EXTRAS_FILE; k++)
			require_saved(k);
	leave_working_directory();
	return 0;
}
