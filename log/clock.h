// The wall clock: the window title after each switch of page, and the date and
// time of a new session.
#pragma once

#include <ctime>

// Where the clock is read: the C library's time, or a fixed clock a test puts in.
extern time_t (*clock_source)(time_t *);

// The last good readings, "HH:MM" and "DD/MM/YYYY"; empty until the first one.
// Room for any int the formats might meet, so that nothing is ever cut.
extern char time_text[24];
extern char date_text[40];

// Sets the window title to the hour and minute of now.
void update_title_clock();
// The hour and minute of now, "HH:MM"; the last good reading if the clock fails.
const char *current_time_text();
// The date of now, "DD/MM/YYYY"; the last good reading if the clock fails.
const char *current_date_text();
