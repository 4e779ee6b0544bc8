// Gorm: the game master's roster, spell reference and session logs in one window.
#include "app/app.h"

#include <FL/Fl.H>
#include <cstdio>

int main(int argc, char **argv)
{
	setvbuf(stdout, nullptr, _IOLBF, 0);
	Fl::set_font(FL_HELVETICA, "Verdana");
	Fl_Window *window = build_main_window();
	window->show(argc, argv);
	main_window = window;
	install_event_handlers();
	return Fl::run();
}
