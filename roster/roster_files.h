// The three roster files: party, monsters and extras.
#pragma once

#include <cstddef>

// What a load or a save moves.
enum RosterFileKind { ALL_ROSTER_FILES = 0, PARTY_FILE = 1, MONSTER_FILE = 2, EXTRAS_FILE = 3 };

constexpr int FILE_NAME_SIZE = 20;

// Three 20-byte names, party, monsters, extras: the whole content of the extras file.
extern char roster_file_names[3][FILE_NAME_SIZE];
static_assert(sizeof(roster_file_names) == 60, "extras file layout");

void load_roster_files(int kind);
void save_roster_files(int kind);

// Moves one byte image from a file into memory; a missing file leaves memory as it was.
void read_raw_file(const char *file_name, void *destination, size_t size);
