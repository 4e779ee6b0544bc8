// Gorm's real window at scale factor 2 beside factor 1, a fresh process for every
// run, on the X server of DISPLAY (as large as the window at factor 2): start-up
// to the first frame drawn, the two factors' runs taken in turn. Prints its rows
// of the table (without the heading, which window_bench prints above them).
//
//   scale_bench GORM
#include "bench/table.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

constexpr int START_RUNS = 15;
constexpr int WARM_UP_RUNS = 3;
constexpr auto DEADLINE = std::chrono::seconds(60);
constexpr auto EXIT_DEADLINE = std::chrono::seconds(10);

// The factors measured and the window's size at each.
struct Factor {
	const char *scale;
	int w, h;
};
constexpr Factor FACTORS[] = {
	// --scale  w    h
	{"2",       640, 438},
	{"1",       320, 219},
};

static Display *display;

// Starts Gorm at a factor in directory, its output thrown away; the child's pid.
static pid_t start_gorm(const char *gorm, const char *directory, const char *scale)
{
	pid_t pid = fork();
	if (pid != 0)
		return pid;
	if (chdir(directory) != 0)
		_exit(126);
	if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
		_exit(126);
	execl(gorm, gorm, "--scale", scale, (char *)nullptr);
	_exit(127);
}

// Waits for the next map of a top-level window; 0 when none comes by the deadline.
static Window wait_for_map()
{
	auto deadline = Clock::now() + DEADLINE;
	for (;;) {
		while (XPending(display)) {
			XEvent event;
			XNextEvent(display, &event);
			if (event.type == MapNotify && !event.xmap.override_redirect)
				return event.xmap.window;
		}
		auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
		if (left <= 0)
			return 0;
		pollfd connection = {ConnectionNumber(display), POLLIN, 0};
		poll(&connection, 1, (int)left);
	}
}

// Waits until the window shows a drawn frame: more than one colour, the same twice running.
static bool wait_for_first_frame(Window window, int w, int h)
{
	auto deadline = Clock::now() + DEADLINE;
	std::vector<unsigned long> last;
	while (Clock::now() < deadline) {
		std::vector<unsigned long> now;
		if (XImage *image = XGetImage(display, window, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap)) {
			for (int row = 0; row < h; row++)
				for (int column = 0; column < w; column++)
					now.push_back(XGetPixel(image, column, row));
			XDestroyImage(image);
		}
		bool drawn = !now.empty() && std::any_of(now.begin(), now.end(), [&](unsigned long p) { return p != now[0]; });
		if (drawn && now == last)
			return true;
		last = now;
		usleep(1000);
	}
	return false;
}

// Closes a window as a window manager does and reaps its program.
static void close_and_reap(Window window, pid_t pid)
{
	XEvent event;
	memset(&event, 0, sizeof event);
	event.xclient.type = ClientMessage;
	event.xclient.window = window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
	XSendEvent(display, window, False, NoEventMask, &event);
	XFlush(display);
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

// One start-up at a factor: the milliseconds to the first frame; -1 when it never came.
static double start_up(const char *gorm, const char *directory, const Factor &factor)
{
	auto start = Clock::now();
	pid_t pid = start_gorm(gorm, directory, factor.scale);
	Window window = wait_for_map();
	bool drawn = window && wait_for_first_frame(window, factor.w, factor.h);
	double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
	if (window) {
		close_and_reap(window, pid);
	} else {
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}
	return drawn ? ms : -1;
}

int main(int argc, char **argv)
{
	char gorm[PATH_MAX];
	if (argc < 2 || !realpath(argv[1], gorm)) {
		fprintf(stderr, "usage: %s GORM\n", argv[0]);
		return 2;
	}
	display = XOpenDisplay(nullptr);
	if (!display) {
		fprintf(stderr, "scale_bench: cannot open the display\n");
		return 1;
	}
	XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
	char pattern[] = "/tmp/gorm-scale-bench-XXXXXX";
	const char *directory = mkdtemp(pattern);
	if (!directory)
		return 1;
	std::vector<double> runs[2];
	for (int run = 0; run < WARM_UP_RUNS + START_RUNS; run++)
		for (int f = 0; f < 2; f++) {
			double ms = start_up(gorm, directory, FACTORS[f]);
			if (ms < 0) {
				fprintf(stderr, "scale_bench: no window drawn at factor %s\n", FACTORS[f].scale);
				return 1;
			}
			if (run >= WARM_UP_RUNS)
				runs[f].push_back(ms);
		}
	rmdir(directory);
	char figure[80];
	snprintf(figure, sizeof figure, "start-up at factor 2 (median of %d)", START_RUNS);
	// Four times the pixels to draw, and the glyphs rasterized at a size of their own.
	print_ratio_row(figure, median(runs[0]), median(runs[1]), "factor 1", "ms", 1.5);
	return 0;
}
