// The marks of unsaved work, refreshed after every event from what the roster
// and the logs say is not saved.
#include "app/unsaved_marks.h"

#include "app/system_page.h"
#include "encounter/fight_file.h"
#include "log/kept_logs.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"

// Shows a button's label marked while what it saves is not saved, plain otherwise.
static void mark_button(Fl_Widget *button, bool unsaved)
{
	Fl_Font font = unsaved ? UNSAVED_LABEL_FONT : FL_HELVETICA;
	Fl_Color color = unsaved ? UNSAVED_LABEL_COLOR : FL_FOREGROUND_COLOR;
	if (button->labelfont() == font && button->labelcolor() == color)
		return;
	button->labelfont(font);
	button->labelcolor(color);
	button->redraw_label();
}

void show_unsaved_marks()
{
	mark_button(quick_save_button, roster_unsaved() || fight_unsaved());
	mark_button(log_save_button, log_has_unsaved_lines(log_character));
	for (int k = 0; k < PLAYER_COUNT; k++)
		mark_log_choice_entry(k, log_has_unsaved_lines(k));
}

void unsaved_marks_check(void *)
{
	show_unsaved_marks();
}
