// The marks of unsaved work: "Qk Save", "Save" and the entries of "Load:" in red
// bold while what they save is not saved.
#pragma once

// Shows on the marks what the roster and the logs hold unsaved now.
void show_unsaved_marks();
// Refreshes the marks; installed with Fl::add_check, so that they follow whatever
// the events just handled changed, on any page: the one place they are refreshed.
void unsaved_marks_check(void *);
