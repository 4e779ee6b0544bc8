// The program's window for the fuzz targets.
#include "fuzz_program.h"

#include "app/app.h"
#include "editor/character_sheet.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/roster_files.h"
#include "roster/startup_defaults.h"

#include <FL/Fl.H>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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

// Removes every file the last input left in the working directory.
static void empty_directory()
{
	DIR *listing = opendir(".");
	if (!listing)
		abort();
	while (dirent *entry = readdir(listing))
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0 && unlink(entry->d_name) != 0)
			rmdir(entry->d_name);
	closedir(listing);
}

void reset_fuzzed_program()
{
	build_fuzzed_program();
	if (chdir(directory.c_str()) != 0)
		abort();
	empty_directory();
	memset(roster, 0, sizeof roster);
	current_character = 0;
	reset_session_logs();
	log_line_input->value("");
	damage_counter->value(0);
	clear_character_sheet();
	main_tabs->value(edit_page);
	initialise_defaults();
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

void write_file(const char *name, const void *data, size_t size)
{
	std::ofstream out(name, std::ios::binary | std::ios::trunc);
	out.write(static_cast<const char *>(data), (std::streamsize)size);
	require(out.good(), std::string("the fixture ") + name + " is written");
}

bool read_file(const char *name, std::string &content)
{
	std::ifstream in(name, std::ios::binary);
	if (!in)
		return false;
	std::stringstream bytes;
	bytes << in.rdbuf();
	content = bytes.str();
	return true;
}
