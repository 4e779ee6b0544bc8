// The log files: "<name>.log" in the working directory, one text line a line,
// read whole and byte for byte while the window shows it is loading, and saved
// safely.
#pragma once

#include "log/log_lines.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <sys/stat.h>
#include <sys/types.h>

// The largest log file the page opens, 512 MiB: a bigger one is refused whole,
// so that no "Save" can replace it by a part of it.
constexpr size_t MAX_LOG_BYTES = size_t(512) << 20;
static_assert(MAX_LOG_BYTES >> 20 == 512, "the README and the message give the bound in MiB");

// What a file was when its log last read or saved it, to know it again.
struct FileSeen {
	bool known = false;
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	struct timespec modified = {}, changed = {};
};

// What a file's status says of it, to know it again.
FileSeen file_seen(const struct stat &file);
// True when what stands at name now is the very file seen, unchanged since.
bool unchanged_since(const char *name, const FileSeen &seen);
// Reads a log file block by block into lines, shown in the view as they come,
// each text line one line, whole and byte for byte; a newline at the end of the
// file adds no line, and a last line without one is marked so. A missing file
// gives no lines. False for a file that cannot be read whole (said on standard
// error, and kept from being replaced until it is), for a file larger than a
// log may be (said on standard error) and when the window was closed while a
// long log was read. seen receives what the file was.
bool read_log_file(const char *file_name, LogLines &lines, FileSeen &seen);
// Replaces a log file by lines, one per line of the file, as a safe save does;
// seen receives what the new file is. False when the save failed (said on
// standard error).
bool write_log_file(const char *file_name, const LogLines &lines, FileSeen &seen);
