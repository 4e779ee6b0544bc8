// Start-up of Gorm beside a bare FLTK window of its size, on the X server of
// DISPLAY: each program is started RUNS times, the two in turn, and timed from
// the fork to the MapNotify of its top-level window (Xlib, root window's
// substructure); then each runs under /usr/bin/time for its peak memory. Every
// run is closed as a window manager closes a window (WM_DELETE_WINDOW). Prints
// the table's heading and its first two rows.
//
//   startup_bench GORM BARE_WINDOW [RUNS]
#include "bench/table.h"

#include <X11/Xlib.h>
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

constexpr int DEFAULT_RUNS = 25;
constexpr int WARM_UP_RUNS = 3;
constexpr int MEMORY_RUNS = 5;
constexpr auto MAP_DEADLINE = std::chrono::seconds(20);
constexpr auto EXIT_DEADLINE = std::chrono::seconds(10);

// Starts a command in directory, its output thrown away; the child's pid.
static pid_t start_command(const std::vector<std::string> &command, const char *directory)
{
	pid_t pid = fork();
	if (pid != 0)
		return pid;
	if (chdir(directory) != 0)
		_exit(126);
	if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
		_exit(126);
	std::vector<char *> argv;
	for (const std::string &word : command)
		argv.push_back(const_cast<char *>(word.c_str()));
	argv.push_back(nullptr);
	execv(argv[0], argv.data());
	_exit(127);
}

// Waits for the next top-level window that is mapped; 0 when none is by the deadline.
static Window wait_for_map(Display *display, Clock::time_point deadline)
{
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

// Asks a window to close, as a window manager does.
static void close_window(Display *display, Window window)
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

// Starts a command, times it to the map of its window, closes it and waits for its end.
static double time_one_start(Display *display, const std::vector<std::string> &command, const char *directory)
{
	auto start = Clock::now();
	pid_t pid = start_command(command, directory);
	Window window = wait_for_map(display, start + MAP_DEADLINE);
	auto mapped = Clock::now();
	if (window)
		close_window(display, window);
	else
		kill(pid, SIGKILL);
	reap(pid);
	if (!window)
		return -1;
	return std::chrono::duration<double, std::milli>(mapped - start).count();
}

static double median(std::vector<double> values)
{
	if (values.empty())
		return -1;
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The peak resident memory of one run, in KiB, as /usr/bin/time reports it.
static double peak_memory_of_run(Display *display, const std::string &program, const char *directory)
{
	std::string report = std::string(directory) + "/time-report";
	unlink(report.c_str());
	if (time_one_start(display, {"/usr/bin/time", "-f", "%M", "-o", report, program}, directory) < 0)
		return -1;
	FILE *file = fopen(report.c_str(), "r");
	if (!file)
		return -1;
	double kib = -1;
	if (fscanf(file, "%lf", &kib) != 1)
		kib = -1;
	fclose(file);
	return kib;
}

int main(int argc, char **argv)
{
	if (argc < 3) {
		fprintf(stderr, "usage: %s GORM BARE_WINDOW [RUNS]\n", argv[0]);
		return 2;
	}
	char gorm[PATH_MAX], bare[PATH_MAX];
	if (!realpath(argv[1], gorm) || !realpath(argv[2], bare)) {
		fprintf(stderr, "startup_bench: no such program\n");
		return 2;
	}
	const std::string programs[2] = {gorm, bare};
	int runs = argc > 3 ? std::max(1, atoi(argv[3])) : DEFAULT_RUNS;
	Display *display = XOpenDisplay(nullptr);
	if (!display) {
		fprintf(stderr, "startup_bench: cannot open the display\n");
		return 1;
	}
	XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
	char pattern[] = "/tmp/gorm-bench-XXXXXX";
	const char *directory = mkdtemp(pattern);
	if (!directory)
		return 1;

	std::vector<double> times[2], memory[2];
	for (int run = 0; run < WARM_UP_RUNS + runs; run++)
		for (int p = 0; p < 2; p++) {
			double ms = time_one_start(display, {programs[p]}, directory);
			if (ms < 0) {
				fprintf(stderr, "startup_bench: %s mapped no window\n", programs[p].c_str());
				return 1;
			}
			if (run >= WARM_UP_RUNS)
				times[p].push_back(ms);
		}
	for (int run = 0; run < MEMORY_RUNS; run++)
		for (int p = 0; p < 2; p++)
			memory[p].push_back(peak_memory_of_run(display, programs[p], directory) / 1024);

	print_table_header();
	char figure[80];
	snprintf(figure, sizeof figure, "start-up to window mapped (median of %d)", runs);
	print_ratio_row(figure, median(times[0]), median(times[1]), "bare window", "ms", 1.15);
	snprintf(figure, sizeof figure, "peak memory (median of %d)", MEMORY_RUNS);
	print_ratio_row(figure, median(memory[0]), median(memory[1]), "bare window", "MiB", 1.10);
	unlink((std::string(directory) + "/time-report").c_str());
	rmdir(directory);
	XCloseDisplay(display);
	return 0;
}
