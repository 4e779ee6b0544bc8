// In-process figures of Gorm's own operations on its real widgets, timed with
// Google Benchmark under the X server of DISPLAY: a 100,000-line session log
// opened on the "Session Logs" page, saved, and added to with "Accept"; the
// name search of the "Spells" page keystroke by keystroke; "Qk Save". Beside
// them stand plain C++ loops that read and write the same file. Each operation
// runs through its widget's callback and ends with the window drawn and the X
// server done (Fl::flush, XSync), as a person would see it. The table of
// medians goes to standard output, Google Benchmark's own report to standard
// error.
#include "bench/table.h"

#include "app/app.h"
#include "app/system_page.h"
#include "log/session_log_page.h"
#include "spells/spells_page.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

constexpr int LOG_LINES = 100000;
constexpr int REPETITIONS = 5;
const char *const LOG_FILE = "Player-0.log";
const char *const PLAIN_COPY = "plain-copy.log";
const char *const TYPED_LINE = "The party fords the river; goblins shoot from the far bank";
const char *const SEARCHED_NAME = "cure light wounds";

// The log's lines: typed text of 50 to 70 characters (60 on average), with now
// and then a damage line or a new day, as a long campaign leaves them.
static std::string make_log_text()
{
	static const char *const words = "The ogre swings its club at Bran, who parries and steps back into the "
		"doorway while Mira loads another bolt and the torchlight wavers across the wet stones ";
	std::string text;
	for (int i = 0; i < LOG_LINES; i++) {
		char line[96];
		if (i % 10 == 9)
			snprintf(line, sizeof line, "Dam: %d (Cur: %d) -- round %d, the ogre's club, Bran falls back", i % 12 + 1,
				40 - i % 37, i);
		else
			snprintf(line, sizeof line, "%.*s", 50 + (i * 7) % 21, words + (i * 13) % 80);
		text += line;
		text += '\n';
	}
	return text;
}

// Writes the log file into the working directory.
static void write_log_file()
{
	std::ofstream out(LOG_FILE, std::ios::binary);
	out << make_log_text();
}

// Draws whatever the last operation damaged and waits until the X server has done it.
static void draw_window()
{
	Fl::flush();
	XSync(fl_display, False);
}

// Shows one page of the main tabs, drawn.
static void show_page(Fl_Widget *page)
{
	main_tabs->value(page);
	draw_window();
}

// Picks the first player's log in "Load:", as a click there does.
static void open_log()
{
	log_choice->value(0);
	log_choice->do_callback();
	draw_window();
}

static void log_open(benchmark::State &state)
{
	show_page(session_logs_page);
	for (auto _ : state)
		open_log();
}

static void plain_read_lines(benchmark::State &state)
{
	for (auto _ : state) {
		std::ifstream in(LOG_FILE);
		std::vector<std::string> lines;
		std::string line;
		while (std::getline(in, line))
			lines.push_back(line);
		benchmark::DoNotOptimize(lines.data());
	}
}

static void log_save(benchmark::State &state)
{
	show_page(session_logs_page);
	open_log();
	for (auto _ : state) {
		log_save_button->do_callback();
		draw_window();
	}
}

// The log's lines, read once, for the plain write loops.
static std::vector<std::string> read_log_lines()
{
	std::ifstream in(LOG_FILE);
	std::vector<std::string> lines;
	std::string line;
	while (std::getline(in, line))
		lines.push_back(line);
	return lines;
}

// Writes the lines to the plain copy, one per line.
static void write_lines(const std::vector<std::string> &lines)
{
	std::ofstream out(PLAIN_COPY);
	for (const std::string &line : lines)
		out << line << '\n';
}

// Flushes a file that has been written and closed to the disk.
static void flush_to_disk(const char *file_name)
{
	int fd = open(file_name, O_RDONLY);
	fsync(fd);
	close(fd);
}

// Removes the last plain copy with the clock stopped. Each copy is a new file:
// ext4 flushes a file that is cut to empty and written again when it is closed
// (auto_da_alloc), which would slow the plain loop by a flush it never asked for.
static void remove_plain_copy(benchmark::State &state)
{
	state.PauseTiming();
	unlink(PLAIN_COPY);
	state.ResumeTiming();
}

static void plain_write_lines(benchmark::State &state)
{
	std::vector<std::string> lines = read_log_lines();
	for (auto _ : state) {
		remove_plain_copy(state);
		write_lines(lines);
	}
}

static void plain_write_lines_fsync(benchmark::State &state)
{
	std::vector<std::string> lines = read_log_lines();
	for (auto _ : state) {
		remove_plain_copy(state);
		write_lines(lines);
		flush_to_disk(PLAIN_COPY);
	}
}

static void log_accept_action(benchmark::State &state)
{
	show_page(session_logs_page);
	open_log();
	for (auto _ : state) {
		log_line_input->value(TYPED_LINE);
		damage_counter->value(3);
		action_choice->value(0);
		action_choice->do_callback();
		draw_window();
	}
}

