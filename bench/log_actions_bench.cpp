// The growth table of the log actions: each action of the "Session Logs" page
// timed in-process on the real widgets under the X server of DISPLAY, on logs of
// 10,000, 100,000, 1,000,000 and 5,000,000 lines, each figure the median of 11
// runs ending with the window drawn and the X server done, as a person would see
// it. The lines are of the length a long campaign's log holds (59 bytes with the
// newline). An action that adds lines is taken back by opening the log again
// from a file of the named size before its next run, so that every run meets
// the size its row names.
//
//   log_actions_bench [directory]          the table, in milliseconds
//   log_actions_bench --memory LINES       the peak memory of two players' unsaved logs
//
// The logs are written into the directory on the first run and kept for the
// next (about 360 MB for the four sizes). Built with the benchmark suite:
// cmake --build build-bench --target log_actions_bench.
#include "app/app.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

constexpr int RUNS = 11;
const int SIZES[] = {10000, 100000, 1000000, 5000000};
constexpr int SIZE_COUNT = sizeof SIZES / sizeof SIZES[0];
enum Action { ACCEPT = 0, UPDATE_LINE = 1, NEW_DAY = 2, NEW_SESSION = 3 };

// Draws whatever the last step damaged and waits until the X server has done it.
static void draw_window()
{
	Fl::flush();
	XSync(fl_display, False);
}

static void open_log(int k)
{
	log_choice->value(k);
	log_choice->do_callback();
	draw_window();
}

static void pick_action(Action action)
{
	action_choice->value(action);
	action_choice->do_callback();
	draw_window();
}

// A press and release of the left button at a point of the log's view, as the window gets them.
static void click_view(int x, int y)
{
	Fl::e_x = Fl::e_x_root = x;
	Fl::e_y = Fl::e_y_root = y;
	Fl::e_keysym = FL_Button + 1;
	Fl::e_state = FL_BUTTON1;
	Fl::e_clicks = 0;
	Fl::e_is_click = 1;
	log_browser->handle(FL_PUSH);
	Fl::e_state = 0;
	log_browser->handle(FL_RELEASE);
	draw_window();
}

// Scrolls the log to its first line, drawn.
static void scroll_to_top()
{
	log_browser->position(0);
	draw_window();
}

// Scrolls the log to its middle line, drawn.
static void scroll_to_middle()
{
	log_browser->middleline(log_browser->size() / 2);
	draw_window();
}

// A click on the second line of the view, the log scrolled to its top.
static void pick_far_up()
{
	click_view(log_browser->x() + 40, log_browser->y() + 4 + 12);
}

// Writes a log file of lines lines unless it is there already.
static void make_log(const std::string &name, int lines)
{
	struct stat file;
	if (stat(name.c_str(), &file) == 0)
		return;
	std::ofstream out(name, std::ios::binary);
	char line[80];
	for (int i = 0; i < lines; i++) {
		snprintf(line, sizeof line, "Round %07d: the party fords the river, goblins shoot.\n", i);
		out << line;
	}
}

static std::string log_name(int lines)
{
	return "Size-" + std::to_string(lines) + ".log";
}

// Puts the file of a size in place as player 1's log, and a small one for player 2.
static void use_size(int lines)
{
	unlink("Player-1.log");
	if (link(log_name(lines).c_str(), "Player-1.log") != 0)
		perror("link");
	std::ofstream("Player-2.log", std::ios::binary) << "a short log\n";
}

// Opens player 1's log afresh from its file: the page shows another player, every line added is dropped.
static void reopen_fresh(int lines)
{
	reset_session_logs();
	use_size(lines);
	open_log(1);
}

