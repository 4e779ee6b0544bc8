// The lines of one log as memory holds them: each line whole and byte for byte,
// found by its number in constant time, and never moved once stored, so that a
// log of millions of lines is shown, added to, corrected and handed from one
// player to another at the same cost as a short one.
#pragma once

#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// The most bytes of one line the log's view draws: wider than any screen even
// in the narrowest glyphs, far below what one X request can carry.
constexpr size_t SHOWN_LINE_BYTES = 4096;

// One log's lines. Every line's bytes are followed by a newline in one of the
// blocks; starts holds where each line begins, so that line n is found at once
// and ends at the first newline from there.
struct LogLines {
	std::vector<const char *> starts;
	std::vector<std::unique_ptr<char[]>> blocks;
	char *end = nullptr;     // the first free byte of the block lines are added to
	char *limit = nullptr;   // the end of that block
	char *reading = nullptr; // while a file is read: where its unfinished line begins
	// The number of the line the log's file ended without a newline after; 0
	// when it ended with one. That line is saved so while it is the last line.
	size_t unterminated = 0;
};

// The number of lines.
inline int line_count(const LogLines &lines)
{
	return (int)std::distance(lines.starts.begin(), lines.starts.end());
}
// The whole bytes of line n (from 1), valid while the line stays; its size goes into size.
const char *line_bytes(const LogLines &lines, int n, size_t &size);
// How much of a line the view draws: up to its first zero byte and at most
// SHOWN_LINE_BYTES, never ending inside a UTF-8 character.
size_t shown_size(const char *bytes, size_t size);

// Adds a line as the new last line.
void append_line(LogLines &lines, const char *bytes, size_t size);
// Inserts a line before line n (from 1; one past the last adds it at the end).
void insert_line(LogLines &lines, int n, const char *bytes, size_t size);
// Replaces the bytes of line n (from 1).
void replace_line(LogLines &lines, int n, const char *bytes, size_t size);
// Forgets line n (from 1).
void remove_line(LogLines &lines, int n);
// Moves every line of from after the lines of to, leaving from empty.
void move_lines_after(LogLines &to, LogLines &from);

// Reading a file into lines, a part at a time: room for at least size bytes
// after the unfinished line read last, which stays whole before it.
char *room_to_read(LogLines &lines, size_t size);
// Takes count bytes just read into that room: each newline ends a line; what
// follows the last one waits for the next part.
void take_read_bytes(LogLines &lines, size_t count);
// The file is at its end: an unfinished last line becomes the last line, marked as ending without a newline.
void finish_reading_lines(LogLines &lines);

// Hands take the bytes of every line as the log's file holds them, each line
// followed by a newline but an unterminated last one, in long runs; stops with
// false as soon as take fails.
bool pass_all_lines(const LogLines &lines, const std::function<bool(const char *bytes, size_t size)> &take);
