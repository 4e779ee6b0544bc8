// The session log of one player at a time: read from and saved to "<name>.log"
// in the working directory, held only as the lines of the log browser.
#include "log/session_log.h"

#include "base/basics.h"
#include "base/safe_save.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "log/clock.h"
#include "log/session_log_page.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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

// True when "<name>.log" names a file of the working directory, not a hidden one.
static bool is_usable_log_name(const char *name)
{
	return name[0] != '\0' && name[0] != '.' && !strchr(name, '/');
}

// The record of the open log's player; null while no log is open.
static CharacterRecord *log_record()
{
	if (log_character < 0 || log_character >= PLAYER_COUNT)
		return nullptr;
	return &roster[log_character];
}

// True while the Edit page's sheet is editing the record of the open log.
static bool sheet_edits_log_record()
{
	return accept_button->active() && current_character == log_character;
}

// Shows the record's new current hit points on the sheet while the sheet edits it,
// so that a later "Accept" there keeps the logged damage.
static void show_logged_hits(const CharacterRecord &record)
{
	if (sheet_edits_log_record())
		show_number(hits_cur_input, record.hits_cur);
}

// Shows every used count as 0 on the sheet while the sheet edits the log's record,
// so that a later "Accept" there keeps the "New Day". The order of the sheet's
// rows does not matter: every row is 0.
static void show_rested_spells()
{
	if (!sheet_edits_log_record())
		return;
	for (int r = 0; r < SPELL_ROWS; r++)
		show_number(spell_used_inputs[r], 0);
}

// Reads a whole file into content; false when it cannot be opened or read.
static bool read_whole_file(const char *file_name, std::string &content)
{
	FILE *file = fopen(file_name, "rb");
	if (!file)
		return false;
	char block[8192];
	size_t count;
	while ((count = fread(block, 1, sizeof block, file)) > 0)
		content.append(block, count);
	bool read_ok = !ferror(file);
	fclose(file);
	return read_ok;
}

// Empties the browser and makes each text line of the file one browser line,
// whole and byte for byte; a newline at the end of the file adds no line.
static void load_log_lines(const char *file_name)
{
	log_browser->clear();
	std::string content;
	if (!read_whole_file(file_name, content))
		return;
	size_t start = 0;
	while (start < content.size()) {
		size_t end = content.find('\n', start);
		if (end == std::string::npos)
			end = content.size();
		log_browser->add(content.substr(start, end - start).c_str());
		start = end + 1;
	}
}

// The log as it goes to its file: every browser line followed by a newline.
static std::string log_file_content()
{
	std::string content;
	int lines = log_browser->size();
	for (int i = 1; i <= lines; i++) {
		content += log_browser->text(i);
		content += '\n';
	}
	return content;
}

// Leaves the page with no log open: no lines, no file to save to, no actions.
static void close_log()
{
	log_character = -1;
	log_file_name[0] = '\0';
	log_browser->clear();
	log_save_button->deactivate();
	action_choice->deactivate();
}

// Brings the last line into view.
static void show_last_line()
{
	log_browser->middleline(log_browser->size());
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

void choose_log()
{
	const char *name = log_choice->text();
	if (!name || !is_usable_log_name(name)) {
		close_log();
		return;
	}
	snprintf(log_file_name, sizeof log_file_name, "%s.log", name);
	log_character = log_choice->value();
	load_log_lines(log_file_name);
	log_save_button->activate();
	action_choice->activate();
	show_last_line();
}

void run_log_action()
{
	int position = action_choice->value();
	if (position < 0 || position >= LOG_ACTION_COUNT)
		return;
	log_actions[position]();
}

// The lines of the typed text: text pasted into the input may hold line breaks,
// and each of its lines becomes a line of the log, as the saved file will read.
static std::vector<std::string> typed_lines()
{
	std::vector<std::string> lines;
	const char *start = log_line_input->value();
	for (const char *end; (end = strchr(start, '\n')); start = end + 1)
		lines.emplace_back(start, end);
	lines.emplace_back(start);
	return lines;
}

void log_accept()
{
	trace("DASA:\n");
	if (log_line_input->value()[0] != '\0')
		for (const std::string &line : typed_lines())
			log_browser->add(line.c_str());
	double damage = damage_counter->value();
	CharacterRecord *record = log_record();
	if (damage != 0 && record) {
		record->hits_cur = (int32_t)((int64_t)record->hits_cur - whole_damage(damage));
		snprintf(text_buffer, sizeof text_buffer, "Dam: %.0f (Cur: %d)", damage, record->hits_cur);
		log_browser->add(text_buffer);
		show_logged_hits(*record);
	}
	log_line_input->value("");
	damage_counter->value(0);
	show_last_line();
}

void log_update_line()
{
	int line = log_browser->value();
	if (line > 0) {
		std::vector<std::string> lines = typed_lines();
		log_browser->text(line, lines[0].c_str());
		for (size_t i = 1; i < lines.size(); i++)
			log_browser->insert(line + (int)i, lines[i].c_str());
	}
	log_line_input->value("");
}

void log_new_day()
{
	trace("DAND:\n");
	log_browser->add("New Day");
	show_last_line();
	CharacterRecord *record = log_record();
	if (!record)
		return;
	for (int r = 0; r < SPELL_ROWS; r++)
		record->spells[r].used = 0;
	show_rested_spells();
}

void log_new_session()
{
	const char *date = current_date_text();
	const char *time = current_time_text();
	snprintf(text_buffer, sizeof text_buffer, "New Session @ %s %s", date, time);
	trace("DANS:%s\n", text_buffer);
	log_browser->add(text_buffer);
	show_last_line();
}

void select_log_line()
{
	int line = log_browser->value();
	trace("llE: %d\n", line);
	if (line > 0 && log_line_input->value()[0] == '\0')
		log_line_input->value(log_browser->text(line));
}

void save_log()
{
	trace("DASS: %s\n", log_file_name);
	if (log_file_name[0] == '\0')
		return;
	std::string content = log_file_content();
	if (!save_file(log_file_name, content.data(), content.size()))
		return;
	int lines = log_browser->size();
	for (int i = 1; i <= lines; i++)
		trace("DASS: %s\n", log_browser->text(i));
}
