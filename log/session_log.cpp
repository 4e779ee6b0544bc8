// The players' session logs, read from and saved to "<name>.log" in the working
// directory. Memory holds one log per file, whatever names lead to it (two
// players of one name, a name that was another player's, a hard link): its
// lines whole, unsaved or not, so that picking a player shows that log's lines
// as they are, and any of its players' "Save" writes every line it holds.
#include "log/session_log.h"

#include "base/basics.h"
#include "base/safe_save.h"
#include "editor/character_sheet.h"
#include "log/clock.h"
#include "log/log_lines.h"
#include "log/log_loading.h"
#include "log/session_log_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <vector>

char log_file_name[LOG_FILE_NAME_SIZE];

// How much of a log file is read between two looks at the window.
constexpr size_t LOG_READ_BLOCK = 1 << 20;

// What a file was when its log last read or saved it, to know it again.
struct FileSeen {
	bool known = false;
	dev_t device = 0;
	ino_t inode = 0;
	off_t size = 0;
	struct timespec modified = {}, changed = {};
};

// One log file as memory holds it.
struct Log {
	std::string file_name;             // the file it is saved to; empty for a player whose name names none
	std::vector<std::string> names;    // the other names found to lead to the same file
	FileSeen seen;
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

static std::vector<std::unique_ptr<Log>> logs;
static PlayerEntry entries[PLAYER_COUNT];
// The open log, shown in the view; null while none is.
static Log *shown_log = nullptr;

// The actions of "Action:", in the order of its menu.
static void (*const log_actions[])() = {
	// action          position, entry
	log_accept,        // 0 "Accept"
	log_update_line,   // 1 "Update Line"
	log_new_day,       // 2 "New Day"
	log_new_session,   // 3 "New Session"
};
static_assert(sizeof log_actions / sizeof log_actions[0] == LOG_ACTION_COUNT, "one action per entry of action_menu");

// True when "<name>.log" names a file of the working directory, not a hidden one.
static bool is_usable_log_name(const std::string &name)
{
	return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

// True for a roster index of a player.
static bool is_player(int player)
{
	return player >= 0 && player < PLAYER_COUNT;
}

// The log file of a player's name as it stands in the roster; empty when the name names no file.
static std::string log_file_of_name(int player)
{
	std::string name = field_text(roster[player].name, sizeof roster[player].name);
	return is_usable_log_name(name) ? name + ".log" : "";
}

static FileSeen file_seen(const struct stat &file)
{
	return {true, file.st_dev, file.st_ino, file.st_size, file.st_mtim, file.st_ctim};
}

// True when what stands at name now is the very file seen, unchanged since.
static bool unchanged_since(const char *name, const FileSeen &seen)
{
	struct stat file;
	if (lstat(name, &file) != 0 || !seen.known)
		return false;
	FileSeen now = file_seen(file);
	return now.device == seen.device && now.inode == seen.inode && now.size == seen.size
		&& now.modified.tv_sec == seen.modified.tv_sec && now.modified.tv_nsec == seen.modified.tv_nsec
		&& now.changed.tv_sec == seen.changed.tv_sec && now.changed.tv_nsec == seen.changed.tv_nsec;
}

// True when name is the log's file or another name found to lead to it.
static bool names_file(const std::string &name, const Log &log)
{
	return log.file_name == name || std::find(log.names.begin(), log.names.end(), name) != log.names.end();
}

// The log a file name leads to: by its name, or any other name found to lead to
// the same file; with look_on_disk, also the log of the file that stands at name
// (a hard link, a renamed file). Null when memory holds none.

static Log *find_log(const std::string &name, bool look_on_disk)
{
	for (const std::unique_ptr<Log> &log : logs)
		if (names_file(name, *log))
			return log.get();
	struct stat file;
	if (!look_on_disk || lstat(name.c_str(), &file) != 0)
		return nullptr;
	for (const std::unique_ptr<Log> &log : logs)
		if (!log->file_name.empty() && log->seen.known && log->seen.device == file.st_dev && log->seen.inode == file.st_ino) {
			log->names.push_back(name);
			return log.get();
		}
	return nullptr;
}

static Log *new_log(const std::string &name)
{
	logs.emplace_back(new Log);
	logs.back()->file_name = name;
	return logs.back().get();
}

// Lets go of the lines of a saved log: its file holds them.
static void forget_lines(Log &log)
{
	log.lines = LogLines();
	log.read = false;
}

// True while a player's entry or the page holds on to the log.
static bool in_use(const Log *log)
{
	if (log == shown_log)
		return true;
	for (const PlayerEntry &entry : entries)
		if (entry.log == log)
			return true;
	return false;
}

// Lets go of the lines of a saved log that neither the page nor any entry leads to any more.
static void let_go_if_unused(Log *log)
{
	if (log && !log->unsaved && !in_use(log))
		forget_lines(*log);
}

// Points a player's entry at a log.
static void bind(int player, Log *log)
{
	Log *old = entries[player].log;
	entries[player].log = log;
	let_go_if_unused(old);
}

// The log a player's entry leads to now: the one its unsaved lines were added
// to while its name names that file or none; else the log of the file its name
// names, whichever entry opened it first; else, for a name that names no file,
// the player's own log of no file. With make, one is made where memory has
// none yet, and the lines a player added while its name named no file follow
// it to the file its name names now; without, the answer is null then.
static Log *log_of(int player, bool make)
{
	Log *bound = entries[player].log;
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

// Reads a log file block by block into lines, shown in the view as they come,
// each text line one line, whole and byte for byte; a newline at the end of the
// file adds no line, and a last line without one is marked so. A missing file
// gives no lines. False for a file that cannot be read whole (said on standard
// error, and kept from being replaced until it is), for a file larger than a
// log may be (said on standard error) and when the window was closed while a
// long log was read.
static bool read_log_file(const char *file_name, LogLines &lines, FileSeen &seen)
{
	ReadStatus status;
	int fd = open_regular_file(file_name, status);
	if (fd < 0)
		return status == READ_MISSING;
	struct stat file;
	bool known = fstat(fd, &file) == 0;
	bool fits = !known || (uintmax_t)file.st_size <= MAX_LOG_BYTES;
	size_t expected = known && fits ? (size_t)file.st_size : 0, total = 0;
	int read_error = 0;
	bool window_open = true;
	begin_log_reading();
	while (fits && (window_open = keep_window_painted())) {
		size_t room = total < expected ? expected - total : LOG_READ_BLOCK;
		char *into = room_to_read(lines, room);
		ssize_t count = read_some(fd, into, std::min(room, LOG_READ_BLOCK));
		if (count < 0)
			read_error = errno;
		if (count <= 0)
			break;
		total += (size_t)count;
		fits = total <= MAX_LOG_BYTES;
		take_read_bytes(lines, (size_t)count);
	}
	end_log_reading();
	if (fstat(fd, &file) == 0)
		seen = file_seen(file);
	if (finish_reading(file_name, fd, read_error) != READ_WHOLE || !window_open)
		return false;
	if (fits) {
		finish_reading_lines(lines);
		return true;
	}
	fprintf(stderr, "gorm: cannot open %s: larger than the %zu bytes (512 MiB) a log may hold\n", shown_name(file_name).c_str(),
		MAX_LOG_BYTES);
	return false;
}

// Leaves the page with no log open: no lines, no file to save to, no actions.
static void close_log()
{
	log_character = -1;
	log_file_name[0] = '\0';
	shown_log = nullptr;
	log_browser->show_lines(nullptr);
	log_save_button->deactivate();
	action_choice->deactivate();
}

// The damage as a whole number, its fraction dropped toward zero, kept inside int32.
static int32_t whole_damage(double damage)
{
	if (damage >= INT32_MAX)
		return INT32_MAX;
	if (damage <= INT32_MIN)
		return INT32_MIN;
	return (int32_t)damage;
}

// Keeps with its player the view the page shows of the open log. False when no log is open.
static bool keep_open_log()
{
	if (!is_player(log_character) || !shown_log)
		return false;
	PlayerEntry &entry = entries[log_character];
	entry.viewed = true;
	entry.appended_seen = shown_log->appended;
	entry.current_line = log_browser->value();
	entry.position = log_browser->position();
	entry.hposition = log_browser->hposition();
	entry.typed.assign(log_line_input->value(), (size_t)log_line_input->size());
	return true;
}

// Brings a log's lines up to its file before it is shown: a log with unsaved
// lines is shown as memory holds it; a saved one is read again only when its
// file changed since; lines added before the file was read follow the file's
// own. The lines show in the view while they are read. False when the file
// cannot be read whole; the lines added stay then.
static bool bring_up_to_date(Log &log)
{
	if (log.read && (log.unsaved || unchanged_since(log.file_name.c_str(), log.seen))) {
		log_browser->show_lines(&log.lines);
		return true;
	}
	if (log.read)
		forget_lines(log);
	LogLines file_lines;
	log_browser->show_lines(&file_lines);
	FileSeen seen;
	if (!read_log_file(log.file_name.c_str(), file_lines, seen)) {
		log_browser->show_lines(nullptr);
		return false;
	}
	move_lines_after(file_lines, log.lines);
	log.lines = std::move(file_lines);
	log.seen = seen;
	log.read = true;
	log_browser->show_lines(&log.lines);
	return true;
}

// Shows the player's view of the log again as the page last showed it, or its
// last line when it is new to the player or lines came since. The input shows
// the player's own typed text; text typed with no log open stays.
static void show_view(PlayerEntry &entry, bool after_another_log)
{
	if (!entry.typed.empty() || after_another_log)
		log_line_input->value(entry.typed.data(), (int)entry.typed.size());
	if (entry.current_line > 0 && entry.current_line <= log_browser->size())
		log_browser->select(entry.current_line);
	if (entry.viewed && entry.appended_seen == shown_log->appended) {
		log_browser->position(entry.position);
		log_browser->hposition(entry.hposition);
	} else {
		show_last_line();
	}
	entry.typed.clear();
}

// Opens the log of the player picked in "Load:".
static void open_chosen_log()
{
	int player = log_choice->value();
	bool after_another_log = keep_open_log();
	Log *log = is_player(player) ? log_of(player, true) : nullptr;
	if (!log || log->file_name.empty()) {
		close_log();
		if (after_another_log)
			log_line_input->value("");
		return;
	}
	snprintf(log_file_name, sizeof log_file_name, "%s", log->file_name.c_str());
	log_character = player;
	shown_log = log;
	if (!bring_up_to_date(*log)) {
		close_log();
		return;
	}
	log_save_button->activate();
	action_choice->activate();
	show_view(entries[player], after_another_log);
}

void choose_log()
{
	Log *before = shown_log;
	open_chosen_log();
	let_go_if_unused(before);
}

void run_log_action()
{
	int position = action_choice->value();
	if (position < 0 || position >= LOG_ACTION_COUNT)
		return;
	log_actions[position]();
}

// Appends a line to a player's log: the open log for the open log's player, else
// the log the player's entry leads to, shown at once if that is the open log.
// The log it went to; null for no player.
static Log *append_to_log(int player, const char *bytes, size_t size)
{
	if (!is_player(player))
		return nullptr;
	Log *log = player == log_character ? shown_log : log_of(player, true);
	if (!log)
		return nullptr;
	if (log != shown_log && log->read && !log->unsaved && !unchanged_since(log->file_name.c_str(), log->seen))
		forget_lines(*log);
	append_line(log->lines, bytes, size);
	log->unsaved = true;
	log->appended++;
	log->changes++;
	if (log == shown_log)
		log_browser->appended_lines();
	return log;
}

void add_log_line(int player, const char *line)
{
	bool was_unsaved = log_has_unsaved_lines(player);
	Log *log = append_to_log(player, line, strlen(line));
	if (log)
		entries[player].added.push_back({log, log->lines.starts.back(), log->saves, was_unsaved, log->changes});
	if (log && log == shown_log)
		show_last_line();
}

// The lines of the typed text: text pasted into the input may hold line breaks,
// and each of its lines becomes a line of the log, as the saved file will read.
static std::vector<std::string> typed_lines()
{
	std::vector<std::string> lines;
	const char *start = log_line_input->value(), *end = start + log_line_input->size();
	for (const char *newline; (newline = static_cast<const char *>(memchr(start, '\n', (size_t)(end - start))));
			start = newline + 1)
		lines.emplace_back(start, newline);
	lines.emplace_back(start, end);
	return lines;
}

const char *damage_line(double damage, int32_t hits_cur)
{
	snprintf(text_buffer, sizeof text_buffer, "Dam: %.0f (Cur: %d)", damage, hits_cur);
	return text_buffer;
}

void log_accept()
{
	trace("DASA:\n");
	if (log_line_input->size() > 0)
		for (const std::string &line : typed_lines())
			append_to_log(log_character, line.c_str(), line.size());
	double damage = damage_counter->value();
	if (damage != 0 && is_player(log_character)) {
		CharacterRecord &record = roster[log_character];
		record.hits_cur = hits_after_damage(record.hits_cur, whole_damage(damage));
		const char *line = damage_line(damage, record.hits_cur);
		append_to_log(log_character, line, strlen(line));
		show_edited_hits(log_character);
	}
	log_line_input->value("");
	damage_counter->value(0);
	show_last_line();
}

void log_update_line()
{
	int line = log_browser->value();
	if (line > 0 && is_player(log_character) && shown_log) {
		std::vector<std::string> lines = typed_lines();
		size_t old_size;
		const char *old = line_bytes(shown_log->lines, line, old_size);
		size_t old_shown = shown_size(old, old_size);
		replace_line(shown_log->lines, line, lines[0].c_str(), lines[0].size());
		log_browser->changed_line(line, old_shown);
		for (size_t i = 1; i < lines.size(); i++) {
			insert_line(shown_log->lines, line + (int)i, lines[i].c_str(), lines[i].size());
			log_browser->inserted_line(line + (int)i);
		}
		shown_log->unsaved = true;
		shown_log->changes++;
	}
	log_line_input->value("");
}

void log_new_day_for(int player)
{
	trace("DAND:\n");
	if (!is_player(player))
		return;
	Log *log = append_to_log(player, "New Day", strlen("New Day"));
	if (log && log == shown_log)
		show_last_line();
	for (int r = 0; r < SPELL_ROWS; r++)
		roster[player].spells[r].used = 0;
	show_rested_spells(player);
}

void log_new_day()
{
	log_new_day_for(log_character);
}

void log_new_session()
{
	const char *date = current_date_text();
	const char *time = current_time_text();
	snprintf(text_buffer, sizeof text_buffer, "New Session @ %s %s", date, time);
	trace("DANS:%s\n", text_buffer);
	append_to_log(log_character, text_buffer, strlen(text_buffer));
	show_last_line();
}

void select_log_line()
{
	int line = log_browser->value();
	trace("llE: %d\n", line);
	if (line <= 0 || log_line_input->size() > 0 || !shown_log)
		return;
	size_t size;
	const char *bytes = line_bytes(shown_log->lines, line, size);
	log_line_input->value(bytes, (int)size);
}

void save_log()
{
	trace("DASS: %s\n", log_file_name);
	if (log_file_name[0] == '\0' || !is_player(log_character) || !shown_log)
		return;
	const LogLines &lines = shown_log->lines;
	bool saved = save_file_with(log_file_name, [&](int fd) {
		size_t written = 0;
		return pass_all_lines(lines, [&](const char *bytes, size_t size) { return write_streamed(fd, bytes, size, written); });
	});
	if (!saved)
		return;
	shown_log->unsaved = false;
	shown_log->saves++;
	// Saved, the lines no longer hold a renamed player's entry to the file.
	for (PlayerEntry &entry : entries)
		if (entry.log == shown_log && !names_file(log_file_of_name((int)(&entry - entries)), *shown_log))
			entry.log = nullptr;
	struct stat file;
	if (lstat(log_file_name, &file) == 0)
		shown_log->seen = file_seen(file);
	if (debug_flag != 1)
		return;
	for (int n = 1; n <= log_browser->size(); n++)
		trace("DASS: %s\n", log_line(n).c_str());
}

std::string log_line(int n)
{
	if (!shown_log || n < 1 || n > line_count(shown_log->lines))
		return "";
	size_t size;
	const char *bytes = line_bytes(shown_log->lines, n, size);
	return std::string(bytes, size);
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

void reset_session_logs()
{
	for (PlayerEntry &entry : entries)
		entry = PlayerEntry();
	shown_log = nullptr;
	log_browser->show_lines(nullptr);
	logs.clear();
	log_character = -1;
	log_file_name[0] = '\0';
}

bool take_back_log_line(int player, const char *line)
{
	if (!is_player(player) || entries[player].added.empty())
		return false;
	const AddedLine added = entries[player].added.back();
	Log &log = *added.log;
	if (added.saves != log.saves || !log.unsaved)
		return false;
	// Usually the last line; lines added after it by others stay.
	int n = line_count(log.lines);
	while (n > 0 && log.lines.starts[(size_t)n - 1] != added.start)
		n--;
	if (n == 0)
		return false;
	size_t size;
	line_bytes(log.lines, n, size);
	if (size != strlen(line) || memcmp(added.start, line, size) != 0)
		return false;
	remove_line(log.lines, n);
	if (&log == shown_log)
		log_browser->removed_line(n);
	entries[player].added.pop_back();
	// With nothing else changed since, the log is as it was before the line came:
	// as its file holds it, when it was then.
	if (added.changes == log.changes) {
		log.changes--;
		log.unsaved = added.was_unsaved;
	}
	return true;
}
