// The lines of the open log as the log browser holds them: each line whole and
// byte for byte, while the browser is handed at most a bounded prefix to draw.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// The most bytes of one line the browser is given to draw: wider than any
// screen even in the narrowest glyphs, far below what one X request can carry.
constexpr size_t SHOWN_LINE_BYTES = 4096;

// Adds a line as the new last line; bytes[size] must be readable.
void add_whole_line(const char *bytes, size_t size);
// Inserts a line before line n (from 1); bytes[size] must be readable.
void insert_whole_line(int n, const char *bytes, size_t size);
// Replaces the bytes of line n (from 1).
void replace_whole_line(int n, const char *bytes, size_t size);
// The whole bytes of line n (from 1), valid until the line changes; its size goes into size.
const char *whole_line(int n, size_t &size);
// Empties the browser and forgets every line.
void clear_whole_lines();
// Adds the lines of bytes as a file holds them, each ended by a newline (the
// last one may lack it), overwriting the newlines on the way. Returns the size
// of an unfinished last line, left unadded while more is to come.
size_t add_lines_of(char *bytes, size_t size, bool more_to_come);
// Hands take every line followed by a newline, as the log's file holds them, a
// block of lines at a time; stops with false as soon as take fails.
bool pass_all_lines(const std::function<bool(const char *bytes, size_t size)> &take);
// Scrolls to where middleline with the last line scrolls, without walking the lines.
void show_last_line();
