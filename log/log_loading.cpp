// The window while a long log is read: every widget inactive, so that nothing can
// be used, and nothing half read saved, until the log is whole; the wait cursor;
// and the lines read so far painted every LOADING_SHOWN_AFTER_MS.
#include "log/log_loading.h"

#include "base/basics.h"
#include "log/session_log_page.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <chrono>

using Clock = std::chrono::steady_clock;

// When the window is painted next.
static Clock::time_point next_paint;
// True while the window shows that a log is loading.
static bool loading = false;

// The time of the next paint from now.
static Clock::time_point paint_after_now()
{
	return Clock::now() + std::chrono::milliseconds(LOADING_SHOWN_AFTER_MS);
}

static bool clock_says_paint()
{
	return Clock::now() >= next_paint;
}

bool (*loading_paint_due)() = clock_says_paint;

void begin_log_reading()
{
	next_paint = paint_after_now();
}

bool keep_window_painted()
{
	if (!main_window || !loading_paint_due())
		return true;
	if (!loading) {
		loading = true;
		main_window->deactivate();
		main_window->cursor(FL_CURSOR_WAIT);
	}
	show_last_line();
	Fl::check();
	next_paint = paint_after_now();
	return main_window->shown();
}

void end_log_reading()
{
	if (!loading)
		return;
	loading = false;
	main_window->activate();
	main_window->cursor(FL_CURSOR_DEFAULT);
}
