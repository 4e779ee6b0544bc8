// The fight file: the fight kept beside the roster files, as plain text, so
// that a fight broken off goes on after a restart. "Qk Save" writes it, the
// start-up reads it; what it holds is told in the README ("The fight file").
#pragma once

#include <cstddef>
#include <string>

// The most of a fight file that is read: 1 MiB; the rest of a larger one is left out.
constexpr size_t MAX_FIGHT_BYTES = size_t(1) << 20;

// The fight file's name: the party file's, its extension (or none) replaced by
// ".fgt" ("test.pty" gives "test.fgt"); empty when that names no plain file.
std::string fight_file_name();
// The fight as the file holds it.
std::string fight_text();
// Replaces the fight by what a fight file's text holds. Every line that cannot
// be taken (cut short, a bad number, a combatant whose record is not in the
// roster by that name, an effect or turn of one not taken) is left out, with
// one line on standard error naming file and line; the other lines are taken.
// False, with the fight left as it was, when the text is not a fight file.
bool read_fight_text(const std::string &text, const std::string &file);
// Reads the fight file when it is there.
void load_fight_file();
// Writes the fight file when the fight differs from what it holds; false when
// the save failed.
bool save_fight_file();
// True while the fight differs from what its file held when last read or
// written (with no file, from no fight at all).
bool fight_unsaved();
// No fight file read or written yet, as at start-up.
void forget_saved_fight();
// Takes the fight as it is now as what its file holds.
void remember_fight_as_saved();
// Writes one line to standard error when the fight holds changes not saved.
void report_unsaved_fight();
