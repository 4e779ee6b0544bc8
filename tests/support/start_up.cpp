// Putting the program's widgets and data back into their start-up state.
#include "support/start_up.h"

#include "app/app.h"
#include "base/safe_save.h"
#include "editor/character_sheet.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "app/startup_defaults.h"
#include "spells/spell_browser.h"
#include "spells/spells_page.h"

#include <cstring>

// What the pages show before anything is picked: no spell list, an empty sheet.
// The logs and their lines start afresh in initialise_defaults.
static void clear_pages()
{
	log_line_input->value("");
	damage_counter->value(0);
	clear_character_sheet();
	spell_class = 0;
	class_choice->value(0);
	domain_choice->value(0);
	domain_choice->activate();
	spell_search_input->value("");
	search_spells();
	spell_list_browser->clear();
	clear_spell_details();
	details_caster_level = 0;
	caster_level_input->value("");
	caster_level_input->hide();
	max_spell_level_counter->value(5);
	main_tabs->value(edit_page);
}

void restore_start_up_state()
{
	memset(roster, 0, sizeof roster);
	current_character = 0;
	debug_flag = 0;
	forget_unread_files();
	clear_pages();
	initialise_defaults();
}
