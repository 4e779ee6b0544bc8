// The logs memory holds, one per file, and the players' entries that lead to them.
#include "log/kept_logs.h"

#include "base/basics.h"
#include "roster/roster_files.h"

#include <algorithm>
#include <sys/stat.h>

std::vector<std::unique_ptr<Log>> kept_logs;
PlayerEntry player_entries[PLAYER_COUNT];
Log *shown_log = nullptr;

// True when "<name>.log" names a file of the working directory, not a hidden one.
static bool is_usable_log_name(const std::string &name)
{
	return !name.empty() && name[0] != '.' && names_plain_file(name + ".log");
}

bool is_player(int player)
{
	return player >= 0 && player < PLAYER_COUNT;
}

std::string log_file_of_name(int player)
{
	std::string name = field_text(roster[player].name, sizeof roster[player].name);
	return is_usable_log_name(name) ? name + ".log" : "";
}

bool names_file(const std::string &name, const Log &log)
{
	return log.file_name == name || std::find(log.names.begin(), log.names.end(), name) != log.names.end();
}

// The log a file name leads to: by its name, or any other name found to lead to
// the same file; with look_on_disk, also the log of the file that stands at name
// (a hard link, a renamed file). Null when memory holds none.
static Log *find_log(const std::string &name, bool look_on_disk)
{
	for (const std::unique_ptr<Log> &log : kept_logs)
		if (names_file(name, *log))
			return log.get();
	struct stat file;
	if (!look_on_disk || lstat(name.c_str(), &file) != 0)
		return nullptr;
	for (const std::unique_ptr<Log> &log : kept_logs)
		if (!log->file_name.empty() && log->seen.known && log->seen.device == file.st_dev && log->seen.inode == file.st_ino) {
			log->names.push_back(name);
			return log.get();
		}
	return nullptr;
}

static Log *new_log(const std::string &name)
{
	kept_logs.emplace_back(new Log);
	kept_logs.back()->file_name = name;
	return kept_logs.back().get();
}

void forget_lines(Log &log)
{
	log.lines = LogLines();
	log.read = false;
}

// True while a player's entry or the page holds on to the log.
static bool in_use(const Log *log)
{
	if (log == shown_log)
		return true;
	for (const PlayerEntry &entry : player_entries)
		if (entry.log == log)
			return true;
	return false;
}

void let_go_if_unused(Log *log)
{
	if (log && !log->unsaved && !in_use(log))
		forget_lines(*log);
}

// Points a player's entry at a log.
static void bind(int player, Log *log)
{
	Log *old = player_entries[player].log;
	player_entries[player].log = log;
	let_go_if_unused(old);
}

Log *log_of(int player, bool make)
{
	Log *bound = player_entries[player].log;
	std::string name = log_file_of_name(player);
	if (bound && bound->unsaved && (!bound->file_name.empty() || name.empty()))
		return bound;
	if (name.empty()) {
		if (bound && bound->file_name.empty())
			return bound;
		if (!make)
			return nullptr;
		Log *own = new_log("");
		bind(player, own);
		return own;
	}
	Log *log = find_log(name, make);
	if (!make)
		return log;
	if (!log)
		log = new_log(name);
	if (bound && bound->file_name.empty() && bound->unsaved) {
		log->appended += line_count(bound->lines);
		move_lines_after(log->lines, bound->lines);
		log->unsaved = true;
		log->changes++;
		bound->unsaved = false;
	}
	bind(player, log);
	return log;
}

void remember_open_log_saved(const FileSeen &seen)
{
	shown_log->unsaved = false;
	shown_log->saves++;
	shown_log->seen = seen;
	for (PlayerEntry &entry : player_entries)
		if (entry.log == shown_log && !names_file(log_file_of_name((int)(&entry - player_entries)), *shown_log))
			entry.log = nullptr;
}

void forget_all_logs()
{
	for (PlayerEntry &entry : player_entries)
		entry = PlayerEntry();
	shown_log = nullptr;
	kept_logs.clear();
}

// The log whose unsaved lines player's entry stands for: the open log for its
// player, else the log the entry leads to, without a look at the disk.
static const Log *log_to_mark(int player)
{
	if (!is_player(player))
		return nullptr;
	return player == log_character ? shown_log : log_of(player, false);
}

bool log_has_unsaved_lines(int player)
{
	const Log *log = log_to_mark(player);
	return log && log->unsaved;
}

const char *unsaved_log_file(int player)
{
	const Log *log = log_to_mark(player);
	return log ? log->file_name.c_str() : "";
}
