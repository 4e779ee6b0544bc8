// Loading and saving the roster files; every save replaces the old file only once
// the new image is whole on disk.
#include "roster/roster_files.h"

#include "base/safe_save.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

char roster_file_names[3][FILE_NAME_SIZE];

// The file name, memory region and size that one kind of roster file moves.
struct RosterFile {
	const char *name_field;
	void *memory;
	size_t size;
};

// The table of kinds 1 to 3, in the order kind 0 moves them.
static RosterFile roster_file(int kind)
{
	switch (kind) {
	case PARTY_FILE: return {roster_file_names[0], &roster[0], sizeof(CharacterRecord) * PLAYER_COUNT};
	case MONSTER_FILE: return {roster_file_names[1], &roster[FIRST_MONSTER], sizeof(CharacterRecord) * PLAYER_COUNT};
	default: return {roster_file_names[2], roster_file_names, sizeof(roster_file_names)};
	}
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
	read_raw_file(field_text(file.name_field, FILE_NAME_SIZE).c_str(), file.memory, file.size);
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
	save_file(field_text(file.name_field, FILE_NAME_SIZE).c_str(), file.memory, file.size);
}

void read_raw_file(const char *file_name, void *destination, size_t size)
{
	int fd = open(file_name, O_RDONLY);
	if (fd < 0)
		return;
	char *to = static_cast<char *>(destination);
	size_t done = 0;
	while (done < size) {
		ssize_t n = read(fd, to + done, size - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += (size_t)n;
	}
	close(fd);
}