static double milliseconds_of(const std::function<void()> &action)
{
	auto start = std::chrono::steady_clock::now();
	action();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

static double median(std::vector<double> times)
{
	std::sort(times.begin(), times.end());
	return times[times.size() / 2];
}

struct Row {
	const char *what;
	std::function<void(int)> prepare;   // untimed, before each run
	std::function<void()> action;       // timed
};

static void type_line()
{
	log_line_input->value("The goblins flee across the ford.");
}

static const Row rows[] = {
	{"click on a line far up", [](int n) { reopen_fresh(n); scroll_to_top(); }, pick_far_up},
	{"\"Accept\" after it", [](int n) { reopen_fresh(n); scroll_to_top(); pick_far_up(); log_line_input->value(""); type_line(); },
		[] { pick_action(ACCEPT); }},
	{"\"Update Line\" far up", [](int n) { reopen_fresh(n); scroll_to_top(); pick_far_up(); type_line(); },
		[] { pick_action(UPDATE_LINE); }},
	{"\"New Day\" after a pick far up", [](int n) { reopen_fresh(n); scroll_to_top(); pick_far_up(); log_line_input->value(""); },
		[] { pick_action(NEW_DAY); }},
	{"\"New Session\" after a pick far up", [](int n) { reopen_fresh(n); scroll_to_top(); pick_far_up(); log_line_input->value(""); },
		[] { pick_action(NEW_SESSION); }},
	{"damage after a pick far up", [](int n) { reopen_fresh(n); scroll_to_top(); pick_far_up(); log_line_input->value(""); damage_counter->value(3); },
		[] { pick_action(ACCEPT); }},
	{"click on the middle line", [](int n) { reopen_fresh(n); scroll_to_middle(); }, pick_far_up},
	{"\"Update Line\" in the middle", [](int n) { reopen_fresh(n); scroll_to_middle(); pick_far_up(); type_line(); },
		[] { pick_action(UPDATE_LINE); }},
	{"scroll from the end to the top", [](int n) { reopen_fresh(n); }, scroll_to_top},
	{"switch away and back, unsaved lines", [](int n) { reopen_fresh(n); type_line(); pick_action(ACCEPT);
		open_log(2); type_line(); pick_action(ACCEPT); open_log(1); },
		[] { open_log(2); open_log(1); }},
	{"switch away and back, all saved", [](int n) { reopen_fresh(n); open_log(2); open_log(1); },
		[] { open_log(2); open_log(1); }},
};

static void print_table()
{
	printf("| action |");
	for (int n : SIZES)
		printf(" %d lines |", n);
	printf("\n|---|");
	for (int k = 0; k < SIZE_COUNT; k++)
		printf("---|");
	printf("\n");
	fflush(stdout);
	for (const Row &row : rows) {
		printf("| %s |", row.what);
		for (int n : SIZES) {
			std::vector<double> times;
			for (int run = 0; run < RUNS; run++) {
				row.prepare(n);
				times.push_back(milliseconds_of(row.action));
			}
			printf(" %.3f |", median(times));
			fflush(stdout);
		}
		printf("\n");
	}
}

// Peak memory of the program with player 1's log of lines lines and player 2's
// log both holding unsaved lines, switched between three times.
static void print_memory(int lines)
{
	use_size(lines);
	open_log(1);
	type_line();
	pick_action(ACCEPT);
	open_log(2);
	type_line();
	pick_action(ACCEPT);
	for (int k = 0; k < 3; k++) {
		open_log(1);
		open_log(2);
	}
	open_log(1);
	struct stat file;
	stat(log_name(lines).c_str(), &file);
	struct rusage usage;
	getrusage(RUSAGE_SELF, &usage);
	printf("%d lines, file %.1f MB: peak resident %.1f MB, %.2f times the file\n", lines, file.st_size / 1e6,
		usage.ru_maxrss / 1e3, usage.ru_maxrss * 1e3 / (double)file.st_size);
}

int main(int argc, char **argv)
{
	bool memory = argc > 2 && strcmp(argv[1], "--memory") == 0;
	const char *directory = memory ? "." : argc > 1 ? argv[1] : ".";
	if (chdir(directory) != 0)
		return 1;
	for (int n : SIZES)
		if (!memory || n == atoi(argv[2]))
			make_log(log_name(n), n);
	static char name[] = "gorm";
	static char *arguments[] = {name, nullptr};
	open_main_window(1, arguments);
	main_window->wait_for_expose();
	Fl::check();
	main_tabs->value(session_logs_page);
	draw_window();
	if (memory)
		print_memory(atoi(argv[2]));
	else
		print_table();
	return 0;
}
