// Where the widgets the end-to-end tests use stand in the window: x, y, w, h at
// factor 1, the pages by their tab, and where the toolkit puts the tabs. The
// boxes are read from the widgets the program builds, before the first test of
// the process runs (so a test reads them in its body, never at start-up): each
// place is written once, in the program; layout_test.cpp holds the widgets
// against the boxes the layout is meant to have.
#pragma once

#include "support/e2e.h"

#include <string>
#include <vector>

struct Box {
	int x, y, w, h;
};

enum Page { ACTIONS_PAGE = 0, EDIT_PAGE = 1, SYSTEM_PAGE = 2, SPELLS_PAGE = 3, SESSION_LOGS_PAGE = 4 };

// Actions page
extern Box roll_button_box;
extern Box next_button_box;
extern Box rest_button_box;
extern Box combatant_browser_box;
extern Box initiative_result_box;
extern Box encounter_damage_box;
extern Box leave_out_button_box;
extern Box encounter_more_button_box;
extern Box encounter_status_label_box;
// Actions page, the fight row in the bottom row's place
extern Box add_menu_button_box;
extern Box copy_count_box;
extern Box group_button_box;
extern Box effect_input_box;
extern Box effect_rounds_box;
extern Box caster_button_box;
extern Box fight_row_back_box;
// Edit page
extern Box player_choice_box;
extern Box monster_choice_box;
extern Box accept_button_box;
extern Box cancel_button_box;
extern Box name_input_box;
extern Box hits_max_input_box;
extern Box armor_class_input_box;
extern Box initiative_input_box;
// System page
extern Box party_file_input_box;
extern Box load_party_button_box;
extern Box load_monsters_button_box;
extern Box load_extras_button_box;
extern Box quick_save_button_box;
extern Box debug_button_box;
extern Box max_spell_level_box;
// Spells page
extern Box class_choice_box;
extern Box domain_choice_box;
extern Box spell_search_input_box;
extern Box spell_list_box;
extern Box spell_detail_box;
// "Caster Lvl:" stands in the tab row, right of the tabs, while the Spells page is shown.
extern Box caster_level_input_box;
extern Box edit_level_input_box;
// Session Logs page
extern Box log_browser_box;
extern Box log_line_input_box;
extern Box damage_counter_box;
extern Box log_save_button_box;
extern Box log_choice_box;
extern Box action_choice_box;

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
