// The clock: the window title of a page switch and the date and time texts of a
// new session, read from a fixed clock in a known time zone.
#include "app/app.h"
#include "log/clock.h"
#include "support/faults.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The moment of a UTC date and time.
time_t utc(int year, int month, int day, int hour, int minute, int second)
{
	// Fields left out stay zero. tm_year counts from 1900 and tm_mon from 0, so March 2002 is
	// stored as 102 and 2. timegm reads the fields as UTC whatever TZ holds, so a zone chosen by
	// use_time_zone doesn't shift the moment.
	struct tm when = {};
	when.tm_year = year - 1900;
	when.tm_mon = month - 1;
	when.tm_mday = day;
	when.tm_hour = hour;
	when.tm_min = minute;
	when.tm_sec = second;
	return timegm(&when);
}

void use_time_zone(const char *zone)
{
	// The 1 replaces a TZ that is already set, and tzset makes the C library take up the new value
	// for later local time conversions.
	setenv("TZ", zone, 1);
	tzset();
}

// Runs a step and returns what it wrote to standard output.
template <typename Step>
std::string output_of(Step step)
{
	testing::internal::CaptureStdout();
	step();
	// Pushes what stdio still buffers into the capture before it is read back.
	fflush(stdout);
	return testing::internal::GetCapturedStdout();
}

class Clock : public ::testing::Test {
protected:
	void SetUp() override
	{
		build_program_once();
		use_time_zone("UTC");
		clock_source = fixed_clock;
		// The texts outlive a test, and the broken-clock test expects them empty before its first
		// good reading.
		time_text[0] = date_text[0] = '\0';
		main_window->label("Gorm 3rd Ed System");
	}

	void TearDown() override
	{
		clock_source = time;
		debug_flag = 0;
		use_time_zone("UTC");
	}
};

struct TitleCase {
	time_t now;
	const char *title;
};

TEST_F(Clock, ASwitchOfPageTitlesTheWindowWithTheHourAndMinute)
{
	// Seconds are dropped, not rounded: 09:05:59 still shows 09:05. Hours run from 00 to 23 with a
	// leading zero.
	const TitleCase cases[] = {
		// now                              title
		{utc(2002, 3, 1, 9, 5, 0),          "Gorm 3rd System (09:05)"},
		{utc(2002, 3, 1, 9, 5, 59),         "Gorm 3rd System (09:05)"},
		{utc(2002, 3, 2, 0, 5, 30),         "Gorm 3rd System (00:05)"},
		{utc(2002, 3, 1, 23, 59, 59),       "Gorm 3rd System (23:59)"},
		{utc(2002, 3, 1, 12, 0, 0),         "Gorm 3rd System (12:00)"},
	};
	for (const TitleCase &c : cases) {
		SCOPED_TRACE(c.title);
		fixed_now = c.now;
		main_tabs->do_callback();
		EXPECT_STREQ(main_window->label(), c.title);
		// FLTK's label() keeps just the pointer it is given, while copy_label() duplicates the
		// text. Overwriting the shared buffer would show through a title that pointed into it.
		strcpy(text_buffer, "something else");
		EXPECT_STREQ(main_window->label(), c.title) << "the title keeps its own copy of the text";
	}
}

TEST_F(Clock, TheTitleIsTracedWhileDebugIsOne)
{
	fixed_now = utc(2002, 3, 1, 9, 5, 0);
	debug_flag = 1;
	EXPECT_EQ(output_of(update_title_clock), "sTOT: Gorm 3rd System (09:05)\n");
	// The trace needs the flag to be exactly 1; another non-zero value prints nothing.
	debug_flag = 2;
	EXPECT_EQ(output_of(update_title_clock), "");
}

struct StampCase {
	const char *zone;
	time_t now;
	const char *date;
	const char *time;
};

TEST_F(Clock, DateAndTimeTextsOfTheLocalClock)
{
	// A POSIX zone counts hours west of UTC, so EST5 is five behind and JST-9 nine ahead. 02:00 on
	// 1 March in EST5 is 21:00 on 28 February, which checks that the date crosses midnight, and
	// here the month, along with the time.
	const StampCase cases[] = {
		// zone    now                               date          time
		{"UTC",    utc(2002, 3, 1, 20, 15, 42),      "01/03/2002", "20:15"},
		{"UTC",    utc(1970, 1, 1, 0, 0, 0),         "01/01/1970", "00:00"},
		{"UTC",    utc(1999, 12, 31, 23, 59, 59),    "31/12/1999", "23:59"},
		{"UTC",    utc(2038, 1, 19, 3, 14, 8),       "19/01/2038", "03:14"},
		{"EST5",   utc(2002, 3, 1, 20, 15, 0),       "01/03/2002", "15:15"},
		{"EST5",   utc(2002, 3, 1, 2, 0, 0),         "28/02/2002", "21:00"},
		{"JST-9",  utc(2002, 2, 28, 16, 5, 0),       "01/03/2002", "01:05"},
	};
	for (const StampCase &c : cases) {
		SCOPED_TRACE(std::string(c.zone) + " " + c.date + " " + c.time);
		use_time_zone(c.zone);
		fixed_now = c.now;
		EXPECT_STREQ(current_date_text(), c.date);
		EXPECT_STREQ(current_time_text(), c.time);
	}
}

TEST_F(Clock, AClockThatCannotBeReadChangesNothing)
{
	clock_source = broken_clock;
	EXPECT_STREQ(current_date_text(), "") << "no reading yet";
	EXPECT_STREQ(current_time_text(), "");
	debug_flag = 1;
	EXPECT_EQ(output_of(update_title_clock), "") << "no trace line";
	EXPECT_STREQ(main_window->label(), "Gorm 3rd Ed System");

	// One good reading fills title, date and time; when the clock then fails, all three must keep
	// it.
	debug_flag = 0;
	clock_source = fixed_clock;
	fixed_now = utc(2002, 3, 1, 20, 15, 0);
	update_title_clock();
	current_date_text();
	current_time_text();
	clock_source = broken_clock;
	EXPECT_EQ(output_of(update_title_clock), "");
	EXPECT_STREQ(main_window->label(), "Gorm 3rd System (20:15)");
	EXPECT_STREQ(current_date_text(), "01/03/2002") << "the last good reading";
	EXPECT_STREQ(current_time_text(), "20:15");
}

}
