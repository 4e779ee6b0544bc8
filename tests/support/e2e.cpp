// Support for the end-to-end tests: a private X server, the program under it,
// and a person's input through xdotool.
#include "support/e2e.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef GORM_BINARY
// execv does not search PATH, so this fallback name is looked up in the directory the run has
// changed into.
#define GORM_BINARY "gorm"
#endif

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. Both are asked,
// because the result sets the length of every hang guard.
const bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif
#else
const bool SANITIZED = false;
#endif

// How many times longer than on an idle machine of four cores or more anything
// may take here: the sanitizers slow every run, and on fewer cores the tests that
// run side by side share them.
static double slowdown()
{
	cpu_set_t cpus;
	// Counts the processors this process may run on, which a container or taskset can make fewer
	// than the machine has. If the call fails, one core is assumed, which gives the longest
	// deadlines.
	int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
	// A sanitized run on 2 cores gets 4 * (4.0 / 2) = 8, so a guard of 30 s becomes 240 s. From
	// four cores up, the second factor stays 1.
	double scale = (SANITIZED ? 4 : 1) * (cores < 4 ? 4.0 / cores : 1);
	const char *extra = getenv("GORM_TEST_TIME_SCALE");
	// atof gives 0 for text that is not a number, so such a value leaves the scale as it is.
	if (extra && atof(extra) > 0)
		scale *= atof(extra);
	return scale;
}

std::chrono::milliseconds hang_guard(std::chrono::milliseconds idle)
{
	// Worked out at the first call and kept, so a later change of GORM_TEST_TIME_SCALE in this
	// process has no effect.
	static const double scale = slowdown();
	return std::chrono::milliseconds((long long)(idle.count() * scale));
}

bool wait_until(const std::function<bool()> &condition, std::chrono::milliseconds deadline)
{
	auto end = std::chrono::steady_clock::now() + deadline;
	while (!condition()) {
		// The condition is asked once more after the deadline, so that a change during the last
		// sleep still counts as success.
		if (std::chrono::steady_clock::now() > end)
			return condition();
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
	}
	return true;
}

VirtualDisplay start_virtual_display(const std::string &screen)
{
	VirtualDisplay display;
	int fds[2];
	if (pipe(fds) != 0)
		return display;
	pid_t pid = fork();
	if (pid == 0) {
		close(fds[0]);
		int null = open("/dev/null", O_RDWR);
		dup2(null, 1);
		dup2(null, 2);
		std::string fd = std::to_string(fds[1]);
		// With -displayfd the server picks a free display number itself and writes it, with a
		// newline, once it accepts connections. -noreset keeps it from resetting when its last
		// client leaves, as each short xdotool run may be.
		execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
			"-nolisten", "tcp", "-noreset", (char *)nullptr);
		// _exit skips the exit handlers and stdio buffers that the child has copied from the test
		// process.
		_exit(127);
	}
	// The parent must give up its write end: otherwise the read below would never see the end of
	// the pipe if the server dies before it writes a number.
	close(fds[1]);
	std::string number;
	char c;
	while (read(fds[0], &c, 1) == 1 && c != '\n')
		number += c;
	close(fds[0]);
	// Set even when no number came, so that stop_virtual_display still reaps the child. The empty
	// name is what tells of the failure.
	display.pid = pid;
	if (!number.empty())
		display.name = ":" + number;
	return display;
}

void stop_virtual_display(VirtualDisplay &display)
{
	if (display.pid <= 0)
		return;
	kill(display.pid, SIGTERM);
	// Reaps the server, so that it is gone, and no zombie is left, when this returns.
	waitpid(display.pid, nullptr, 0);
	display.pid = -1;
}

static void xdotool(const ProgramRun &run, const std::vector<std::string> &arguments);

