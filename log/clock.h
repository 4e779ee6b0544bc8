// The wall clock: the window title after each switch of page, and the date and
// time of a new session.
#pragma once

void update_title_clock();
// The hour and minute of now, "HH:MM"; the last good reading if the clock fails.
const char *current_time_text();
// The date of now, "DD/MM/YYYY"; the last good reading if the clock fails.
const char *current_date_text();
