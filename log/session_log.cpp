// The players' session logs, read from and saved to "<name>.log" in the working
// directory. The open log is the lines of the log browser; every other player's
// log keeps in memory what the page showed of it, its lines too while they are
// not all saved, so that nothing typed is lost by picking another player.
#include "log/session_log.h"

#include "base/basics.h"
#include "base/safe_save.h"
#include "editor/character_sheet.h"
#include "log/clock.h"
#include "log/log_lines.h"
#include "log/log_loading.h"
#include "log/session_log_page.h"
#include "log/unsaved_work.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

char log_file_name[LOG_FILE_NAME_SIZE];

// How much of a log file is read at once.
constexpr size_t LOG_READ_BLOCK = 64 << 10;

// What the page keeps of one player's log. While the log is open its lines are
// the browser's; otherwise lines holds what is not in its file yet.
struct PlayerLog {
	std::string file_name;  // the file the unsaved lines belong to; empty while there are none
	std::string lines;      // held lines, each ended by a newline
	bool whole;             // lines hold the whole log; otherwise they follow the file's own lines
	bool unsaved;           // some lines are not in the file yet
	bool viewed;            // the page has shown the log: the view below is its own
	bool added_unseen;      // lines were added while another log was open
	int current_line;       // the view when the page last showed it
	int position;
	int hposition;
	std::string typed;
};

static PlayerLog player_logs[PLAYER_COUNT];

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

// Reads a log file into the browser block by block, each text line one browser
// line, whole and byte for byte; a newline at the end of the file adds no line.
// A missing file leaves the browser empty. False, with the browser emptied, for
// a file that cannot be read whole (said on standard error, and kept from being
// replaced until it is), for a file larger than a log may be (said on standard
// error) and when the window was closed while a long log was read.
static bool read_log_file(const char *file_name)
{
	ReadStatus status;
	int fd = open_regular_file(file_name, status);
	if (fd < 0)
		return status == READ_MISSING;
	struct stat file;
	bool fits = fstat(fd, &file) != 0 || (uintmax_t)file.st_size <= MAX_LOG_BYTES;
	std::string block(fits ? LOG_READ_BLOCK : 0, '\0');
	size_t held = 0, total = 0;
	int read_error = 0;
	bool window_open = true;
	begin_log_reading();
	while (fits && (window_open = keep_window_painted())) {
		if (held == block.size())
			block.resize(block.size() * 2);
		ssize_t count = read_some(fd, &block[held], block.size() - held);
		if (count < 0)
			read_error = errno;
		if (count <= 0)
			break;
		total += (size_t)count;
		fits = total <= MAX_LOG_BYTES;
		if (!fits)
			break;
		size_t unfinished = add_lines_of(&block[0], held + (size_t)count, true);
		memmove(&block[0], &block[held + (size_t)count - unfinished], unfinished);
		held = unfinished;
	}
	end_log_reading();
	if (finish_reading(file_name, fd, read_error) != READ_WHOLE || !window_open) {
		clear_whole_lines();
		return false;
	}
	if (fits) {
		add_lines_of(&block[0], held, false);
		return true;
	}
	clear_whole_lines();
	fprintf(stderr, "gorm: cannot open %s: larger than the %zu bytes (512 MiB) a log may hold\n", shown_name(file_name).c_str(),
		MAX_LOG_BYTES);
	return false;
}

