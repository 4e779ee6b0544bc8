// The program's window for the fuzz targets.
#include "fuzz_program.h"

#include "app/app.h"
#include "editor/edit_page.h"
#include "log/session_log_page.h"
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

void draw_page(Fl_Group *page)
{
	main_tabs->value(page);
	draw_window();
}

void draw_log_page()
{
	log_browser->topline(1);
	draw_page(session_logs_page);
	log_browser->bottomline(log_browser->size());
	draw_window();
}

// Draws a scrolled inner page of the sheet from its top down to its last row,
// a view at a time.
static void draw_scrolled(Fl_Group *inner_page, Fl_Scroll *scroll, Fl_Widget *last_row)
{
	sheet_tabs->value(inner_page);
	scroll->scroll_to(0, 0);
	int bottom = last_row->y() + last_row->h() - scroll->y();
	for (int y = 0; y < bottom; y += scroll->h()) {
		scroll->scroll_to(0, y);
		draw_window();
	}
	scroll->scroll_to(0, 0);
}

void draw_sheet_pages()
{
	main_tabs->value(edit_page);
	sheet_tabs->value(character_page);
	draw_window();
	draw_scrolled(spells_sheet_page, spell_scroll, spell_level_inputs[SPELL_ROWS - 1]);
	draw_scrolled(skills_page, skill_scroll, skill_rank_inputs[SKILL_ROWS - 1]);
	sheet_tabs->value(character_page);
}

void require(bool promise, const std::string &what)
{
	if (promise)
		return;
	fprintf(stderr, "broken promise: %s\n", what.c_str());
	abort();
}
