// The safe load and save of whole files: only regular files are read or
// replaced, nothing ever waits on what stands in a file's place, a file is
// replaced only once its new content is whole on disk, only while it is still
// the file the save checked, and never when the user could not have written it
// in place or its last load failed. The temporary files of unfinished saves are
// reported, never deleted.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

// A file name as the program's messages show it, on one line: a backslash and
// every control character escaped ("\\", "\n", "\x1b"), as is every byte that
// is not part of a UTF-8 character; an empty name shows as "".
std::string shown_name(const char *name);

// What opening or reading a file came to.
enum ReadStatus { READ_WHOLE, READ_MISSING, READ_REFUSED };

// Opens a regular file for reading, never waiting on what stands in its place.
// A missing file gives -1 and READ_MISSING, without a message. A symbolic link,
// anything but a regular file and a file that cannot be opened give -1 and
// READ_REFUSED, with one line on standard error; no save replaces such a file
// until a later read of it is whole. Otherwise the descriptor, and READ_WHOLE.
int open_regular_file(const char *path, ReadStatus &status);
// Reads up to size bytes from fd, again when a signal interrupts it: the count,
// 0 at the end of the file, -1 with errno set on a read error.
ssize_t read_some(int fd, void *data, size_t size);
// Closes a file that open_regular_file opened, once its reading is over:
// read_error is 0 when every read went well, else the errno of the read that
// failed, said on standard error in one line; no save then replaces the file
// until a later read of it is whole. READ_WHOLE or READ_REFUSED.
ReadStatus finish_reading(const char *path, int fd, int read_error);
// Reads the content of a file being read from the open file fd, with read_some,
// as far as it wants; false, with errno set, when a read fails.
using ContentReader = std::function<bool(int fd)>;
// Reads a regular file in one call: opened with open_regular_file, its content
// read by read_content, closed with finish_reading. READ_MISSING, READ_REFUSED
// or READ_WHOLE, as those calls say.
ReadStatus read_file_with(const char *path, const ContentReader &read_content);
// Reads a regular file, up to limit bytes of it, into content, as read_file_with
// does; content is empty unless the result is READ_WHOLE.
ReadStatus read_regular_file(const char *path, std::string &content, size_t limit);
// Forgets every failed read, as a fresh start of the program does.
void forget_unread_files();

// Replaces path by data: written to a temporary file beside it,
// ".<name>.gorm-<16 random hexadecimal digits>.tmp", created afresh (readable
// and writable by its owner only until it is whole), flushed, given the old
// file's mode and put in its place. Only a missing file or a regular file is
// replaced, and only one the user could have written in place and whose last
// load did not fail; a symbolic link is never followed. The last step replaces
// only what the checks saw: when something else came in the file's place
// meanwhile (a link, a pipe, another file), or the file went, that stays as it
// is. A new file stands alone: another hard link of the old one keeps the old
// content. On failure or refusal the old entry stays untouched, one line on
// standard error says which file and why, and the result is false. Before the
// save, the temporary files that unfinished saves of path left are reported as
// report_unfinished_saves does.
bool save_file(const char *path, const void *data, size_t size);

// Writes the content of a file being saved to the open file fd; false, with
// errno set, when a write fails.
using ContentWriter = std::function<bool(int fd)>;
// save_file with the content written piece by piece by write_content, so that it
// need never be whole in memory.
bool save_file_with(const char *path, const ContentWriter &write_content);
// Says on standard error, one line each, every temporary file that an
// unfinished save (the program killed, the machine stopped) left in directory:
// the file it was for, its name, its size and the time it last changed. Such a
// file may hold the only copy of newer data, or the old file: it is never
// deleted by the program.
void report_unfinished_saves(const char *directory);

// Writes the whole buffer to fd, again after short writes; false, with errno set, on any error.
bool write_whole(int fd, const void *data, size_t size);
// Writes to fd as write_whole does, and every few megabytes starts the disk on
// what has been written so far, so that the flush at the end of the save has
// less left to wait for; written counts the bytes so far.
bool write_streamed(int fd, const void *data, size_t size, size_t &written);
