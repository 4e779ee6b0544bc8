// A player's session log: the open log's player and file, and the log actions.
#pragma once

#include "roster/character_record.h"

// The file the open log is saved to, the player's name and ".log"; empty while
// no log is open. Room for a name that fills its whole field.
constexpr int LOG_FILE_NAME_SIZE = sizeof(CharacterRecord::name) + sizeof(".log");
extern char log_file_name[LOG_FILE_NAME_SIZE];

// Opens the log of the player picked in "Load:"; a name that cannot name a file
// in the working directory closes the page's log instead.
void choose_log();
// Runs the action picked in "Action:".
void run_log_action();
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
// Replaces the log file by the browser's lines, one per line of the file.
void save_log();
