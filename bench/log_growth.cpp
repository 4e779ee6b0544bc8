// The growth table, in-process on the program's real widgets: each action as a
// person gives it (the mouse handed to the window at the layout's places, a pick
// in "Action:" or "Load:" through the choice's callback), timed until the window
// is drawn and the X server done. Every repetition starts from the log as its
// file holds it, at its end with nothing picked: an action that changes the log
// has the log read anew after it, untimed, so every figure is at the length it
// names. A line "far up" is one of the log's first lines, reached as a person
// reaches it to correct it after typing: a typed line accepted, then the log's
// scrollbar dragged to the top.
#include "bench/log_growth.h"

#include "bench/log_file.h"
#include "bench/table.h"

#include "app/app.h"
#include "log/session_log.h"
#include "log/session_log_page.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

constexpr int REPETITIONS = 11;
constexpr int PLAYER = 0, OTHER_PLAYER = 1;
constexpr int ACCEPT = 0, UPDATE_LINE = 1, NEW_DAY = 2, NEW_SESSION = 3;
// A pick far up lands among this many first lines of the log.
constexpr int FAR_UP_LINES = 10;
constexpr double FRAME_MS = 16, GROWTH_AIM = 1.5;
const char *const TYPED_LINE = "The party fords the river; goblins shoot from the far bank";
const char *const CORRECTED_LINE = "The ogre's club breaks on the doorframe";

// The first lines of the log being timed, which a pick far up must land on.
static std::vector<std::string> first_lines;

// Draws whatever the last event damaged and waits until the X server has done it.
static void draw_window()
{
	Fl::flush();
	XSync(fl_display, False);
}

// The log's file of a player.
static std::string log_file_of(int player)
{
	return "Player-" + std::to_string(player) + ".log";
}

// A left-button event at x, y of the window, handed to the toolkit as a person's.
static void send_mouse(int event, int x, int y)
{
	Fl::e_x = x;
	Fl::e_y = y;
	Fl::e_x_root = main_window->x() + x;
	Fl::e_y_root = main_window->y() + y;
	Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
	Fl::e_state = event == FL_RELEASE ? 0 : FL_BUTTON1;
	Fl::e_clicks = 0;
	Fl::e_is_click = 0;
	Fl::handle(event, main_window);
}

// The log's view on the page.
static Fl_Widget *log_view()
{
	return log_browser;
}

// Drags the thumb of the log's scrollbar from one end of its track beyond the
// other: from the end to the top, or back.
static void drag_scrollbar(bool to_top)
{
	Fl_Widget *view = log_view();
	int bar = Fl::scrollbar_size(), frame = Fl::box_dx(view->box());
	int x = view->x() + view->w() - frame - bar / 2;
	int track_top = view->y() + frame + bar, track_bottom = view->y() + view->h() - frame - bar;
	int from = to_top ? track_bottom - 3 : track_top + 3, to = to_top ? view->y() : view->y() + view->h();
	send_mouse(FL_PUSH, x, from);
	send_mouse(FL_DRAG, x, to);
	send_mouse(FL_RELEASE, x, to);
	draw_window();
}

// Clicks the third line the view shows.
static void click_third_line()
{
	Fl_Widget *view = log_view();
	int x = view->x() + view->w() / 3, y = view->y() + Fl::box_dy(view->box()) + 25;
	send_mouse(FL_PUSH, x, y);
	send_mouse(FL_RELEASE, x, y);
	draw_window();
}

// Picks the log of a player in "Load:".
static void load_log(int player)
{
	log_choice->value(player);
	log_choice->do_callback();
	draw_window();
}

// Runs an action picked in "Action:".
static void run_action(int action)
{
	action_choice->value(action);
	action_choice->do_callback();
	draw_window();
}

// The logs as their files hold them, the player's open at its end.
static void read_logs_anew()
{
	reset_session_logs();
	log_line_input->value("");
	damage_counter->value(0);
	load_log(PLAYER);
}

