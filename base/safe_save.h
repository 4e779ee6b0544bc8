// The safe save: a file is replaced only once its new content is whole on disk.
#pragma once

#include <cstddef>
#include <functional>

// Writes the content of a file being saved to the open file fd; false, with
// errno set, when a write fails.
using ContentWriter = std::function<bool(int fd)>;

// Writes data to a temporary file beside path, flushes it and renames it over path.
// Returns false, with the old file untouched and errno set, when any step fails.
bool replace_file(const char *path, const void *data, size_t size);
// Replaces path by data as replace_file does; on failure one line on standard
// error says which file and why. Returns whether the file was saved.
bool save_file(const char *path, const void *data, size_t size);
// save_file with the content written piece by piece by write_content, so that it
// need never be whole in memory.
bool save_file_with(const char *path, const ContentWriter &write_content);
// Writes the whole buffer to fd, again after short writes; false, with errno set, on any error.
bool write_whole(int fd, const void *data, size_t size);
// Writes to fd as write_whole does, and every few megabytes starts the disk on
// what has been written so far, so that the flush at the end of the save has
// less left to wait for; written counts the bytes so far.
bool write_streamed(int fd, const void *data, size_t size, size_t &written);
