// The program's window for the fuzz targets.
#include "fuzz_program.h"

#include "app/app.h"
#include "support/start_up.h"

#include <FL/Fl.H>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

static std::string directory;
// The directory the run was started in, where libFuzzer keeps its files.
static int starting_directory = -1;

// Removes the working directory when the run ends.
static void remove_directory()
{
	std::string command = "rm -rf '" + directory + "'";
	if (system(command.c_str()) != 0)
		perror("rm");
}

// A fresh directory on a memory file system when there is one: every save flushes.
static std::string make_directory()
{
	for (const char *parent : {"/dev/shm", "/tmp"}) {
		std::string pattern = std::string(parent) + "/gorm-fuzz-XXXXXX";
		if (mkdtemp(&pattern[0]))
			return pattern;
	}
	perror("mkdtemp");
	abort();
}

void build_fuzzed_program()
{
	if (main_window)
		return;
	directory = make_directory();
	atexit(remove_directory);
	starting_directory = open(".", O_RDONLY | O_DIRECTORY);
	if (starting_directory < 0 || chdir(directory.c_str()) != 0)
		abort();
	if (!freopen("/dev/null", "w", stdout))
		abort();
	static char name[] = "gorm";
	static char *arguments[] = {name, nullptr};
	open_main_window(1, arguments);
	Fl::check();
	leave_working_directory();
}

void reset_fuzzed_program()
{
	build_fuzzed_program();
	if (chdir(directory.c_str()) != 0)
		abort();
	empty_directory(directory);
	restore_start_up_state();
	debug_flag = 1;
}

void leave_working_directory()
{
	if (fchdir(starting_directory) != 0)
		abort();
}

void draw_window()
{
	Fl::check();
}

void require(bool promise, const std::string &what)
{
	if (promise)
		return;
	fprintf(stderr, "broken promise: %s\n", what.c_str());
	abort();
}