// A typed line accepted, then the view scrolled to the top, the input empty.
static bool scroll_up_after_typing()
{
	log_line_input->value(TYPED_LINE);
	run_action(ACCEPT);
	log_line_input->value("");
	drag_scrollbar(true);
	return true;
}

// Scrolls to the top after a typed line and clicks a line there: true when the
// input then holds one of the log's first lines, as the pick copies it.
static bool pick_far_up()
{
	scroll_up_after_typing();
	click_third_line();
	std::string picked = log_line_input->value();
	return std::find(first_lines.begin(), first_lines.end(), picked) != first_lines.end();
}

// Gives both players' logs an unsaved line, the player's open again; once.
static bool make_both_unsaved()
{
	if (log_has_unsaved_lines(OTHER_PLAYER))
		return true;
	for (int next_log : {OTHER_PLAYER, PLAYER}) {
		log_line_input->value(TYPED_LINE);
		run_action(ACCEPT);
		load_log(next_log);
	}
	return log_has_unsaved_lines(PLAYER) && log_has_unsaved_lines(OTHER_PLAYER);
}

// One action of the table: made ready (untimed, false when it could not be),
// timed until drawn, then put back (untimed) to the log at its end.
struct GrowthAction {
	const char *name;
	bool (*prepare)();
	void (*act)();
	void (*put_back)();
};

static bool nothing_to_prepare()
{
	return true;
}

static void nothing_to_put_back()
{
}

static const GrowthAction GROWTH_ACTIONS[] = {
	// name                                  prepare                  act / put back
	{"click on a line far up",               scroll_up_after_typing,
		click_third_line, read_logs_anew},
	{"\"Accept\" after a pick far up",       pick_far_up,
		[] { run_action(ACCEPT); }, read_logs_anew},
	{"damage after a pick far up",           [] { bool far_up = pick_far_up(); log_line_input->value("");
			damage_counter->value(3); return far_up; },
		[] { run_action(ACCEPT); }, read_logs_anew},
	{"\"Update Line\" on a line far up",     [] { bool far_up = pick_far_up(); log_line_input->value(CORRECTED_LINE);
			return far_up; },
		[] { run_action(UPDATE_LINE); }, read_logs_anew},
	{"\"New Day\" after a pick far up",      pick_far_up,
		[] { run_action(NEW_DAY); }, read_logs_anew},
	{"\"New Session\" after a pick far up",  pick_far_up,
		[] { run_action(NEW_SESSION); }, read_logs_anew},
	{"scroll from the end to the top",       nothing_to_prepare,
		[] { drag_scrollbar(true); }, [] { drag_scrollbar(false); }},
	{"switch to another player and back",    nothing_to_prepare,
		[] { load_log(OTHER_PLAYER); load_log(PLAYER); }, nothing_to_put_back},
	{"  the same, both with unsaved lines",  make_both_unsaved,
		[] { load_log(OTHER_PLAYER); load_log(PLAYER); }, nothing_to_put_back},
};
constexpr int GROWTH_ACTION_COUNT = sizeof GROWTH_ACTIONS / sizeof GROWTH_ACTIONS[0];

// The median time of an action over its repetitions, in milliseconds; -1 when it could not be made ready.
static double time_action(const GrowthAction &action)
{
	std::vector<double> times;
	for (int repetition = 0; repetition < REPETITIONS; repetition++) {
		if (!action.prepare()) {
			fprintf(stderr, "gorm_bench: \"%s\" could not be made ready\n", action.name);
			action.put_back();
			return -1;
		}
		auto start = std::chrono::steady_clock::now();
		action.act();
		times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
		action.put_back();
	}
	return median(times);
}

// A figure of /proc/self/status in MiB: "VmHWM:" or "VmRSS:".
static double process_memory(const char *field)
{
	std::ifstream in("/proc/self/status");
	std::string word;
	while (in >> word)
		if (word == field) {
			double kib = -1;
			in >> kib;
			return kib / 1024;
		}
	return -1;
}

// Starts the process's peak memory again from what it holds now.
static void restart_peak_memory()
{
	malloc_trim(0);
	std::ofstream("/proc/self/clear_refs") << "5";
}

