// Where the widgets the end-to-end tests use stand in the window: x, y, w, h as
// the layout gives them, the pages by their tab, and where the toolkit puts the
// tabs. layout_test.cpp holds every box here against the widget the program builds.
#pragma once

#include "support/e2e.h"

#include <string>
#include <vector>

struct Box {
	int x, y, w, h;
};

enum Page { ACTIONS_PAGE = 0, EDIT_PAGE = 1, SYSTEM_PAGE = 2, SPELLS_PAGE = 3, SESSION_LOGS_PAGE = 4 };

// Actions page
const Box roll_button_box           = {3,   29,  38,  20};
const Box next_button_box           = {44,  29,  38,  20};
const Box rest_button_box           = {279, 29,  38,  20};
const Box combatant_browser_box     = {3,   66,  315, 126};
const Box initiative_result_box     = {26,  196, 40,  20};
const Box encounter_damage_box      = {96,  196, 40,  20};
const Box leave_out_button_box      = {142, 196, 56,  20};
const Box encounter_more_button_box = {201, 196, 36,  20};
const Box encounter_status_label_box = {240, 196, 78,  20};
// Edit page
const Box player_choice_box         = {26,  30,  70,  20};
const Box monster_choice_box        = {130, 30,  70,  20};
const Box accept_button_box         = {215, 30,  45,  20};
const Box cancel_button_box         = {270, 30,  45,  20};
const Box name_input_box            = {36,  80,  80,  20};
const Box hits_max_input_box        = {230, 80,  30,  20};
const Box armor_class_input_box     = {36,  102, 25,  20};
const Box initiative_input_box      = {286, 102, 25,  20};
// System page
const Box party_file_input_box      = {66,  39,  75,  20};
const Box load_party_button_box     = {165, 39,  51,  20};
const Box load_monsters_button_box  = {165, 62,  51,  20};
const Box load_extras_button_box    = {165, 86,  51,  20};
const Box quick_save_button_box     = {256, 42,  51,  20};
const Box debug_button_box          = {66,  110, 21,  21};
const Box max_spell_level_box       = {69,  133, 45,  18};
// Spells page
const Box class_choice_box          = {33,  30,  60,  20};
const Box domain_choice_box         = {137, 30,  65,  20};
const Box spell_search_input_box    = {237, 30,  81,  20};
const Box spell_list_box            = {3,   54,  117, 162};
const Box spell_detail_box          = {123, 54,  194, 162};
// "Caster Lvl:" stands in the tab row, right of the tabs, while the Spells page is shown.
const Box caster_level_input_box    = {294, 3,   23,  18};
const Box edit_level_input_box      = {149, 80,  25,  20};
// Session Logs page
const Box log_browser_box           = {3,   29,  315, 139};
const Box log_line_input_box        = {71,  196, 246, 20};
const Box damage_counter_box        = {168, 172, 44,  20};
const Box log_save_button_box       = {3,   196, 55,  20};
const Box log_choice_box            = {250, 172, 66,  20};
const Box action_choice_box         = {49,  172, 81,  20};

// The rows of tabs: the main window's from its top (y 0) to its pages (y 25), the
// sheet's from y 55 to its inner pages (y 75); a tab is clicked in the middle of its row.
const int main_tab_row_y = (0 + 25) / 2;
const int sheet_tab_row_y = (55 + 75) / 2;

// The labels of the main window's pages and of the sheet's inner pages.
extern const std::vector<std::string> main_tab_labels;
extern const std::vector<std::string> sheet_tab_labels;
// The x of the middle of tab index of a row of tabs that begins at tabs_x, whose
// pages carry labels in labelsize 8, measured as the toolkit lays them out (once,
// on the first run's display, which the toolkit keeps open: every virtual display
// has the same fonts).
// At a scale factor, the row begins at tabs_x times the factor and its labels are
// the factor times as large; the toolkit's spaces between and beside them are not.
int tab_center_x(const ProgramRun &run, const std::vector<std::string> &labels, int index, int tabs_x = 0,
	double factor = 1);
// Clicks the tab of the main window's page at index (0 "Actions" .. 4 "Session Logs"),
// in the window drawn at factor.
void click_main_tab(const ProgramRun &run, int index, double factor = 1);
// Clicks the tab of the sheet's inner page at index (0 "Character", 1 "Spells", 2 "Skills").
void click_sheet_tab(const ProgramRun &run, int index);

// A box of the layout in the window drawn at a scale factor: each number times the factor, rounded.
Box scaled_box(const Box &box, double factor);
// Clicks the middle of a widget.
void click_box(const ProgramRun &run, const Box &box);
// Opens a choice and picks its item at index, of item_count items.
void pick_item(const ProgramRun &run, const Box &box, int index, int item_count);
