// Clicking the widgets and the tabs of the layout.
#include "support/layout.h"

#include "app/app.h"
#include "editor/edit_page.h"
#include "encounter/encounter_page.h"
#include "encounter/fight_row.h"
#include "log/session_log_page.h"
#include "spells/spells_page.h"
#include "support/program.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

// How Fl_Tabs (FLTK 1.3, Fl_Tabs.cxx) lays out a row of tabs, in the private
// macros of that file: the first tab starts inside the frame of FL_THIN_UP_BOX,
// each tab is its label's width and EXTRASPACE wide, and BORDER lies between two tabs.
const int FL_TABS_EXTRASPACE = 10;
const int FL_TABS_BORDER = 2;

Box roll_button_box;
Box next_button_box;
Box rest_button_box;
Box combatant_browser_box;
Box initiative_result_box;
Box encounter_damage_box;
Box leave_out_button_box;
Box encounter_more_button_box;
Box encounter_status_label_box;
Box add_menu_button_box;
Box copy_count_box;
Box group_button_box;
Box effect_input_box;
Box effect_rounds_box;
Box caster_button_box;
Box fight_row_back_box;
Box player_choice_box;
Box monster_choice_box;
Box accept_button_box;
Box cancel_button_box;
Box name_input_box;
Box hits_max_input_box;
Box armor_class_input_box;
Box initiative_input_box;
Box party_file_input_box;
Box load_party_button_box;
Box load_monsters_button_box;
Box load_extras_button_box;
Box quick_save_button_box;
Box debug_button_box;
Box max_spell_level_box;
Box class_choice_box;
Box domain_choice_box;
Box spell_search_input_box;
Box spell_list_box;
Box spell_detail_box;
Box caster_level_input_box;
Box edit_level_input_box;
Box log_browser_box;
Box log_line_input_box;
Box damage_counter_box;
Box log_save_button_box;
Box log_choice_box;
Box action_choice_box;

// Reads size bytes from fd, again after short reads: the count read, short only at the end or on an error.
static size_t read_whole(int fd, void *data, size_t size)
{
	size_t done = 0;
	while (done < size) {
		ssize_t n = read(fd, static_cast<char *>(data) + done, size - done);
		if (n <= 0)
			return done;
		done += (size_t)n;
	}
	return done;
}

// A box read from the program and the widget it is read from.
struct ReadBox {
	Box *box;
	const Fl_Widget *widget;
};

// The boxes read from the program and their widgets, as far as they are built.
static std::vector<ReadBox> boxes_to_read()
{
	return {
		// box                        widget
		{&roll_button_box,            roll_button},
		{&next_button_box,            next_button},
		{&rest_button_box,            rest_button},
		{&combatant_browser_box,      combatant_browser},
		{&initiative_result_box,      initiative_result_input},
		{&encounter_damage_box,       encounter_damage_input},
		{&leave_out_button_box,       leave_out_button},
		{&encounter_more_button_box,  encounter_more_button},
		{&encounter_status_label_box, encounter_status_box},
		{&add_menu_button_box,        add_menu_button},
		{&copy_count_box,             copy_count_input},
		{&group_button_box,           group_button},
		{&effect_input_box,           effect_input},
		{&effect_rounds_box,          effect_rounds_input},
		{&caster_button_box,          caster_button},
		{&fight_row_back_box,         fight_row_back_button},
		{&player_choice_box,          player_choice},
		{&monster_choice_box,         monster_choice},
		{&accept_button_box,          accept_button},
		{&cancel_button_box,          cancel_button},
		{&name_input_box,             name_input},
		{&hits_max_input_box,         hits_max_input},
		{&armor_class_input_box,      armor_class_input},
		{&initiative_input_box,       initiative_input},
		{&party_file_input_box,       party_file_input},
		{&load_party_button_box,      load_party_button},
		{&load_monsters_button_box,   load_monsters_button},
		{&load_extras_button_box,     load_extras_button},
		{&quick_save_button_box,      quick_save_button},
		{&debug_button_box,           debug_button},
		{&max_spell_level_box,        max_spell_level_counter},
		{&class_choice_box,           class_choice},
		{&domain_choice_box,          domain_choice},
		{&spell_search_input_box,     spell_search_input},
		{&spell_list_box,             spell_list_browser},
		{&spell_detail_box,           spell_detail_browser},
		{&caster_level_input_box,     caster_level_input},
		{&edit_level_input_box,       level_input},
		{&log_browser_box,            log_browser},
		{&log_line_input_box,         log_line_input},
		{&damage_counter_box,         damage_counter},
		{&log_save_button_box,        log_save_button},
		{&log_choice_box,             log_choice},
		{&action_choice_box,          action_choice},
	};
}