// The size of a file in MiB.
static double file_mib(const std::string &path)
{
	struct stat status;
	return stat(path.c_str(), &status) == 0 ? (double)status.st_size / (1 << 20) : -1;
}

// Writes both players' logs of a length and keeps the first lines of the player's.
static void write_logs(int lines)
{
	for (int player : {PLAYER, OTHER_PLAYER})
		write_log_file(log_file_of(player), lines);
	first_lines.clear();
	std::ifstream in(log_file_of(PLAYER));
	for (std::string line; (int)first_lines.size() < FAR_UP_LINES && std::getline(in, line);)
		first_lines.push_back(line);
}

// Column widths: action, the four lengths, growth, aim, verdict.
static const char *const GROWTH_FORMAT = "%-40s %9s %9s %9s %9s  %7s  %-22s %s\n";

// One figure in milliseconds, or "not run".
static std::string figure_text(double ms)
{
	char text[32];
	if (ms < 0)
		return "not run";
	snprintf(text, sizeof text, ms < 10 ? "%.3f" : ms < 100 ? "%.2f" : "%.1f", ms);
	return text;
}

// Prints one action's row: its figure at every length, the growth from the
// first length to the last, and whether it keeps to the aim.
static void print_growth_row(const char *name, const double (&ms)[GROWTH_SIZE_COUNT])
{
	bool measured = std::all_of(ms, ms + GROWTH_SIZE_COUNT, [](double m) { return m >= 0; });
	bool in_frame = std::all_of(ms, ms + GROWTH_SIZE_COUNT, [](double m) { return m < FRAME_MS; });
	double growth = measured && ms[0] > 0 ? ms[GROWTH_SIZE_COUNT - 1] / ms[0] : -1;
	char growth_text[16] = "";
	if (growth >= 0)
		snprintf(growth_text, sizeof growth_text, "%.2f", growth);
	printf(GROWTH_FORMAT, name, figure_text(ms[0]).c_str(), figure_text(ms[1]).c_str(), figure_text(ms[2]).c_str(),
		figure_text(ms[3]).c_str(), growth_text, "5M <= 1.5 x 10k, < 16", !measured ? ""
		: growth <= GROWTH_AIM && in_frame ? "met" : "MISS");
}

void time_and_print_log_growth()
{
	static_assert(GROWTH_SIZE_COUNT == 4, "the table has four columns of lengths");
	double ms[GROWTH_ACTION_COUNT][GROWTH_SIZE_COUNT];
	double peak = -1, held = -1, file = -1;
	int last = GROWTH_SIZE_COUNT - 1;
	for (int size = 0; size < GROWTH_SIZE_COUNT; size++) {
		write_logs(GROWTH_SIZES[size]);
		read_logs_anew();
		for (int a = 0; a < GROWTH_ACTION_COUNT; a++) {
			if (size == last && a == GROWTH_ACTION_COUNT - 1) {
				read_logs_anew();
				restart_peak_memory();
				held = process_memory("VmRSS:");
			}
			ms[a][size] = time_action(GROWTH_ACTIONS[a]);
		}
		if (size == last) {
			peak = process_memory("VmHWM:");
			file = file_mib(log_file_of(PLAYER));
		}
		reset_session_logs();
	}
	for (int player : {PLAYER, OTHER_PLAYER})
		unlink(log_file_of(player).c_str());

	printf("\nThe log actions at every length, in ms until drawn (median of %d, the log read anew after each):\n\n",
		REPETITIONS);
	printf(GROWTH_FORMAT, "action", "10,000", "100,000", "1,000,000", "5,000,000", "growth", "aim", "");
	for (int a = 0; a < GROWTH_ACTION_COUNT; a++)
		print_growth_row(GROWTH_ACTIONS[a].name, ms[a]);
	printf("\n");
	print_ratio_row("peak memory, 5M lines, both players' logs unsaved", peak, file, "one log's file", "MiB",
		GROWTH_AIM);
	print_limit_row("  the process held before the switches", held, "MiB", 0);
}
