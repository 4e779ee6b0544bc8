// The start-up state of the program: default names and file names, the roster
// files loaded, the pages' first state and the name menus filled. It sets
// widgets of every page, so it stands at the top of the program.
#include "app/startup_defaults.h"

#include "app/system_page.h"
#include "editor/edit_page.h"
#include "encounter/encounter_actions.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <cstdio>
#include <cstring>

void initialise_defaults()
{
	sheet_tabs->value(character_page);
	accept_button->deactivate();
	cancel_button->deactivate();
	log_save_button->deactivate();
	action_choice->deactivate();
	for (int s = 0; s < SKILL_ROWS; s++) {
		skill_choices[s]->menu(skill_menu);
		skill_rank_inputs[s]->value("0");
	}
	for (int i = 0; i < ROSTER_SIZE; i++)
		snprintf(roster[i].name, sizeof roster[i].name, i < FIRST_MONSTER ? "Player-%d" : "Monst-%d", i);
	strcpy(roster_file_names[0], "test.pty");
	strcpy(roster_file_names[1], "test.mon");
	strcpy(roster_file_names[2], "test.xta");
	remember_roster_as_saved();
	reset_session_logs();
	reset_encounter_page();
	party_file_input->value(roster_file_names[0]);
	monster_file_input->value(roster_file_names[1]);
	extras_file_input->value(roster_file_names[2]);
	load_roster_files(ALL_ROSTER_FILES);
	for (int k = 0; k < 6; k++)
		spell_count_inputs[k]->color(spell_level_colors[k + 1]);
	refresh_name_choices();
}
