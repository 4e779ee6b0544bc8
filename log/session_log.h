// The actions of the "Session Logs" page: the open log's player and file, the
// log actions, and the lines any page adds to a player's log.
#pragma once

// The actions act on the logs memory holds, read from and saved to their files.
#include "log/kept_logs.h"
#include "roster/character_record.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The file the open log is saved to, the player's name and ".log"; empty while
// no log is open. Room for a name that fills its whole field.
constexpr int LOG_FILE_NAME_SIZE = sizeof(CharacterRecord::name) + sizeof(".log");
extern char log_file_name[LOG_FILE_NAME_SIZE];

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
// Puts the page and every player's log into their start-up state: no log open, nothing held.
void reset_session_logs();

// Takes back the last line added by add_log_line for player that is still unsaved and equal to line; false when there is none (the line is saved already, or was never added), and nothing changes.
bool take_back_log_line(int player, const char *line);
// What "New Session" does, for any player: the "New Session" line with the date and time of now.
void log_new_session_for(int player);
