// The players' session logs: the open log's player and file, the log actions,
// and the logs memory holds, one per file, with their lines until their "Save".
#pragma once

#include "roster/character_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The file the open log is saved to, the player's name and ".log"; empty while
// no log is open. Room for a name that fills its whole field.
constexpr int LOG_FILE_NAME_SIZE = sizeof(CharacterRecord::name) + sizeof(".log");
extern char log_file_name[LOG_FILE_NAME_SIZE];

// The largest log file the page opens, 512 MiB: a bigger one is refused whole,
// so that no "Save" can replace it by a part of it.
constexpr size_t MAX_LOG_BYTES = size_t(512) << 20;
static_assert(MAX_LOG_BYTES >> 20 == 512, "the README and the message give the bound in MiB");

// Opens the log of the player picked in "Load:", keeping what the page showed of
// the log open before; a name that cannot name a file in the working directory
// closes the page's log instead.
void choose_log();
// Runs the action picked in "Action:".
void run_log_action();
// Composes the damage line of a log in text_buffer: the damage whole, then the
// current hit points it left.
const char *damage_line(double damage, int32_t hits_cur);
// Adds the typed line and the damage line, and takes the damage off the player's current hit points.
void log_accept();
// Replaces the current line by the typed text.
void log_update_line();
// Adds "New Day" and sets every spell row's used count of the player to 0.
void log_new_day();
// Adds "New Session" with the date and time of now.
void log_new_session();
// Copies the clicked line into the empty input; typed text is never overwritten.
void select_log_line();
// Replaces the log file by the open log's lines, one per line of the file.
void save_log();

// Appends a line to the log of player (roster index 0-9) as "Accept" appends a
// typed line: shown at once, scrolled to the end, if that log is open; held in
// memory otherwise, after the lines of its file when the log is opened. The log
// then has unsaved lines until its "Save".
void add_log_line(int player, const char *line);
// What "New Day" does, for any player: the "New Day" line and every used count 0.
void log_new_day_for(int player);

// The whole bytes of line n (from 1) of the open log, of which the view may show only the beginning.
std::string log_line(int n);
// True while player's log holds lines that are not in its file.
bool log_has_unsaved_lines(int player);
// The file player's unsaved lines belong to; empty when its name names no file.
// Players whose entries lead to one file give the same name.
const char *unsaved_log_file(int player);
// Puts the page and every player's log into their start-up state: no log open, nothing held.
void reset_session_logs();

// Takes back the last line added by add_log_line for player that is still unsaved and equal to line; false when there is none (the line is saved already, or was never added), and nothing changes.
bool take_back_log_line(int player, const char *line);