// Leaves the page with no log open: no lines, no file to save to, no actions.
static void close_log()
{
	log_character = -1;
	log_file_name[0] = '\0';
	clear_whole_lines();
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

// Keeps with its player what the page shows of the open log: the view, and the
// lines while some are not saved. False when no log is open.
static bool keep_open_log()
{
	if (!is_player(log_character))
		return false;
	PlayerLog &log = player_logs[log_character];
	log.viewed = true;
	log.current_line = log_browser->value();
	log.position = log_browser->position();
	log.hposition = log_browser->hposition();
	log.typed.assign(log_line_input->value(), (size_t)log_line_input->size());
	log.lines.clear();
	log.whole = log.unsaved;
	if (log.unsaved)
		pass_all_lines([&](const char *bytes, size_t size) {
			log.lines.append(bytes, size);
			return true;
		});
	return true;
}

// The file a player's log opens from and saves to: the one its unsaved lines
// were typed for, else the one of the player's name; empty when there is none.
static std::string file_to_open(int player)
{
	const PlayerLog &log = player_logs[player];
	if (log.unsaved && !log.file_name.empty())
		return log.file_name;
	return log_file_of_name(player);
}

// Fills the browser with a player's log: the lines held in memory, or the file's
// lines followed by the lines added before it was read. False when the file is
// too large to open; the held lines then stay held.
static bool fill_browser(PlayerLog &log)
{
	clear_whole_lines();
	if (!log.whole && !read_log_file(log_file_name))
		return false;
	add_lines_of(&log.lines[0], log.lines.size(), false);
	std::string().swap(log.lines);
	log.whole = false;
	return true;
}

// Shows the log's view again as the page last showed it, or its last line when
// it is new to the page or lines came while another log was open. The input
// shows the log's own typed text; text typed with no log open stays.
static void show_view(PlayerLog &log, bool after_another_log)
{
	if (!log.typed.empty() || after_another_log)
		log_line_input->value(log.typed.data(), (int)log.typed.size());
	if (log.current_line > 0 && log.current_line <= log_browser->size())
		log_browser->select(log.current_line);
	if (log.viewed && !log.added_unseen) {
		log_browser->position(log.position);
		log_browser->hposition(log.hposition);
	} else {
		show_last_line();
	}
	log.added_unseen = false;
	log.typed.clear();
}

void choose_log()
{
	int player = log_choice->value();
	bool after_another_log = keep_open_log();
	std::string file = is_player(player) ? file_to_open(player) : "";
	if (file.empty()) {
		close_log();
		if (after_another_log)
			log_line_input->value("");
		show_unsaved_marks();
		return;
	}
	snprintf(log_file_name, sizeof log_file_name, "%s", file.c_str());
	log_character = player;
	PlayerLog &log = player_logs[player];
	if (!fill_browser(log)) {
		close_log();
		show_unsaved_marks();
		return;
	}
	log.file_name = file;
	log_save_button->activate();
	action_choice->activate();
	show_view(log, after_another_log);
	show_unsaved_marks();
}

void run_log_action()
{
	int position = action_choice->value();
	if (position < 0 || position >= LOG_ACTION_COUNT)
		return;
	log_actions[position]();
}

// Appends a line to a player's log: in the browser when it is open, otherwise
// held in memory for the file of the player's name as it is now, or for the file
// of the lines held already; bytes[size] must be readable.
static void append_line(int player, const char *bytes, size_t size)
{
	if (!is_player(player))
		return;
	PlayerLog &log = player_logs[player];
	if (player == log_character) {
		log.unsaved = true;
		add_whole_line(bytes, size);
		return;
	}
	if (!log.unsaved)
		log.file_name = log_file_of_name(player);
	log.unsaved = true;
	log.lines.append(bytes, size);
	log.lines += '\n';
	log.added_unseen = true;
}

void add_log_line(int player, const char *line)
{
	append_line(player, line, strlen(line));
	if (player == log_character)
		show_last_line();
	show_unsaved_marks();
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
			append_line(log_character, line.c_str(), line.size());
	double damage = damage_counter->value();
	if (damage != 0 && is_player(log_character)) {
		CharacterRecord &record = roster[log_character];
		record.hits_cur = (int32_t)((int64_t)record.hits_cur - whole_damage(damage));
		const char *line = damage_line(damage, record.hits_cur);
		append_line(log_character, line, strlen(line));
		show_edited_hits(log_character);
	}
	log_line_input->value("");
	damage_counter->value(0);
	show_last_line();
	show_unsaved_marks();
}

void log_update_line()
{
	int line = log_browser->value();
	if (line > 0 && is_player(log_character)) {
		std::vector<std::string> lines = typed_lines();
		replace_whole_line(line, lines[0].c_str(), lines[0].size());
		for (size_t i = 1; i < lines.size(); i++)
			insert_whole_line(line + (int)i, lines[i].c_str(), lines[i].size());
		player_logs[log_character].unsaved = true;
		show_unsaved_marks();
	}
	log_line_input->value("");
}

void log_new_day_for(int player)
{
	trace("DAND:\n");
	if (!is_player(player))
		return;
	append_line(player, "New Day", strlen("New Day"));
	if (player == log_character)
		show_last_line();
	for (int r = 0; r < SPELL_ROWS; r++)
		roster[player].spells[r].used = 0;
	show_rested_spells(player);
	show_unsaved_marks();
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
	append_line(log_character, text_buffer, strlen(text_buffer));
	show_last_line();
	show_unsaved_marks();
}

void select_log_line()
{
	int line = log_browser->value();
	trace("llE: %d\n", line);
	if (line <= 0 || log_line_input->size() > 0)
		return;
	size_t size;
	const char *bytes = whole_line(line, size);
	log_line_input->value(bytes, (int)size);
}

void save_log()
{
	trace("DASS: %s\n", log_file_name);
	if (log_file_name[0] == '\0' || !is_player(log_character))
		return;
	bool saved = save_file_with(log_file_name, [](int fd) {
		size_t written = 0;
		return pass_all_lines([&](const char *bytes, size_t size) { return write_streamed(fd, bytes, size, written); });
	});
	if (!saved)
		return;
	player_logs[log_character].unsaved = false;
	show_unsaved_marks();
	if (debug_flag != 1)
		return;
	for (int n = 1; n <= log_browser->size(); n++)
		trace("DASS: %s\n", log_line(n).c_str());
}

std::string log_line(int n)
{
	size_t size;
	const char *bytes = whole_line(n, size);
	return std::string(bytes, size);
}

bool log_has_unsaved_lines(int player)
{
	return is_player(player) && player_logs[player].unsaved;
}

const char *unsaved_log_file(int player)
{
	if (player == log_character)
		return log_file_name;
	return player_logs[player].file_name.c_str();
}

void reset_session_logs()
{
	for (PlayerLog &log : player_logs)
		log = PlayerLog();
	clear_whole_lines();
	log_character = -1;
	log_file_name[0] = '\0';
}

// The lines held after a file's own lines are all unsaved, the latest equal one
// is taken out; the open log and a log held whole are held against their file:
// their last line goes when the file does not hold it in that place.
bool take_back_log_line(int player, const char *line)
{
	if (!log_has_unsaved_lines(player))
		return false;
	PlayerLog &log = player_logs[player];
	const std::string held = std::string(line) + '\n';
	// True when lines end in held and the file does not hold it there; unsaved
	// then tells whether the lines without it differ from the file.
	auto ends_in_unsaved = [&](const std::string &lines, const std::string &file_name) {
		size_t kept = lines.size() - held.size();
		if (lines.size() < held.size() || lines.compare(kept, held.size(), held) != 0 || (kept > 0 && lines[kept - 1] != '\n'))
			return false;
		std::string file;
		if (FILE *stream = fopen(file_name.c_str(), "rb")) {
			char block[LOG_READ_BLOCK];
			for (size_t count; (count = fread(block, 1, sizeof block, stream)) > 0;)
				file.append(block, count);
			fclose(stream);
		}
		if (file.size() >= lines.size() && file.compare(kept, held.size(), held) == 0)
			return false;
		log.unsaved = file.size() != kept || file.compare(0, kept, lines, 0, kept) != 0;
		return true;
	};
	if (player == log_character) {
		std::string lines;
		pass_all_lines([&](const char *bytes, size_t size) {
			lines.append(bytes, size);
			return true;
		});
		if (!ends_in_unsaved(lines, log_file_name))
			return false;
		replace_whole_line(log_browser->size(), "", 0);
		log_browser->remove(log_browser->size());
	} else if (log.whole) {
		if (!ends_in_unsaved(log.lines, log.file_name))
			return false;
		log.lines.resize(log.lines.size() - held.size());
	} else {
		size_t at = log.lines.rfind(held);
		if (at == std::string::npos || (at > 0 && log.lines[at - 1] != '\n'))
			return false;
		log.lines.erase(at, held.size());
		log.unsaved = !log.lines.empty();
	}
	show_unsaved_marks();
	return true;
}

void log_new_session_for(int player)
{
	if (!is_player(player))
		return;
	snprintf(text_buffer, sizeof text_buffer, "New Session @ %s %s", current_date_text(), current_time_text());
	trace("DANS:%s\n", text_buffer);
	append_line(player, text_buffer, strlen(text_buffer));
	if (player == log_character)
		show_last_line();
	show_unsaved_marks();
}
