// The lines of a log in blocks that never move: a file's bytes as they were read,
// newlines and all, and the lines added since in blocks of their own.
#include "log/log_lines.h"

#include <algorithm>
#include <cstring>

// The least a new block for added lines holds.
constexpr size_t LINE_BLOCK = 64 << 10;

const char *line_bytes(const LogLines &lines, int n, size_t &size)
{
	const char *start = lines.starts[(size_t)n - 1];
	size = (size_t)(static_cast<const char *>(rawmemchr(start, '\n')) - start);
	return start;
}

size_t shown_size(const char *bytes, size_t size)
{
	size_t shown = strnlen(bytes, size < SHOWN_LINE_BYTES ? size : SHOWN_LINE_BYTES);
	if (shown < SHOWN_LINE_BYTES || shown == size)
		return shown;
	for (int back = 0; back < 3 && shown > 0 && ((unsigned char)bytes[shown] & 0xc0) == 0x80; back++)
		shown--;
	return shown;
}

// Makes room for size bytes at the end of the block lines are added to: a new
// block when the last has too little left, the unfinished line of a read moved
// along with it.
static void make_room(LogLines &lines, size_t size)
{
	if (lines.end && (size_t)(lines.limit - lines.end) >= size)
		return;
	size_t unfinished = lines.reading ? (size_t)(lines.end - lines.reading) : 0;
	size_t block_size = std::max(unfinished + size, LINE_BLOCK);
	lines.blocks.emplace_back(new char[block_size]);
	char *block = lines.blocks.back().get();
	if (unfinished > 0)
		memcpy(block, lines.reading, unfinished);
	if (lines.reading)
		lines.reading = block;
	lines.end = block + unfinished;
	lines.limit = block + block_size;
}

// Stores the bytes of a line and its newline; where they begin.
static const char *store(LogLines &lines, const char *bytes, size_t size)
{
	make_room(lines, size + 1);
	char *start = lines.end;
	memcpy(start, bytes, size);
	start[size] = '\n';
	lines.end += size + 1;
	return start;
}

void append_line(LogLines &lines, const char *bytes, size_t size)
{
	lines.starts.push_back(store(lines, bytes, size));
}

void insert_line(LogLines &lines, int n, const char *bytes, size_t size)
{
	const char *start = store(lines, bytes, size);
	lines.starts.insert(lines.starts.begin() + (n - 1), start);
	if (lines.unterminated >= (size_t)n)
		lines.unterminated++;
}

void replace_line(LogLines &lines, int n, const char *bytes, size_t size)
{
	lines.starts[(size_t)n - 1] = store(lines, bytes, size);
}

void remove_line(LogLines &lines, int n)
{
	if (lines.unterminated == (size_t)n)
		lines.unterminated = 0;
	else if (lines.unterminated > (size_t)n)
		lines.unterminated--;
	lines.starts.erase(lines.starts.begin() + (n - 1));
}

void move_lines_after(LogLines &to, LogLines &from)
{
	to.starts.insert(to.starts.end(), from.starts.begin(), from.starts.end());
	for (std::unique_ptr<char[]> &block : from.blocks)
		to.blocks.push_back(std::move(block));
	if (!to.end || (from.end && from.limit - from.end > to.limit - to.end)) {
		to.end = from.end;
		to.limit = from.limit;
	}
	from = LogLines();
}

char *room_to_read(LogLines &lines, size_t size)
{
	if (!lines.reading) {
		make_room(lines, size + 1);
		lines.reading = lines.end;
	}
	make_room(lines, size + 1);
	return lines.end;
}

void take_read_bytes(LogLines &lines, size_t count)
{
	// The unfinished line holds no newline: only the new bytes are searched.
	char *end = lines.end + count;
	for (char *newline; (newline = static_cast<char *>(memchr(lines.end, '\n', (size_t)(end - lines.end))));) {
		lines.starts.push_back(lines.reading);
		lines.reading = lines.end = newline + 1;
	}
	lines.end = end;
}

void finish_reading_lines(LogLines &lines)
{
	if (lines.reading && lines.reading < lines.end) {
		make_room(lines, 1);
		*lines.end++ = '\n';
		lines.starts.push_back(lines.reading);
		lines.unterminated = (size_t)line_count(lines);
	}
	lines.reading = nullptr;
}

bool pass_all_lines(const LogLines &lines, const std::function<bool(const char *bytes, size_t size)> &take)
{
	const char *run = nullptr, *run_end = nullptr;
	for (size_t n = 1; n <= (size_t)line_count(lines); n++) {
		const char *start = lines.starts[n - 1];
		size_t size;
		line_bytes(lines, (int)n, size);
		if (start != run_end) {
			if (run && !take(run, (size_t)(run_end - run)))
				return false;
			run = start;
		}
		run_end = start + size + (n == lines.unterminated && n == (size_t)line_count(lines) ? 0 : 1);
	}
	return !run || take(run, (size_t)(run_end - run));
}
