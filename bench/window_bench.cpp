// Gorm's real window, a fresh process for every run, on the X server of DISPLAY,
// driven as a person drives it (xdotool) and watched through Xlib, each row
// beside a bare FLTK window of the same size (bare_window.cpp) or a plain loop:
// - start-up to the window mapped and to the first frame drawn, in a UTF-8
//   locale and with LC_ALL=C;
// - peak memory once the first frame is drawn;
// - the program's processor time for a pop-up menu opened and closed, beside
//   the bare window's choice at the same place;
// - a log opened as a person's first pick in "Load:", from the click to the log's
//   lines drawn, at 10,000, 100,000 and 1,000,000 lines, beside a plain getline
//   loop over the same file.
// Every row is the median of RUNS runs or more. Every program is closed as a
// window manager closes a window (WM_DELETE_WINDOW). Prints the table's heading
// and these rows.
//
//   window_bench GORM BARE_WINDOW
#include "bench/log_file.h"
#include "bench/table.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

constexpr int RUNS = 11;
constexpr int START_RUNS = 15;
constexpr int WARM_UP_RUNS = 3;
constexpr int MENU_CYCLES = 5;
constexpr auto DEADLINE = std::chrono::seconds(60);
constexpr auto EXIT_DEADLINE = std::chrono::seconds(10);
// The window's layout, the bare window's alike: the "Plyr:" choice; Gorm's "Load:" choice and the log browser,
// watched left of where the "Load:" menu covers it.
constexpr int PLAYER_CHOICE_X = 61, PLAYER_CHOICE_Y = 40;
constexpr int LOG_CHOICE_X = 283, LOG_CHOICE_Y = 182, LOG_CHOICE_ENTRIES = 10;
constexpr int LOG_X = 5, LOG_Y = 31, LOG_W = 240, LOG_H = 135;
constexpr int SESSION_LOGS_TAB = 4;

static Display *display;

// A duration in milliseconds.
static double milliseconds(Clock::duration duration)
{
	return std::chrono::duration<double, std::milli>(duration).count();
}

// The scale factors Gorm is started at and its window's size at each: every row
// but the scale row runs at the first.
struct Factor {
	const char *scale;
	int w, h;
};
constexpr Factor FACTORS[] = {
	// GORM_SCALE  w    h
	{"1",          320, 219},
	{"2",          640, 438},
};

// Starts a program in directory, its output thrown away, in the locale LC_ALL
// names (or the bench's own for an empty one), at the factor GORM_SCALE names
// (which the bare window ignores); the child's pid.
static pid_t start_program(const std::string &program, const char *directory, const std::string &locale,
	const Factor &factor)
{
	pid_t pid = fork();
	if (pid != 0)
		return pid;
	if (chdir(directory) != 0)
		_exit(126);
	if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
		_exit(126);
	if (!locale.empty())
		setenv("LC_ALL", locale.c_str(), 1);
	setenv("GORM_SCALE", factor.scale, 1);
	execl(program.c_str(), program.c_str(), (char *)nullptr);
	_exit(127);
}

// Runs xdotool with arguments and waits for it: its events are sent when it returns.
static void xdotool(const std::vector<std::string> &arguments)
{
	pid_t pid = fork();
	if (pid == 0) {
		std::vector<char *> argv = {const_cast<char *>("xdotool")};
		for (const std::string &argument : arguments)
			argv.push_back(const_cast<char *>(argument.c_str()));
		argv.push_back(nullptr);
		execvp("xdotool", argv.data());
		_exit(127);
	}
	waitpid(pid, nullptr, 0);
}

// Clicks the first button at x, y of a window.
static void click_in(Window window, int x, int y)
{
	xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x), std::to_string(y), "click", "1"});
}

// Waits for the next map of a window, a top-level one or (popup) an override-redirect
// one; 0 when none comes by the deadline.
static Window wait_for_map(bool popup)
{
	auto deadline = Clock::now() + DEADLINE;
	for (;;) {
		while (XPending(display)) {
			XEvent event;
			XNextEvent(display, &event);
			if (event.type == MapNotify && (event.xmap.override_redirect != 0) == popup)
				return event.xmap.window;
		}
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
		if (left <= 0)
			return 0;
		pollfd connection = {ConnectionNumber(display), POLLIN, 0};
		poll(&connection, 1, (int)left);
	}
}

// Waits until the window the popup map announced is gone again.
static void wait_for_unmap(Window window)
{
	auto deadline = Clock::now() + DEADLINE;
	while (Clock::now() < deadline) {
		while (XPending(display)) {
			XEvent event;
			XNextEvent(display, &event);
			if ((event.type == UnmapNotify && event.xunmap.window == window)
				|| (event.type == DestroyNotify && event.xdestroywindow.window == window))
				return;
		}
		pollfd connection = {ConnectionNumber(display), POLLIN, 0};
		poll(&connection, 1, 10);
	}
}

