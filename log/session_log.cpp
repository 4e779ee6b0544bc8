// The actions of the "Session Logs" page on the logs memory holds: picking a
// player shows that log's lines as they are, and any of its players' "Save"
// writes every line it holds.
#include "log/session_log.h"

#include "base/basics.h"
#include "base/whole_number.h"
#include "editor/character_sheet.h"
#include "log/clock.h"
#include "log/log_files.h"
#include "log/log_lines.h"
#include "log/session_log_page.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

char log_file_name[LOG_FILE_NAME_SIZE];

// The actions of "Action:", in the order of its menu.
static void (*const log_actions[])() = {
	// action          position, entry
	log_accept,        // 0 "Accept"
	log_update_line,   // 1 "Update Line"
	log_new_day,       // 2 "New Day"
	log_new_session,   // 3 "New Session"
};
static_assert(sizeof log_actions / sizeof log_actions[0] == LOG_ACTION_COUNT, "one action per entry of action_menu");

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

// Keeps with its player the view the page shows of the open log. False when no log is open.
static bool keep_open_log()
{
	if (!is_player(log_character) || !shown_log)
		return false;
	PlayerEntry &entry = player_entries[log_character];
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
	show_view(player_entries[player], after_another_log);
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
		player_entries[player].added.push_back({log, log->lines.starts.back(), log->saves, was_unsaved, log->changes});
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
		record.hits_cur = hits_after_damage(record.hits_cur, whole_clamped_to_int32(damage));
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

// Composes the "New Session" line of now in text_buffer, and traces it.
static void compose_new_session_line()
{
	const char *date = current_date_text();
	const char *time = current_time_text();
	snprintf(text_buffer, sizeof text_buffer, "New Session @ %s %s", date, time);
	trace("DANS:%s\n", text_buffer);
}

void log_new_session()
{
	compose_new_session_line();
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
	FileSeen seen = shown_log->seen;
	if (!write_log_file(log_file_name, shown_log->lines, seen))
		return;
	remember_open_log_saved(seen);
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

void reset_session_logs()
{
	forget_all_logs();
	log_browser->show_lines(nullptr);
	log_character = -1;
	log_file_name[0] = '\0';
}

bool take_back_log_line(int player, const char *line)
{
	if (!is_player(player) || player_entries[player].added.empty())
		return false;
	const AddedLine added = player_entries[player].added.back();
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
	player_entries[player].added.pop_back();
	// With nothing else changed since, the log is as it was before the line came:
	// as its file holds it, when it was then.
	if (added.changes == log.changes) {
		log.changes--;
		log.unsaved = added.was_unsaved;
	}
	return true;
}

void log_new_session_for(int player)
{
	if (!is_player(player))
		return;
	compose_new_session_line();
	Log *log = append_to_log(player, text_buffer, strlen(text_buffer));
	if (log && log == shown_log)
		show_last_line();
}
