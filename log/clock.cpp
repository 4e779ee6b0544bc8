// Reading the local clock into the window title and the session stamps.
#include "log/clock.h"

#include "base/basics.h"

#include <FL/Fl_Window.H>
#include <cstdio>

time_t (*clock_source)(time_t *) = time;
char time_text[24];
char date_text[40];

// Reads the local time into when; false when the clock cannot be read.
static bool read_clock(struct tm &when)
{
	time_t now = clock_source(nullptr);
	if (now == (time_t)-1)
		return false;
	struct tm *local = localtime(&now);
	if (!local)
		return false;
	when = *local;
	return true;
}

void update_title_clock()
{
	struct tm when;
	if (!read_clock(when))
		return;
	snprintf(text_buffer, sizeof text_buffer, "Gorm 3rd System (%2.2d:%2.2d)", when.tm_hour, when.tm_min);
	trace("sTOT: %s\n", text_buffer);
	if (main_window)
		main_window->copy_label(text_buffer);
}

const char *current_time_text()
{
	struct tm when;
	if (read_clock(when))
		snprintf(time_text, sizeof time_text, "%2.2d:%2.2d", when.tm_hour, when.tm_min);
	return time_text;
}

const char *current_date_text()
{
	struct tm when;
	if (read_clock(when))
		snprintf(date_text, sizeof date_text, "%2.2d/%2.2d/%4.4d", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900);
	return date_text;
}
