// The safe save: a file is replaced only once its new content is whole on disk.
#pragma once

#include <cstddef>

// Writes data to a temporary file beside path, flushes it and renames it over path.
// Returns false, with the old file untouched and errno set, when any step fails.
bool replace_file(const char *path, const void *data, size_t size);
// Replaces path by data as replace_file does; on failure one line on standard
// error says which file and why. Returns whether the file was saved.
bool save_file(const char *path, const void *data, size_t size);
