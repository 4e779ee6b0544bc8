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

void build_program_once()
{
	if (main_window)
		return;
	char pattern[] = "/tmp/gorm-test-XXXXXX";
	directory = mkdtemp(pattern);
	if (chdir(directory.c_str()) != 0)
		abort();
	static char name[] = "gorm";
	static char *arguments[] = {name, nullptr};
	open_main_window(1, arguments);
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
