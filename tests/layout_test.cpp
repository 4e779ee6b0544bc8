// The boxes the layout gives each widget, held against the widgets the program
// builds (the end-to-end tests click the program's own boxes, so a widget that
// moves by mistake fails here by name, not there), and the tabs the tests click.
#include "app/app.h"
#include "app/system_page.h"
#include "editor/edit_page.h"
#include "encounter/encounter_page.h"
#include "encounter/fight_row.h"
#include "log/session_log_page.h"
#include "spells/spells_page.h"
#include "support/layout.h"
#include "support/program.h"

#include <FL/Fl_Tabs.H>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>
// After the test framework: the toolkit's drawing header brings in X11's macros.
#include <FL/fl_draw.H>

namespace {

// A box the layout gives and the widget that must stand there.
struct PlacedWidget {
	const char *name;
	Box box;
	// Read from the program's global when the table is filled, so the program must be built before
	// a row is made.
	Fl_Widget *widget;
};

TEST(Layout, EveryBoxIsWhereItsWidgetStands)
{
	// Must come before the table below: the rows copy the widget pointers as they stand at that
	// moment.
	build_program_once();
	// Rows of different pages may share a place, as log_save_button and add_menu_button both start
	// at {3, 196}; each row is held against its own widget alone, so such overlaps are no failure.
	const std::vector<PlacedWidget> placed = {
		// name                      box                         widget
		{"roll_button",             {3, 29, 38, 20},            roll_button},
		{"next_button",             {44, 29, 38, 20},           next_button},
		{"rest_button",             {279, 29, 38, 20},          rest_button},
		{"combatant_browser",       {3, 66, 315, 126},          combatant_browser},
		{"initiative_result_input", {26, 196, 40, 20},          initiative_result_input},
		{"encounter_damage_input",  {96, 196, 40, 20},          encounter_damage_input},
		{"leave_out_button",        {142, 196, 56, 20},         leave_out_button},
		{"encounter_more_button",   {201, 196, 36, 20},         encounter_more_button},
		{"encounter_status_box",    {240, 196, 78, 20},         encounter_status_box},
		{"add_menu_button",         {3, 196, 30, 20},           add_menu_button},
		{"copy_count_input",        {44, 196, 18, 20},          copy_count_input},
		{"group_button",            {64, 196, 32, 20},          group_button},
		{"effect_input",            {116, 196, 84, 20},         effect_input},
		{"effect_rounds_input",     {222, 196, 20, 20},         effect_rounds_input},
		{"caster_button",           {244, 196, 44, 20},         caster_button},
		{"fight_row_back_button",   {290, 196, 28, 20},         fight_row_back_button},
		{"player_choice",           {26, 30, 70, 20},           player_choice},
		{"monster_choice",          {130, 30, 70, 20},          monster_choice},
		{"accept_button",           {215, 30, 45, 20},          accept_button},
		{"cancel_button",           {270, 30, 45, 20},          cancel_button},
		{"name_input",              {36, 80, 80, 20},           name_input},
		{"hits_max_input",          {230, 80, 30, 20},          hits_max_input},
		{"armor_class_input",       {36, 102, 25, 20},          armor_class_input},
		{"initiative_input",        {286, 102, 25, 20},         initiative_input},
		{"party_file_input",        {66, 39, 75, 20},           party_file_input},
		{"load_party_button",       {165, 39, 51, 20},          load_party_button},
		{"load_monsters_button",    {165, 62, 51, 20},          load_monsters_button},
		{"load_extras_button",      {165, 86, 51, 20},          load_extras_button},
		{"quick_save_button",       {256, 42, 51, 20},          quick_save_button},
		{"debug_button",            {66, 110, 21, 21},          debug_button},
		{"max_spell_level_counter", {69, 133, 45, 18},          max_spell_level_counter},
		{"class_choice",            {33, 30, 60, 20},           class_choice},
		{"domain_choice",           {137, 30, 65, 20},          domain_choice},
		{"spell_search_input",      {237, 30, 81, 20},          spell_search_input},
		{"spell_list_browser",      {3, 54, 117, 162},          spell_list_browser},
		{"spell_detail_browser",    {123, 54, 194, 162},        spell_detail_browser},
		{"caster_level_input",      {294, 3, 23, 18},           caster_level_input},
		{"level_input",             {149, 80, 25, 20},          level_input},
		{"log_browser",             {3, 29, 315, 139},          log_browser},
		{"log_line_input",          {71, 196, 246, 20},         log_line_input},
		{"damage_counter",          {168, 172, 44, 20},         damage_counter},
		{"log_save_button",         {3, 196, 55, 20},           log_save_button},
		{"log_choice",              {250, 172, 66, 20},         log_choice},
		{"action_choice",           {49, 172, 81, 20},          action_choice},
	};
	for (const PlacedWidget &p : placed) {
		// FLTK gives x() and y() relative to the window, not to the parent group, so they compare
		// directly with the numbers of the layout, however deep the widget is nested.
		const Fl_Widget &w = *p.widget;
		// One expectation for the four numbers prints both boxes once per misplaced widget, and
		// being no ASSERT it lets the remaining rows be checked too.
		EXPECT_TRUE(w.x() == p.box.x && w.y() == p.box.y && w.w() == p.box.w && w.h() == p.box.h)
			<< p.name << " stands at {" << w.x() << ", " << w.y() << ", " << w.w() << ", " << w.h()
			<< "}, the layout says {" << p.box.x << ", " << p.box.y << ", " << p.box.w << ", " << p.box.h << "}";
	}
}

// A row of tabs, the labels the tests click it by and the y of their clicks.
struct TabRow {
	const char *name;
	Fl_Tabs *tabs;
	// Held by reference, so the vector of labels must outlive the row.
	const std::vector<std::string> &labels;
	int y;
};

TEST(Layout, EveryTabIsWhereTheTestsClickIt)
{
	build_program_once();
	// Stands for this test process instead of a started program: tab_center_x takes a run, and the
	// display is the one field filled in here.
	ProgramRun here;
	// getenv returns null when DISPLAY is unset; the empty text takes its place so that no string
	// is made from null.
	here.display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	const std::vector<TabRow> rows = {
		{"main_tabs",  main_tabs,  main_tab_labels,  main_tab_row_y},
		{"sheet_tabs", sheet_tabs, sheet_tab_labels, sheet_tab_row_y},
	};
	for (const TabRow &row : rows) {
		// Ends the test on a mismatch, because the loop below uses the child's number as index
		// into labels and would read past the end if there were more tabs than labels.
		ASSERT_EQ(row.tabs->children(), (int)row.labels.size()) << row.name;
		for (int i = 0; i < row.tabs->children(); i++) {
			// The x is worked out from the labels and not from the tabs, so a label that differs
			// from the real one can shift the click onto a neighbour; the checks below would show
			// that.
			int x = tab_center_x(here, row.labels, i, row.tabs->x());
			// which() returns the child whose tab lies under the point, or null when the point is
			// on no tab.
			Fl_Widget *hit = row.tabs->which(x, row.y);
			EXPECT_EQ(row.tabs->child(i)->label(), row.labels[i]) << row.name << " tab " << i;
			// The message allows for a null hit and for a tab without a label, as streaming a null
			// text would hide the real failure.
			EXPECT_EQ(hit, row.tabs->child(i)) << row.name << ": a click at (" << x << ", " << row.y << ") meant for \""
				<< row.labels[i] << "\" hits " << (hit && hit->label() ? hit->label() : "no tab");
		}
	}
}

TEST(Layout, CasterLevelAndItsLabelStandRightOfTheLastTab)
{
	build_program_once();
	// fl_width measures in the font set last, so the label's own font and size must be set before
	// the width is taken.
	fl_font(caster_level_input->labelfont(), caster_level_input->labelsize());
	// The label is drawn left of the box, with 3 pixels between them. For a box at x 294 and a
	// label 50 pixels wide the scan starts at 241; with a box 23 wide it ends at 316.
	int label_x = caster_level_input_box.x - (int)fl_width(caster_level_input->label()) - 3;
	// Goes pixel by pixel, since a tab that reaches only a little way under the label would be
	// missed by testing the two ends of the input.
	for (int x = label_x; x < caster_level_input_box.x + caster_level_input_box.w; x++)
		EXPECT_EQ(main_tabs->which(x, main_tab_row_y), nullptr) << "a tab under x " << x;
	EXPECT_LE(caster_level_input_box.x + caster_level_input_box.w, main_window->w());
	EXPECT_LE(caster_level_input_box.y + caster_level_input_box.h, 25) << "within the tab row";
	EXPECT_EQ(caster_level_input->parent(), main_window) << "above the tabs, which take every click in their row";
}

} // namespace
