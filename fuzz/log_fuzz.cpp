// Fuzz target: a session log file of any bytes. The file is opened as the log
// of the first player; saved untouched; then edited by every action, with the
// clicked line, the typed text and the damage taken from the bytes (the typed
// text repeated past 300,000 bytes when the fifth byte is "L"); and saved again.
// The Session Logs page is drawn, its first and its last lines in view, after
// every step. Promises kept on the way: opening makes one log line of each text
// line, whole, zero bytes and all; a log opened and saved untouched comes back
// byte for byte, a last line without a newline too; every save writes exactly
// the log's lines; damage moves only the player's current hit points and "New
// Day" clears only the used counts.
#include "fuzz_program.h"

#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char LOG_NAME[] = "Player-0.log";

enum Action { ACCEPT = 0, UPDATE_LINE = 1, NEW_DAY = 2, NEW_SESSION = 3 };

// The lines a file opens as: one per text line, whole; a newline at the end adds no line.
std::vector<std::string> lines_of(const std::string &file)
{
	std::vector<std::string> lines;
	size_t start = 0;
	while (start < file.size()) {
		size_t end = std::min(file.find('\n', start), file.size());
		lines.push_back(file.substr(start, end - start));
		start = end + 1;
	}
	return lines;
}

// The open log's lines, whole, though the browser draws only their beginnings.
std::vector<std::string> browser_lines()
{
	std::vector<std::string> lines;
	for (int i = 1; i <= log_browser->size(); i++)
		lines.push_back(log_line(i));
	return lines;
}

// The file a save writes: every line followed by a newline, but a last line
// that ended its file without one while no line came after it.
std::string file_of(const std::vector<std::string> &lines, bool unended)
{
	std::string file;
	for (const std::string &line : lines)
		file += line + "\n";
	if (unended && !file.empty())
		file.pop_back();
	return file;
}

// Saves the open log and requires that the file holds the browser's lines.
void save_and_require_the_browsers_lines(bool unended)
{
	save_log();
	require(file_exists(LOG_NAME), "the save wrote the log");
	require(read_file(LOG_NAME) == file_of(browser_lines(), unended), "the saved log holds the browser's lines");
}

// The bytes of the input turned into the settings of the actions.
struct Settings {
	int line;
	std::string typed;
	int32_t damage;
};

// How long the typed text grows when the input asks for a long one: longer
// than any line a window can draw in one piece.
const size_t LONG_TYPED_BYTES = 300000;

// The settings from the input's bytes, for a log of that many lines.
Settings settings_from(const uint8_t *data, size_t size, int lines)
{
	Settings settings{0, "", 0};
	if (size >= 4) {
		memcpy(&settings.damage, data, 4);
		settings.line = (int)(((unsigned)data[0] * 256 + data[1]) % (unsigned)(lines + 1));
	}
	size_t typed = std::min<size_t>(size, 300);
	settings.typed.assign(reinterpret_cast<const char *>(data) + size - typed, typed);
	if (size >= 5 && data[4] == 'L' && typed > 0)
		while (settings.typed.size() < LONG_TYPED_BYTES)
			settings.typed += settings.typed;
	return settings;
}

// Types text into the line input, zero bytes and all.
void type_line(const std::string &text)
{
	log_line_input->value(text.data(), (int)text.size());
}

// Picks an action in "Action:" and runs it.
void pick_action(Action action)
{
	action_choice->value(action);
	run_log_action();
}

// Runs every action once with the settings, checking what each changes.
void edit_with_every_action(const Settings &settings)
{
	log_browser->value(settings.line);
	select_log_line();
	type_line(settings.typed);
	pick_action(UPDATE_LINE);
	require(log_line_input->size() == 0, "\"Update Line\" empties the input");

	int32_t hits = roster[0].hits_cur;
	int lines = log_browser->size();
	type_line(settings.typed);
	damage_counter->value(settings.damage);
	pick_action(ACCEPT);
	const std::string &typed = settings.typed;
	int typed_lines = typed.empty() ? 0 : 1 + (int)std::count(typed.begin(), typed.end(), '\n');
	int added = typed_lines + (settings.damage != 0);
	require(log_browser->size() == lines + added, "\"Accept\" adds a line per typed line and the damage line");
	require(roster[0].hits_cur == (int32_t)((int64_t)hits - settings.damage), "the damage comes off the hit points");

	CharacterRecord before = roster[0];
	pick_action(NEW_DAY);
	for (int r = 0; r < SPELL_ROWS; r++)
		before.spells[r].used = 0;
	require(memcmp(&before, &roster[0], sizeof before) == 0, "\"New Day\" clears only the used counts");
	pick_action(NEW_SESSION);
	require(log_line(log_browser->size()).compare(0, 14, "New Session @ ") == 0, "\"New Session\" adds its line");
}

}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
	build_fuzzed_program();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
	reset_fuzzed_program();
	std::string file(reinterpret_cast<const char *>(data), size);
	require(write_file(LOG_NAME, data, size), "the fixture is written");
	log_choice->value(0);
	choose_log();
	std::vector<std::string> lines = lines_of(file);
	require(browser_lines() == lines, "opening makes one browser line of each text line");
	draw_log_page();

	bool unended = !file.empty() && file.back() != '\n';
	save_and_require_the_browsers_lines(unended);
	std::string saved = read_file(LOG_NAME);
	require(saved == file, "a log saved untouched comes back byte for byte");

	edit_with_every_action(settings_from(data, size, log_browser->size()));
	draw_log_page();
	save_and_require_the_browsers_lines(false);
	saved = file_of(browser_lines(), false);
	choose_log();
	require(browser_lines() == lines_of(saved), "the saved log opens again line by line");
	draw_log_page();
	leave_working_directory();
	return 0;
}
