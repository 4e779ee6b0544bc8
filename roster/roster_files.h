// The three roster files: party, monsters and extras.
#pragma once

#include <cstddef>
#include <string>

// What a load or a save moves.
enum RosterFileKind { ALL_ROSTER_FILES = 0, PARTY_FILE = 1, MONSTER_FILE = 2, EXTRAS_FILE = 3 };

constexpr int FILE_NAME_SIZE = 20;

// Three 20-byte names, party, monsters, extras: the whole content of the extras file.
extern char roster_file_names[3][FILE_NAME_SIZE];
static_assert(sizeof(roster_file_names) == 60, "extras file layout");

void load_roster_files(int kind);
void save_roster_files(int kind);
// Takes the roster and the file names in memory as what their files hold: the
// start-up state, before any file is read.
void remember_roster_as_saved();
// True while the memory a roster file holds (kind 1-3) differs from what was
// last loaded from that file or saved to it.
bool roster_file_unsaved(int kind);
// True while any of the three roster files is unsaved.
bool roster_unsaved();
// The name of the file a roster file kind (1-3) is loaded from and saved to.
std::string roster_file_name(int kind);

// True when a name names a plain file of the working directory: not empty, no
// directory part, not "." or "..". Only such names are loaded and saved.
bool names_plain_file(const std::string &name);

// Moves one byte image from a file into memory; a missing file leaves memory as
// it was, and so, with one line on standard error, does one that cannot be read
// whole. True when the file was read.
bool read_raw_file(const char *file_name, void *destination, size_t size);
