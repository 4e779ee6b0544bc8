// The in-process program for widget tests.
#include "support/program.h"

#include "app/app.h"
#include "support/start_up.h"

#include <FL/Fl.H>
#include <cstdlib>
#include <unistd.h>

static std::string directory;

const std::string &program_directory()
{
	return directory;
}

// The window built, not shown yet; null before.
static Fl_Window *built_window;

void build_widgets_once()
{
	if (built_window)
		return;
	char pattern[] = "/tmp/gorm-test-XXXXXX";
	directory = mkdtemp(pattern);
	char *here = getcwd(nullptr, 0);
	if (!here || chdir(directory.c_str()) != 0)
		abort();
	built_window = build_main_window();
	if (chdir(here) != 0)
		abort();
	free(here);
}

void build_program_once()
{
	if (main_window)
		return;
	build_widgets_once();
	if (chdir(directory.c_str()) != 0)
		abort();
	static char name[] = "gorm";
	static char *arguments[] = {name, nullptr};
	show_main_window(built_window, 1, arguments);
	// Drawing waits for the window's first exposure, which a busy shared X
	// server may send late: tests that read what a draw decided wait for it.
	main_window->wait_for_expose();
	Fl::check();
}

void reset_program()
{
	build_program_once();
	restore_start_up_state();
	Fl::check();
}
