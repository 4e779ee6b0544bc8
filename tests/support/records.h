// Crafted character records whose every byte is known, the image "Accept"
// leaves of a record shown and stored unchanged, and byte-by-byte comparison.
#pragma once

#include "roster/character_record.h"

#include <string>
#include <vector>

// A record with every byte set: reserved bytes and the bytes after each text's
// terminator are never zero, every field holds a value the sheet shows and
// stores back unchanged. Different seeds give different records.
CharacterRecord crafted_record(int seed);

// The record "Accept" stores when the sheet shows before and nothing is edited:
// the zero-filled texts (name, spell names, notes) get their zeros, texts longer
// than their field are cut, a skill past the menu becomes 255; all else stays.
CharacterRecord accepted_image(const CharacterRecord &before);

// One line per differing byte: offset, the field it belongs to, both values.
std::vector<std::string> byte_differences(const void *expected, const void *actual, size_t size);

// The name of the record field that holds the byte at offset, with its index.
std::string record_field_at(size_t offset);
