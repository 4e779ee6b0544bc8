// Gorm: the game master's roster, spell reference and session logs in one window.
#include "app/app.h"
#include "encounter/fight_file.h"
#include "log/unsaved_work.h"

#include <FL/Fl.H>
#include <cstdio>

int main(int argc, char **argv)
{
	setvbuf(stdout, nullptr, _IOLBF, 0);
	open_main_window(argc, argv);
	int status = Fl::run();
	report_unsaved_work();
	report_unsaved_fight();
	return status;
}