// One keystroke of typing the searched name for the class at state.range(0):
// the search text grows by one letter each time and starts again when whole.
static void spell_search_keystroke(benchmark::State &state)
{
	show_page(spells_page);
	class_choice->value((int)state.range(0));
	class_choice->do_callback();
	draw_window();
	size_t typed = 0, length = strlen(SEARCHED_NAME);
	for (auto _ : state) {
		typed = typed % length + 1;
		spell_search_input->value(SEARCHED_NAME, (int)typed);
		spell_search_input->do_callback();
		draw_window();
	}
}

static void quick_save(benchmark::State &state)
{
	show_page(system_page);
	for (auto _ : state) {
		quick_save_button->do_callback();
		draw_window();
	}
}

// Registers one benchmark timed by the wall clock, reported as the median of its repetitions.
static benchmark::internal::Benchmark *register_timed(const char *name, void (*function)(benchmark::State &))
{
	return benchmark::RegisterBenchmark(name, function)
		->UseRealTime()
		->Unit(benchmark::kMillisecond)
		->Repetitions(REPETITIONS)
		->ReportAggregatesOnly(true);
}

// Builds the program's window in a fresh working directory below the current
// one (so that files go to the same disk as the build), and shows it.
static bool start_program()
{
	char pattern[] = "bench-files-XXXXXX";
	if (!mkdtemp(pattern) || chdir(pattern) != 0)
		return false;
	static char name[] = "gorm";
	static char *arguments[] = {name, nullptr};
	open_main_window(1, arguments);
	write_log_file();
	while (!main_window->shown() || !main_window->visible())
		Fl::wait(0.1);
	draw_window();
	return true;
}

// The median real time of a benchmark in milliseconds, from the CSV report; -1 when missing.
static double median_milliseconds(const std::string &report, const std::string &name)
{
	std::istringstream lines(report);
	std::string line;
	std::string prefix = "\"" + name + "/";
	while (std::getline(lines, line)) {
		size_t end_of_name = line.find("\",");
		if (line.rfind(prefix, 0) != 0 || end_of_name == std::string::npos)
			continue;
		if (line.compare(end_of_name - 7, 7, "_median") != 0)
			continue;
		std::istringstream fields(line.substr(end_of_name + 2));
		std::string iterations, real_time;
		std::getline(fields, iterations, ',');
		std::getline(fields, real_time, ',');
		return atof(real_time.c_str());
	}
	return -1;
}

// Prints the rows of the in-process figures.
static void print_rows(const std::string &report)
{
	print_ratio_row("open a 100,000-line log (Session Logs page)", median_milliseconds(report, "log_open"),
		median_milliseconds(report, "plain_read_lines"), "plain read loop", "ms", 3);
	print_ratio_row("save it (written, flushed to disk, renamed)", median_milliseconds(report, "log_save"),
		median_milliseconds(report, "plain_write_lines"), "plain write loop", "ms", 3);
	print_ratio_row("  the same save, against a flushed loop", median_milliseconds(report, "log_save"),
		median_milliseconds(report, "plain_write_lines_fsync"), "plain write + fsync", "ms", 3);
	print_limit_row("\"Accept\" on it: typed line, damage, scroll", median_milliseconds(report, "log_accept"),
		"ms", 16);
	print_limit_row("name search per keystroke, Cleric", median_milliseconds(report, "spell_search_keystroke/0"),
		"ms", 1);
	print_limit_row("name search per keystroke, Mage", median_milliseconds(report, "spell_search_keystroke/1"),
		"ms", 1);
	print_limit_row("\"Qk Save\" of the roster, flushed to disk", median_milliseconds(report, "quick_save"), "ms", 0);
}

int main(int argc, char **argv)
{
	std::string report_path = std::string(getcwd(nullptr, 0)) + "/bench-report.csv";
	std::string out_flag = "--benchmark_out=" + report_path;
	std::vector<char *> arguments(argv, argv + argc);
	arguments.push_back(const_cast<char *>(out_flag.c_str()));
	arguments.push_back(const_cast<char *>("--benchmark_out_format=csv"));
	int count = (int)arguments.size();
	benchmark::Initialize(&count, arguments.data());
	if (!start_program()) {
		fprintf(stderr, "gorm_bench: cannot make a working directory\n");
		return 1;
	}
	register_timed("log_open", log_open);
	register_timed("plain_read_lines", plain_read_lines);
	register_timed("log_save", log_save);
	register_timed("plain_write_lines", plain_write_lines);
	register_timed("plain_write_lines_fsync", plain_write_lines_fsync);
	register_timed("log_accept", log_accept_action);
	register_timed("spell_search_keystroke", spell_search_keystroke)->Arg(0)->Arg(1);
	register_timed("quick_save", quick_save);
	benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
	console.SetOutputStream(&std::cerr);
	console.SetErrorStream(&std::cerr);
	benchmark::RunSpecifiedBenchmarks(&console);
	std::ifstream in(report_path);
	std::stringstream report;
	report << in.rdbuf();
	print_rows(report.str());
	return 0;
}
