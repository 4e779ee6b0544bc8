// The logs memory holds: one per file, whatever names lead to it (two players
// of one name, a name that was another player's, a hard link), its lines whole,
// unsaved or not; and what the page keeps of each player's entry.
#pragma once

#include "log/log_files.h"
#include "log/log_lines.h"
#include "roster/character_record.h"

#include <memory>
#include <string>
#include <vector>

// One log file as memory holds it.
struct Log {
	std::string file_name;             // the file it is saved to; empty for a player whose name names none
	std::vector<std::string> names;    // the other names found to lead to the same file
	FileSeen seen;                     // what its file was when it last read or saved it
	LogLines lines;                    // read: the file's lines and those added since; else only those added
	bool read = false;
	bool unsaved = false;              // some lines are not in the file yet
	int appended = 0;                  // how many lines were ever added at its end
	int saves = 0;                     // how many times it was saved
	int changes = 0;                   // how many times its lines changed
};

// A line add_log_line added, that take_back_log_line may take back.
struct AddedLine {
	Log *log;
	const char *start;
	int saves;                         // the log's saves when it was added: unsaved while they are the same
	bool was_unsaved;                  // the log had unsaved lines before
	int changes;                       // the log's changes once it was added
};

// What the page keeps of one player's entry: the log it leads to and the view the page last showed of it.
struct PlayerEntry {
	Log *log = nullptr;
	bool viewed = false;               // the page has shown the log: the view below is the player's own
	int appended_seen = 0;             // the log's appended lines when the page last showed it
	int current_line = 0;
	int position = 0;
	int hposition = 0;
	std::string typed;
	std::vector<AddedLine> added;
};

// The logs memory holds, one per file, and each player's entry.
extern std::vector<std::unique_ptr<Log>> kept_logs;
extern PlayerEntry player_entries[PLAYER_COUNT];
// The open log, shown in the view; null while none is.
extern Log *shown_log;

// True for a roster index of a player.
bool is_player(int player);
// The log file of a player's name as it stands in the roster; empty when the name names no file.
std::string log_file_of_name(int player);
// True when name is the log's file or another name found to lead to it.
bool names_file(const std::string &name, const Log &log);
// Lets go of the lines of a saved log: its file holds them.
void forget_lines(Log &log);
// Lets go of the lines of a saved log that neither the page nor any entry leads to any more.
void let_go_if_unused(Log *log);
// The log a player's entry leads to now: the one its unsaved lines were added
// to while its name names that file or none; else the log of the file its name
// names, whichever entry opened it first; else, for a name that names no file,
// the player's own log of no file. With make, one is made where memory has
// none yet, and the lines a player added while its name named no file follow
// it to the file its name names now; without, the answer is null then.
Log *log_of(int player, bool make);
// Takes a save of the open log as done: its lines are in its file, which seen
// now describes, and a renamed player's entry no longer leads to it.
void remember_open_log_saved(const FileSeen &seen);
// Forgets every log and entry: nothing held, none open.
void forget_all_logs();

// True while player's log holds lines that are not in its file.
bool log_has_unsaved_lines(int player);
// The file player's unsaved lines belong to; empty when its name names no file.
// Players whose entries lead to one file give the same name.
const char *unsaved_log_file(int player);
