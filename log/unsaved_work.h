// What is not saved yet: the marks that show it, and the lines that tell of it
// as the program ends.
#pragma once

#include <FL/Fl_Button.H>

// "Qk Save", built by the System page, is marked here.
extern Fl_Button *quick_save_button;

// Shows on "Qk Save", on "Save" and on the entries of "Load:" what is not saved
// yet; called after anything that may have changed the roster or a log.
void show_unsaved_marks();
// Refreshes every mark; installed with Fl::add_check, so that the marks follow
// whatever the events just handled changed, on any page.
void unsaved_marks_check(void *);
// Writes one line to standard error for each roster file and each player's log
// that holds changes not saved.
void report_unsaved_work();