// Fills every box read from the program with its widget's box, as the program
// builds it: at factor 1. The widgets are built in a child process, so that this
// one keeps its own connection to the display, and its own widgets, unopened.
static void read_program_boxes()
{
	int pipe_ends[2];
	if (pipe(pipe_ends) != 0)
		abort();
	pid_t child = fork();
	if (child < 0)
		abort();
	if (child == 0) {
		close(pipe_ends[0]);
		build_widgets_once();
		rmdir(program_directory().c_str());
		for (const ReadBox &r : boxes_to_read()) {
			const Fl_Widget &w = *r.widget;
			Box box = {w.x(), w.y(), w.w(), w.h()};
			if (write(pipe_ends[1], &box, sizeof box) != (ssize_t)sizeof box)
				_exit(1);
		}
		_exit(0);
	}
	close(pipe_ends[1]);
	for (const ReadBox &r : boxes_to_read())
		if (read_whole(pipe_ends[0], r.box, sizeof *r.box) != sizeof *r.box)
			abort();
	close(pipe_ends[0]);
	int status;
	if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		abort();
}

// Reads the boxes once, before the first test of the process runs: not while
// the tests are only listed, when there may be no display to build on.
class ProgramBoxes : public ::testing::Environment {
public:
	void SetUp() override
	{
		read_program_boxes();
	}
};
static ::testing::Environment *const program_boxes = ::testing::AddGlobalTestEnvironment(new ProgramBoxes);

const std::vector<std::string> main_tab_labels = {"Actions", "Edit", "System", "Spells", "Session Logs"};
const std::vector<std::string> sheet_tab_labels = {"Character", "Spells", "Skills"};

int tab_center_x(const ProgramRun &run, const std::vector<std::string> &labels, int index, int tabs_x, double factor)
{
	static bool measuring = false;
	static std::map<std::pair<std::string, int>, int> widths;
	if (!measuring) {
		Fl::display(run.display.c_str());
		fl_open_display();
		Fl::set_font(FL_HELVETICA, "Verdana");
		measuring = true;
	}
	const int size = (int)std::lround(8 * factor);
	for (const std::string &label : labels) {
		int &width = widths[{label, size}];
		if (width)
			continue;
		int h = 0;
		fl_font(FL_HELVETICA, size);
		fl_measure(label.c_str(), width, h);
	}
	int x = (int)std::lround(tabs_x * factor) + Fl::box_dx(FL_THIN_UP_BOX);
	for (int i = 0;; i++) {
		int tab_width = widths[{labels[i], size}] + FL_TABS_EXTRASPACE;
		if (i == index)
			return x + tab_width / 2;
		x += tab_width + FL_TABS_BORDER;
	}
}

void click_main_tab(const ProgramRun &run, int index, double factor)
{
	click(run, tab_center_x(run, main_tab_labels, index, 0, factor), (int)std::lround(25 * factor) / 2);
}

void click_sheet_tab(const ProgramRun &run, int index)
{
	click(run, tab_center_x(run, sheet_tab_labels, index), sheet_tab_row_y);
}

Box scaled_box(const Box &box, double factor)
{
	auto times = [factor](int size) { return (int)std::lround(size * factor); };
	return {times(box.x), times(box.y), times(box.w), times(box.h)};
}

void click_box(const ProgramRun &run, const Box &box)
{
	click(run, box.x + box.w / 2, box.y + box.h / 2);
}

void pick_item(const ProgramRun &run, const Box &box, int index, int item_count)
{
	pick_choice_item(run, box.x, box.y, box.w, box.h, index, item_count);
}
