// The log files, read whole while the window shows it is loading, and saved safely.
#include "log/log_files.h"

#include "base/safe_save.h"
#include "log/log_loading.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

// How much of a log file is read between two looks at the window.
constexpr size_t LOG_READ_BLOCK = 1 << 20;

FileSeen file_seen(const struct stat &file)
{
	return {true, file.st_dev, file.st_ino, file.st_size, file.st_mtim, file.st_ctim};
}

bool unchanged_since(const char *name, const FileSeen &seen)
{
	struct stat file;
	// A seen that was never filled in matches nothing, and neither does a missing file.
	if (lstat(name, &file) != 0 || !seen.known)
		return false;
	FileSeen now = file_seen(file);
	// The status change time also catches a rewrite of the same size whose modification time was
	// set back.
	return now.device == seen.device && now.inode == seen.inode && now.size == seen.size
		&& now.modified.tv_sec == seen.modified.tv_sec && now.modified.tv_nsec == seen.modified.tv_nsec
		&& now.changed.tv_sec == seen.changed.tv_sec && now.changed.tv_nsec == seen.changed.tv_nsec;
}

bool read_log_file(const char *file_name, LogLines &lines, FileSeen &seen)
{
	bool fits = true, window_open = true;
	ReadStatus status = read_file_with(file_name, [&](int fd) {
		struct stat file;
		bool known = fstat(fd, &file) == 0;
		fits = !known || (uintmax_t)file.st_size <= MAX_LOG_BYTES;
		size_t expected = known && fits ? (size_t)file.st_size : 0, total = 0;
		ssize_t count = 0;
		begin_log_reading();
		while (fits && (window_open = keep_window_painted())) {
			// A 3 MiB file read in full blocks asks for room of 3, 2 and 1 MiB, all met by one
			// allocation; after that, 1 MiB at a time finds the end or any growth.
			size_t room = total < expected ? expected - total : LOG_READ_BLOCK;
			char *into = room_to_read(lines, room);
			count = read_some(fd, into, std::min(room, LOG_READ_BLOCK));
			if (count <= 0)
				break;
			total += (size_t)count;
			// Counted again here because the file may grow during the read, or its size may be
			// unknown.
			fits = total <= MAX_LOG_BYTES;
			take_read_bytes(lines, (size_t)count);
		}
		// Kept before the calls below can overwrite errno.
		int read_error = count < 0 ? errno : 0;
		end_log_reading();
		if (fstat(fd, &file) == 0)
			seen = file_seen(file);
		errno = read_error;
		return read_error == 0;
	});
	if (status == READ_MISSING)
		return true;
	// On failure lines may still hold part of the file, its last line unfinished.
	if (status != READ_WHOLE || !window_open)
		return false;
	if (fits) {
		finish_reading_lines(lines);
		return true;
	}
	fprintf(stderr, "gorm: cannot open %s: larger than the %zu bytes (512 MiB) a log may hold\n", shown_name(file_name).c_str(),
		MAX_LOG_BYTES);
	return false;
}

bool write_log_file(const char *file_name, const LogLines &lines, FileSeen &seen)
{
	bool saved = save_file_with(file_name, [&](int fd) {
		size_t written = 0;
		return pass_all_lines(lines, [&](const char *bytes, size_t size) { return write_streamed(fd, bytes, size, written); });
	});
	struct stat file;
	// Looked up by name after the save; if either fails, seen keeps its old value.
	if (saved && lstat(file_name, &file) == 0)
		seen = file_seen(file);
	return saved;
}
