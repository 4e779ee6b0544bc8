// Gorm: the game master's roster, spell reference and session logs in one window.
#include "app/app.h"
#include "app/command_line.h"
#include "encounter/fight_file.h"
#include "log/unsaved_work.h"

#include <FL/Fl.H>
#include <cstdio>

int main(int argc, char **argv)
{
	setvbuf(stdout, nullptr, _IOLBF, 0);
	int answered = answer_command_line(argc, argv);
	if (answered != OPEN_WINDOW)
		return answered;
	open_main_window(argc, argv);
	int status = Fl::run();
	report_unsaved_work();
	report_unsaved_fight();
	return status;
}
