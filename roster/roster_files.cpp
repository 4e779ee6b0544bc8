// Loading and saving the roster files, and what each held when last loaded or
// saved; only plain file names of the working directory are used, and every save
// replaces the old file only once the new image is whole on disk.
#include "roster/roster_files.h"

#include "base/safe_save.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"

#include <cstdio>
#include <cstring>

char roster_file_names[3][FILE_NAME_SIZE];

// The roster's records and the file names as last loaded from their files or saved to them.
static CharacterRecord roster_as_saved[ROSTER_SIZE];
static char file_names_as_saved[3][FILE_NAME_SIZE];

// The file name, memory region and size that one kind of roster file moves, and
// the copy of that region as last loaded or saved.
struct RosterFile {
	const char *name_field;
	void *memory;
	size_t size;
	void *as_saved;
};

// The table of kinds 1 to 3, in the order kind 0 moves them.
static RosterFile roster_file(int kind)
{
	const size_t records = sizeof(CharacterRecord) * PLAYER_COUNT;
	switch (kind) {
	case PARTY_FILE: return {roster_file_names[0], &roster[0], records, &roster_as_saved[0]};
	case MONSTER_FILE: return {roster_file_names[1], &roster[FIRST_MONSTER], records, &roster_as_saved[FIRST_MONSTER]};
	default: return {roster_file_names[2], roster_file_names, sizeof(roster_file_names), file_names_as_saved};
	}
}

// Takes the memory of a roster file as what its file now holds.
static void remember_as_saved(const RosterFile &file)
{
	memcpy(file.as_saved, file.memory, file.size);
}

void remember_roster_as_saved()
{
	for (int kind = PARTY_FILE; kind <= EXTRAS_FILE; kind++)
		remember_as_saved(roster_file(kind));
}

bool roster_file_unsaved(int kind)
{
	if (kind < PARTY_FILE || kind > EXTRAS_FILE)
		return false;
	RosterFile file = roster_file(kind);
	return memcmp(file.memory, file.as_saved, file.size) != 0;
}

bool roster_unsaved()
{
	for (int kind = PARTY_FILE; kind <= EXTRAS_FILE; kind++)
		if (roster_file_unsaved(kind))
			return true;
	return false;
}

std::string roster_file_name(int kind)
{
	return field_text(roster_file(kind).name_field, FILE_NAME_SIZE);
}

// The extras file can hold any name; only plain file names are loaded and saved.
bool names_plain_file(const std::string &name)
{
	return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Refuses a roster file name that is not a plain file name, with one line on
// standard error; true when the name was refused.
static bool refuse_name(const char *doing, const std::string &name)
{
	if (names_plain_file(name))
		return false;
	fprintf(stderr, "gorm: cannot %s %s: not a file name of the working directory\n", doing, shown_name(name.c_str()).c_str());
	return true;
}

void load_roster_files(int kind)
{
	if (kind == ALL_ROSTER_FILES) {
		for (int k = PARTY_FILE; k <= EXTRAS_FILE; k++)
			load_roster_files(k);
		return;
	}
	if (kind < PARTY_FILE || kind > EXTRAS_FILE)
		return;
	RosterFile file = roster_file(kind);
	std::string name = roster_file_name(kind);
	if (refuse_name("load", name))
		return;
	if (read_raw_file(name.c_str(), file.memory, file.size))
		remember_as_saved(file);
	if (kind != EXTRAS_FILE)
		refresh_name_choices();
}

void save_roster_files(int kind)
{
	if (kind == ALL_ROSTER_FILES) {
		for (int k = PARTY_FILE; k <= EXTRAS_FILE; k++)
			save_roster_files(k);
		return;
	}
	if (kind < PARTY_FILE || kind > EXTRAS_FILE)
		return;
	RosterFile file = roster_file(kind);
	std::string name = roster_file_name(kind);
	if (refuse_name("save", name))
		return;
	if (save_file(name.c_str(), file.memory, file.size))
		remember_as_saved(file);
}

bool read_raw_file(const char *file_name, void *destination, size_t size)
{
	std::string content;
	if (read_regular_file(file_name, content, size) != READ_WHOLE)
		return false;
	memcpy(destination, content.data(), content.size());
	return true;
}