// The pixels of a rectangle of a window; empty when it cannot be read.
static std::vector<unsigned long> pixels(Window window, int x, int y, int w, int h)
{
	std::vector<unsigned long> result;
	XImage *image = XGetImage(display, window, x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
	if (!image)
		return result;
	for (int row = 0; row < h; row++)
		for (int column = 0; column < w; column++)
			result.push_back(XGetPixel(image, column, row));
	XDestroyImage(image);
	return result;
}

// True when every pixel of an image has the colour of the first: nothing drawn yet.
static bool all_one_colour(const std::vector<unsigned long> &image)
{
	return image.empty() || std::all_of(image.begin(), image.end(), [&](unsigned long p) { return p == image[0]; });
}

// Waits until the window shows a drawn frame: more than one colour, the same twice
// running. False at the deadline.
static bool wait_for_first_frame(Window window, int w, int h)
{
	auto deadline = Clock::now() + DEADLINE;
	std::vector<unsigned long> last;
	while (Clock::now() < deadline) {
		std::vector<unsigned long> now = pixels(window, 0, 0, w, h);
		if (!all_one_colour(now) && now == last)
			return true;
		last = now;
		usleep(1000);
	}
	return false;
}

// The processor time a process has had so far, in milliseconds.
static double processor_milliseconds(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
	double nanoseconds = 0;
	in >> nanoseconds;
	return nanoseconds / 1e6;
}

// Waits until a process has had no processor time for a while.
static void wait_until_idle(pid_t pid)
{
	double before = processor_milliseconds(pid);
	auto quiet_since = Clock::now();
	while (Clock::now() - quiet_since < std::chrono::milliseconds(60)) {
		usleep(2000);
		double now = processor_milliseconds(pid);
		if (now != before)
			quiet_since = Clock::now();
		before = now;
	}
}

// The peak resident memory of a process so far, in MiB.
static double peak_memory(pid_t pid)
{
	std::ifstream in("/proc/" + std::to_string(pid) + "/status");
	std::string word;
	while (in >> word)
		if (word == "VmHWM:") {
			double kib = -1;
			in >> kib;
			return kib / 1024;
		}
	return -1;
}

// Asks a window to close, as a window manager does.
static void close_window(Window window)
{
	XEvent event;
	memset(&event, 0, sizeof event);
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
	event.xclient.data.l[1] = CurrentTime;
	XSendEvent(display, window, False, NoEventMask, &event);
	XFlush(display);
}

// Waits for a child to end, killing it once the deadline has passed.
static void reap(pid_t pid)
{
	auto deadline = Clock::now() + EXIT_DEADLINE;
	while (waitpid(pid, nullptr, WNOHANG) == 0) {
		if (Clock::now() > deadline) {
			kill(pid, SIGKILL);
			waitpid(pid, nullptr, 0);
			return;
		}
		usleep(1000);
	}
}

// How long a start took, from the fork: to the window mapped and to the first frame drawn.
struct StartTimes {
	double mapped = -1, first_frame = -1;
};

// One run of a program: started, its window mapped and drawn, then whatever with
// does, then closed and reaped. Its start's times; -1 for what never came.
static StartTimes run_program(const std::string &program, const char *directory, const std::string &locale,
	const std::function<void(pid_t, Window)> &with, const Factor &factor = FACTORS[0])
{
	StartTimes times;
	auto start = Clock::now();
	pid_t pid = start_program(program, directory, locale, factor);
	Window window = wait_for_map(false);
	if (window)
		times.mapped = milliseconds(Clock::now() - start);
	if (window && wait_for_first_frame(window, factor.w, factor.h)) {
		times.first_frame = milliseconds(Clock::now() - start);
		if (with)
			with(pid, window);
	}
	if (window)
		close_window(window);
	else
		kill(pid, SIGKILL);
	reap(pid);
	return times;
}

// The x of the middle of a tab of the main window, as the toolkit lays out the
// labels in Gorm's font at label size 8.
static int tab_center_x(int index)
{
	static const char *const labels[] = {"Actions", "Edit", "System", "Spells", "Session Logs"};
	fl_open_display();
	Fl::set_font(FL_HELVETICA, "Verdana");
	fl_font(FL_HELVETICA, 8);
	int x = Fl::box_dx(FL_THIN_UP_BOX);
	for (int i = 0;; i++) {
		int w = 0, h = 0;
		fl_measure(labels[i], w, h);
		int tab_width = w + 10;
		if (i == index)
			return x + tab_width / 2;
		x += tab_width + 2;
	}
}

// The processor time a program spends on the "Plyr:" menu opened and closed
// with Escape, once it is idle again; the median of MENU_CYCLES.
static double menu_processor_time(pid_t pid, Window window)
{
	std::vector<double> times;
	wait_until_idle(pid);
	for (int cycle = 0; cycle < MENU_CYCLES; cycle++) {
		double before = processor_milliseconds(pid);
		click_in(window, PLAYER_CHOICE_X, PLAYER_CHOICE_Y);
		Window menu = wait_for_map(true);
		xdotool({"key", "Escape"});
		wait_for_unmap(menu);
		wait_until_idle(pid);
		times.push_back(processor_milliseconds(pid) - before);
	}
	return median(times);
}

// A first pick of the first player in "Load:" on the Session Logs page: the time
// from the click to the first frame that shows the log, and to the last change of
// the log's lines once the program is idle again.
struct PickTimes {
	double first_repaint = -1, lines_drawn = -1;
};

// Times a first pick in "Load:" on a freshly started program.
static PickTimes first_pick(pid_t pid, Window window)
{
	PickTimes times;
	click_in(window, tab_center_x(SESSION_LOGS_TAB), 12);
	wait_until_idle(pid);
	std::vector<unsigned long> empty = pixels(window, LOG_X, LOG_Y, LOG_W, LOG_H);
	click_in(window, LOG_CHOICE_X, LOG_CHOICE_Y);
	Window menu = wait_for_map(true);
	XWindowAttributes place;
	if (!menu || !XGetWindowAttributes(display, menu, &place))
		return times;
	xdotool({"mousemove", std::to_string(place.x + place.width / 2),
		std::to_string(place.y + place.height / (2 * LOG_CHOICE_ENTRIES)), "mousedown", "1"});
	// The menu picks on the release; xdotool's "click" would sleep 100 ms after it.
	xdotool({"mouseup", "1"});
	auto picked = Clock::now();
	std::vector<unsigned long> last = empty;
	auto last_change = picked;
	double processor = processor_milliseconds(pid);
	auto quiet_since = Clock::now();
	while (Clock::now() - picked < DEADLINE) {
		std::vector<unsigned long> now = pixels(window, LOG_X, LOG_Y, LOG_W, LOG_H);
		if (now != last) {
			last_change = Clock::now();
			if (times.first_repaint < 0)
				times.first_repaint = milliseconds(last_change - picked);
			last = now;
		}
		double used = processor_milliseconds(pid);
		if (used != processor)
			quiet_since = Clock::now();
		processor = used;
		bool idle = Clock::now() - quiet_since > std::chrono::milliseconds(100);
		if (times.first_repaint >= 0 && idle && Clock::now() - last_change > std::chrono::milliseconds(100))
			break;
		usleep(500);
	}
	times.lines_drawn = milliseconds(last_change - picked);
	return times;
}

// A plain getline loop over a file into a list of lines, in milliseconds.
static double plain_read_lines(const std::string &path)
{
	auto start = Clock::now();
	std::ifstream in(path);
	std::vector<std::string> lines;
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return milliseconds(Clock::now() - start);
}

// The locales of the start-up rows: a person's usual UTF-8 one, whose compose
// table the X input method reads, and the plain C locale.
const struct {
	const char *lc_all, *name;
} START_LOCALES[] = {
	{"C.UTF-8", "UTF-8"},
	{"C",       "LC_ALL=C"},
};
constexpr int START_LOCALE_COUNT = 2;

// The medians of the start-up rows, in one locale: [0] Gorm, [1] the bare window.
struct StartRows {
	std::vector<double> mapped[2], first_frame[2];
};

// Starts Gorm and the bare window in turn, warm-up runs first, in one locale.
static bool time_starts(const std::string programs[2], const char *directory, const char *locale, StartRows &rows)
{
	for (int run = 0; run < WARM_UP_RUNS + START_RUNS; run++)
		for (int p = 0; p < 2; p++) {
			StartTimes times = run_program(programs[p], directory, locale, nullptr);
			if (times.first_frame < 0) {
				fprintf(stderr, "window_bench: %s drew no window\n", programs[p].c_str());
				return false;
			}
			if (run < WARM_UP_RUNS)
				continue;
			rows.mapped[p].push_back(times.mapped);
			rows.first_frame[p].push_back(times.first_frame);
		}
	return true;
}

// Starts Gorm at factor 2 and at factor 1 in turn, warm-up runs first: [f] the
// times to the first frame at FACTORS[f].
static bool time_scaled_starts(const char *gorm, const char *directory, std::vector<double> runs[2])
{
	for (int run = 0; run < WARM_UP_RUNS + START_RUNS; run++)
		for (int f = 1; f >= 0; f--) {
			StartTimes times = run_program(gorm, directory, "", nullptr, FACTORS[f]);
			if (times.first_frame < 0) {
				fprintf(stderr, "window_bench: no window drawn at factor %s\n", FACTORS[f].scale);
				return false;
			}
			if (run >= WARM_UP_RUNS)
				runs[f].push_back(times.first_frame);
		}
	return true;
}

// Prints the start-up rows of one locale.
static void print_start_rows(const char *locale_name, const StartRows &rows, bool utf8)
{
	char figure[80];
	snprintf(figure, sizeof figure, "start-up to the window mapped, %s (of %d)", locale_name, START_RUNS);
	print_ratio_row(figure, median(rows.mapped[0]), median(rows.mapped[1]), "bare window", "ms", 1.0);
	snprintf(figure, sizeof figure, "start-up to the first frame, %s (of %d)", locale_name, START_RUNS);
	print_ratio_row(figure, median(rows.first_frame[0]), median(rows.first_frame[1]), "bare window", "ms",
		utf8 ? 0.80 : 1.0);
}

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: %s GORM BARE_WINDOW\n", argv[0]);
		return 2;
	}
	char gorm[PATH_MAX], bare[PATH_MAX];
	if (!realpath(argv[1], gorm) || !realpath(argv[2], bare)) {
		fprintf(stderr, "window_bench: no such program\n");
		return 2;
	}
	display = XOpenDisplay(nullptr);
	if (!display) {
		fprintf(stderr, "window_bench: cannot open the display\n");
		return 1;
	}
	XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
	char pattern[] = "/tmp/gorm-bench-XXXXXX";
	const char *directory = mkdtemp(pattern);
	if (!directory)
		return 1;

	const std::string programs[2] = {gorm, bare};
	StartRows starts[START_LOCALE_COUNT];
	for (int l = 0; l < START_LOCALE_COUNT; l++)
		if (!time_starts(programs, directory, START_LOCALES[l].lc_all, starts[l]))
			return 1;
	std::vector<double> scaled_starts[2];
	if (!time_scaled_starts(gorm, directory, scaled_starts))
		return 1;
	std::vector<double> memory[2], menu[2];
	for (int run = 0; run < RUNS; run++)
		for (int p = 0; p < 2; p++)
			run_program(programs[p], directory, "", [&](pid_t pid, Window window) {
				memory[p].push_back(peak_memory(pid));
				menu[p].push_back(menu_processor_time(pid, window));
			});

	std::vector<PickTimes> picks[LOG_SIZE_COUNT];
	std::vector<double> reads[LOG_SIZE_COUNT];
	std::string log_path = std::string(directory) + "/Player-0.log";
	for (int size = 0; size < LOG_SIZE_COUNT; size++) {
		write_log_file(log_path, LOG_SIZES[size]);
		for (int run = 0; run < RUNS; run++) {
			run_program(gorm, directory, "", [&](pid_t pid, Window window) { picks[size].push_back(first_pick(pid, window)); });
			reads[size].push_back(plain_read_lines(log_path));
		}
	}
	unlink(log_path.c_str());

	print_table_header();
	for (int l = 0; l < START_LOCALE_COUNT; l++)
		print_start_rows(START_LOCALES[l].name, starts[l], l == 0);
	char figure[80];
	snprintf(figure, sizeof figure, "start-up to the first frame at factor 2 (of %d)", START_RUNS);
	// Four times the pixels to draw, and the glyphs rasterized at a size of their own.
	print_ratio_row(figure, median(scaled_starts[1]), median(scaled_starts[0]), "factor 1", "ms", 1.5);
	snprintf(figure, sizeof figure, "peak memory after the first frame (of %d)", RUNS);
	print_ratio_row(figure, median(memory[0]), median(memory[1]), "bare window", "MiB", 1.10);
	snprintf(figure, sizeof figure, "processor time of a menu opened and closed (of %d)", RUNS);
	print_ratio_row(figure, median(menu[0]), median(menu[1]), "bare window's menu", "ms", 1.0);
	for (int size = 0; size < LOG_SIZE_COUNT; size++) {
		std::vector<double> drawn, repaint;
		for (const PickTimes &pick : picks[size]) {
			drawn.push_back(pick.lines_drawn);
			repaint.push_back(pick.first_repaint);
		}
		std::string lines = with_thousands(LOG_SIZES[size]);
		snprintf(figure, sizeof figure, "open %s lines: first pick to lines drawn (of %d)", lines.c_str(), RUNS);
		print_ratio_row(figure, median(drawn), median(reads[size]), "plain getline loop", "ms", 3);
		snprintf(figure, sizeof figure, "  the pick to the first repaint");
		print_limit_row(figure, median(repaint), "ms", LOG_SIZES[size] <= 100000 ? 100 : 0);
	}
	rmdir(directory);
	XCloseDisplay(display);
	return 0;
}