ProgramRun start_program(const VirtualDisplay &display, const std::string &directory,
	const std::vector<std::string> &arguments, const std::string &binary)
{
	ProgramRun run;
	run.display = display.name;
	run.directory = directory;
	// The window opens around the pointer: with the pointer in the screen's
	// corner, it opens in the same place each time, with room below for every
	// menu, wherever the last run left the pointer.
	xdotool(run, {"mousemove", "0", "0"});
	static int serial = 0;
	// The process id keeps test processes running side by side apart, the serial number the runs
	// within one process.
	std::string stem = "/tmp/gorm-e2e-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
	run.stdout_path = stem + ".out";
	run.stderr_path = stem + ".err";
	std::string program = binary.empty() ? GORM_BINARY : binary;
	pid_t pid = fork();
	if (pid == 0) {
		// The child's failures show up as exit statuses in wait_for_exit: 126 when the directory
		// cannot be entered, 127 when the program cannot be started.
		if (chdir(directory.c_str()) != 0)
			_exit(126);
		int out = open(run.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		int err = open(run.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(out, 1);
		dup2(err, 2);
		setenv("DISPLAY", display.name.c_str(), 1);
		// The pointers borrow from program and arguments, which stay alive until execv replaces
		// the process. The list must end in a null pointer.
		std::vector<char *> argv;
		argv.push_back(const_cast<char *>(program.c_str()));
		for (const std::string &argument : arguments)
			argv.push_back(const_cast<char *>(argument.c_str()));
		argv.push_back(nullptr);
		execv(program.c_str(), argv.data());
		_exit(127);
	}
	run.pid = pid;
	return run;
}

// Opens the run's display for a look at its windows.
static Display *open_display(const std::string &name)
{
	return XOpenDisplay(name.c_str());
}

// Finds a mapped top-level window whose title begins with "Gorm".
static Window find_program_window(Display *display)
{
	Window root = DefaultRootWindow(display), parent, *children = nullptr;
	unsigned int count = 0;
	Window found = 0;
	// Only direct children of the root are looked at, so the title must be on a window that no
	// window manager has put inside a frame.
	if (!XQueryTree(display, root, &root, &parent, &children, &count))
		return 0;
	for (unsigned int i = 0; i < count && !found; i++) {
		XWindowAttributes attributes;
		if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
			continue;
		char *title = nullptr;
		if (XFetchName(display, children[i], &title) && title) {
			if (strncmp(title, "Gorm", 4) == 0)
				found = children[i];
			XFree(title);
		}
	}
	if (children)
		XFree(children);
	return found;
}

bool wait_for_window(ProgramRun &run)
{
	Display *display = nullptr;
	bool ok = wait_until([&] {
		// Opened at the first poll that succeeds and then reused for the later ones. run.window
		// keeps the last result, which the clicks, screenshots and title reads rely on.
		if (!display)
			display = open_display(run.display);
		if (!display)
			return false;
		run.window = find_program_window(display);
		return run.window != 0;
	}, hang_guard(std::chrono::seconds(60)));
	if (display)
		XCloseDisplay(display);
	return ok;
}

bool is_running(const ProgramRun &run)
{
	if (run.pid <= 0)
		return false;
	// WNOHANG makes waitpid return 0 while the child lives. Once it has ended, this call reaps it
	// and its status is gone for later waits.
	return waitpid(run.pid, nullptr, WNOHANG) == 0;
}

bool waits_for_events(const ProgramRun &run)
{
	// The system call the program's one thread is blocked in: its number first.
	static const long waiting_calls[] = {SYS_select, SYS_poll, SYS_pselect6, SYS_ppoll};
	FILE *file = fopen(("/proc/" + std::to_string(run.pid) + "/syscall").c_str(), "r");
	if (!file)
		return false;
	long call = -1;
	// The kernel writes the word "running" instead of a number while the thread is not blocked, so
	// the scan fails and the answer is false.
	bool blocked = fscanf(file, "%ld", &call) == 1;
	fclose(file);
	return blocked && std::find(std::begin(waiting_calls), std::end(waiting_calls), call) != std::end(waiting_calls);
}

int wait_for_exit(ProgramRun &run)
{
	int status = 0;
	bool exited = wait_until([&] {
		pid_t done = waitpid(run.pid, &status, WNOHANG);
		return done == run.pid;
	});
	if (!exited)
		return -1;
	// Already reaped, so kill_program must not signal this id again. After a hang the id is kept,
	// and kill_program can still end the program.
	run.pid = -1;
	if (!WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

void kill_program(ProgramRun &run)
{
	if (run.pid <= 0)
		return;
	kill(run.pid, SIGKILL);
	waitpid(run.pid, nullptr, 0);
	run.pid = -1;
}

void close_window(const ProgramRun &run)
{
	Display *display = open_display(run.display);
	if (!display)
		return;
	XEvent event;
	memset(&event, 0, sizeof event);
	event.xclient.type = ClientMessage;
	event.xclient.window = run.window;
	event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
	event.xclient.format = 32;
	event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
	event.xclient.data.l[1] = CurrentTime;
	// With an empty event mask the server sends the event to the client that created the window,
	// which needs no window manager on the display.
	XSendEvent(display, run.window, False, NoEventMask, &event);
	XFlush(display);
	XCloseDisplay(display);
}

// Runs xdotool on the run's display with the given arguments.
static void xdotool(const ProgramRun &run, const std::vector<std::string> &arguments)
{
	pid_t pid = fork();
	if (pid == 0) {
		setenv("DISPLAY", run.display.c_str(), 1);
		std::vector<char *> argv;
		argv.push_back(const_cast<char *>("xdotool"));
		for (const std::string &argument : arguments)
			argv.push_back(const_cast<char *>(argument.c_str()));
		argv.push_back(nullptr);
		execvp("xdotool", argv.data());
		_exit(127);
	}
	// Waits for xdotool to finish, so successive calls send their input in order. The program may
	// still be handling that input when this returns.
	waitpid(pid, nullptr, 0);
}

void click(const ProgramRun &run, int x, int y, int button)
{
	// Move and click go in one xdotool run, carried out in the order given.
	xdotool(run, {"mousemove", "--window", std::to_string(run.window), std::to_string(x), std::to_string(y),
		"click", std::to_string(button)});
}

void move_pointer(const ProgramRun &run, int x, int y)
{
	xdotool(run, {"mousemove", "--window", std::to_string(run.window), std::to_string(x), std::to_string(y)});
}

void key(const ProgramRun &run, const std::string &name)
{
	xdotool(run, {"key", "--clearmodifiers", name});
}

void type_text(const ProgramRun &run, const std::string &text)
{
	// The "--" ends the options, so text that begins with a dash is typed and not parsed.
	xdotool(run, {"type", "--delay", "5", "--", text});
}

// The screen rectangle of a window.
struct Rectangle {
	int x, y, w, h;
};

// Finds the pop-up menu the program has mapped over its window.
static bool find_menu_window(Display *display, Window program, Rectangle &menu)
{
	Window root = DefaultRootWindow(display), parent, *children = nullptr;
	unsigned int count = 0;
	bool found = false;
	if (!XQueryTree(display, root, &root, &parent, &children, &count))
		return false;
	for (unsigned int i = 0; i < count; i++) {
		XWindowAttributes attributes;
		if (children[i] == program || !XGetWindowAttributes(display, children[i], &attributes))
			continue;
		// Menus and tooltips set override_redirect to bypass the window manager, which tells them
		// from ordinary windows.
		if (attributes.map_state != IsViewable || !attributes.override_redirect)
			continue;
		// The loop does not stop at a match: XQueryTree lists windows from bottom to top, so the
		// topmost pop-up wins, such as an open submenu.
		menu = {attributes.x, attributes.y, attributes.width, attributes.height};
		found = true;
	}
	if (children)
		XFree(children);
	return found;
}

bool wait_for_menu(const ProgramRun &run, bool open)
{
	Display *display = open_display(run.display);
	if (!display)
		return false;
	Rectangle menu{0, 0, 0, 0};
	// One connection serves all the polls; the rectangle is filled in but not used here.
	bool reached = wait_until([&] { return find_menu_window(display, run.window, menu) == open; });
	XCloseDisplay(display);
	return reached;
}

void pick_choice_item(const ProgramRun &run, int x, int y, int w, int h, int index, int item_count)
{
	click(run, x + w / 2, y + h / 2);
	Display *display = open_display(run.display);
	if (!display)
		return;
	Rectangle menu{0, 0, 0, 0};
	bool open = wait_until([&] { return find_menu_window(display, run.window, menu); });
	XCloseDisplay(display);
	if (!open)
		return;
	// The middle of the item, in screen coordinates, taking all items as equally high. For a menu
	// at y 100, 80 high with 4 items, index 1 gives 100 + 80 * 3 / 8 = 130, the middle of 120 to
	// 140. Multiplying first keeps the integer division from losing pixels; item_count must not be
	// 0.
	int item_y = menu.y + menu.h * (2 * index + 1) / (2 * item_count);
	xdotool(run, {"mousemove", std::to_string(menu.x + menu.w / 2), std::to_string(item_y), "click", "1"});
	// Waits until the menu is gone, so that the caller's next click does not land on it.
	wait_for_menu(run, false);
}

bool find_popup(const ProgramRun &run, int &x, int &y, int &w, int &h)
{
	Display *display = open_display(run.display);
	if (!display)
		return false;
	Rectangle popup{0, 0, 0, 0};
	// A single look without waiting. When nothing is up, the four results become 0; when the
	// display cannot be opened, they are left as they were.
	bool found = find_menu_window(display, run.window, popup);
	XCloseDisplay(display);
	x = popup.x, y = popup.y, w = popup.w, h = popup.h;
	return found;
}

std::string window_title(const ProgramRun &run)
{
	Display *display = open_display(run.display);
	if (!display)
		return "";
	std::string result;
	char *title = nullptr;
	if (XFetchName(display, run.window, &title) && title) {
		result = title;
		XFree(title);
	}
	XCloseDisplay(display);
	return result;
}

bool screenshot(const ProgramRun &run, const std::string &path)
{
	std::string command = "DISPLAY=" + run.display + " import -window " + std::to_string(run.window) + " '" + path + "' 2>/dev/null";
	// The status is 0 only when import ran and succeeded.
	return system(command.c_str()) == 0;
}

bool screen_screenshot(const ProgramRun &run, const std::string &path)
{
	std::string command = "DISPLAY=" + run.display + " import -window root '" + path + "' 2>/dev/null";
	return system(command.c_str()) == 0;
}

long pixel_color(const ProgramRun &run, int x, int y)
{
	Display *display = open_display(run.display);
	if (!display)
		return -1;
	long color = -1;
	// The window must be viewable and the point inside it: otherwise the server answers with a
	// BadMatch error, which Xlib's default handler ends the process on.
	XImage *image = XGetImage(display, run.window, x, y, 1, 1, AllPlanes, ZPixmap);
	if (image) {
		color = (long)(XGetPixel(image, 0, 0) & 0xffffff);
		XDestroyImage(image);
	}
	XCloseDisplay(display);
	return color;
}

std::string preload_sanitizer_options()
{
	const char *options = getenv("ASAN_OPTIONS");
	std::string all = options ? options : "";
	// Options are separated by colons: "detect_leaks=0" becomes
	// "ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0", and without earlier options no colon
	// is put in.
	return "ASAN_OPTIONS=" + all + (all.empty() ? "" : ":") + "verify_asan_link_order=0";
}

bool wait_for_output(const ProgramRun &run, const std::string &text)
{
	// Reads the whole file again at each poll. Standard output to a file is block-buffered by
	// default, so text is found only after the program has flushed it.
	return wait_until([&] { return read_file(run.stdout_path).find(text) != std::string::npos; });
}
