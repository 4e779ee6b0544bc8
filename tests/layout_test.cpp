// The boxes and tabs the end-to-end tests click, held against the widgets the
// program builds: a widget that moves fails here by name, not as a missed click.
#include "app/app.h"
#include "app/system_page.h"
#include "editor/edit_page.h"
#include "encounter/encounter_page.h"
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

// A box of the layout and the widget that stands there.
struct PlacedWidget {
	const char *name;
	const Box &box;
	Fl_Widget *widget;
};

TEST(Layout, EveryBoxIsWhereItsWidgetStands)
{
	build_program_once();
	const std::vector<PlacedWidget> placed = {
		// name                    box                       widget
		{"roll_button",            roll_button_box,          roll_button},
		{"next_button",            next_button_box,          next_button},
		{"rest_button",            rest_button_box,          rest_button},
		{"combatant_browser",      combatant_browser_box,    combatant_browser},
		{"initiative_result_input", initiative_result_box,   initiative_result_input},
		{"encounter_damage_input", encounter_damage_box,     encounter_damage_input},
		{"leave_out_button",       leave_out_button_box,     leave_out_button},
		{"encounter_more_button",  encounter_more_button_box, encounter_more_button},
		{"encounter_status_box",   encounter_status_label_box, encounter_status_box},
		{"player_choice",          player_choice_box,        player_choice},
		{"monster_choice",         monster_choice_box,       monster_choice},
		{"accept_button",          accept_button_box,        accept_button},
		{"cancel_button",          cancel_button_box,        cancel_button},
		{"name_input",             name_input_box,           name_input},
		{"hits_max_input",         hits_max_input_box,       hits_max_input},
		{"armor_class_input",      armor_class_input_box,    armor_class_input},
		{"initiative_input",       initiative_input_box,     initiative_input},
		{"party_file_input",       party_file_input_box,     party_file_input},
		{"load_party_button",      load_party_button_box,    load_party_button},
		{"load_monsters_button",   load_monsters_button_box, load_monsters_button},
		{"load_extras_button",     load_extras_button_box,   load_extras_button},
		{"quick_save_button",      quick_save_button_box,    quick_save_button},
		{"debug_button",           debug_button_box,         debug_button},
		{"max_spell_level_counter", max_spell_level_box,     max_spell_level_counter},
		{"class_choice",           class_choice_box,         class_choice},
		{"domain_choice",          domain_choice_box,        domain_choice},
		{"spell_search_input",     spell_search_input_box,   spell_search_input},
		{"spell_list_browser",     spell_list_box,           spell_list_browser},
		{"spell_detail_browser",   spell_detail_box,         spell_detail_browser},
		{"caster_level_input",     caster_level_input_box,   caster_level_input},
		{"level_input",            edit_level_input_box,     level_input},
		{"log_browser",            log_browser_box,          log_browser},
		{"log_line_input",         log_line_input_box,       log_line_input},
		{"damage_counter",         damage_counter_box,       damage_counter},
		{"log_save_button",        log_save_button_box,      log_save_button},
		{"log_choice",             log_choice_box,           log_choice},
		{"action_choice",          action_choice_box,        action_choice},
	};
	for (const PlacedWidget &p : placed) {
		const Fl_Widget &w = *p.widget;
		EXPECT_TRUE(w.x() == p.box.x && w.y() == p.box.y && w.w() == p.box.w && w.h() == p.box.h)
			<< p.name << " stands at {" << w.x() << ", " << w.y() << ", " << w.w() << ", " << w.h()
			<< "}, the layout says {" << p.box.x << ", " << p.box.y << ", " << p.box.w << ", " << p.box.h << "}";
	}
}

// A row of tabs, the labels the tests click it by and the y of their clicks.
struct TabRow {
	const char *name;
	Fl_Tabs *tabs;
	const std::vector<std::string> &labels;
	int y;
};

TEST(Layout, EveryTabIsWhereTheTestsClickIt)
{
	build_program_once();
	ProgramRun here;
	here.display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
	const std::vector<TabRow> rows = {
		{"main_tabs",  main_tabs,  main_tab_labels,  main_tab_row_y},
		{"sheet_tabs", sheet_tabs, sheet_tab_labels, sheet_tab_row_y},
	};
	for (const TabRow &row : rows) {
		ASSERT_EQ(row.tabs->children(), (int)row.labels.size()) << row.name;
		for (int i = 0; i < row.tabs->children(); i++) {
			int x = tab_center_x(here, row.labels, i, row.tabs->x());
			Fl_Widget *hit = row.tabs->which(x, row.y);
			EXPECT_EQ(row.tabs->child(i)->label(), row.labels[i]) << row.name << " tab " << i;
			EXPECT_EQ(hit, row.tabs->child(i)) << row.name << ": a click at (" << x << ", " << row.y << ") meant for \""
				<< row.labels[i] << "\" hits " << (hit && hit->label() ? hit->label() : "no tab");
		}
	}
}

TEST(Layout, CasterLevelAndItsLabelStandRightOfTheLastTab)
{
	build_program_once();
	fl_font(caster_level_input->labelfont(), caster_level_input->labelsize());
	int label_x = caster_level_input_box.x - (int)fl_width(caster_level_input->label()) - 3;
	for (int x = label_x; x < caster_level_input_box.x + caster_level_input_box.w; x++)
		EXPECT_EQ(main_tabs->which(x, main_tab_row_y), nullptr) << "a tab under x " << x;
	EXPECT_LE(caster_level_input_box.x + caster_level_input_box.w, main_window->w());
	EXPECT_LE(caster_level_input_box.y + caster_level_input_box.h, 25) << "within the tab row";
	EXPECT_EQ(caster_level_input->parent(), main_window) << "above the tabs, which take every click in their row";
}

} // namespace
