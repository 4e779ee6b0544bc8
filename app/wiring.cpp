// The wiring of the window, in one table: which widget runs which operation.
// The pages build their widgets and the operations below them act on data and
// widgets; only here do the two meet.
#include "app/wiring.h"

#include "app/main_tabs.h"
#include "app/system_page.h"
#include "app/unsaved_marks.h"
#include "base/basics.h"
#include "editor/character_sheet.h"
#include "editor/edit_page.h"
#include "editor/spell_sort.h"
#include "encounter/cast_actions.h"
#include "encounter/cast_page.h"
#include "encounter/encounter_actions.h"
#include "encounter/encounter_page.h"
#include "encounter/fight_file.h"
#include "encounter/fight_row.h"
#include "encounter/fight_row_actions.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/roster_files.h"
#include "spells/spell_browser.h"
#include "spells/spell_tables.h"
#include "spells/spells_page.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>

// A widget and the operation a pick, a click or a change of it runs.
struct Wire {
	Fl_Widget *widget;
	void (*operation)();
};

// The one callback of every widget wired here: its operation, then the marks
// of unsaved work, which follow whatever it changed.
static void run_operation(Fl_Widget *, void *wire)
{
	static_cast<const Wire *>(wire)->operation();
	show_unsaved_marks();
}

void wire_callbacks()
{
	static const Wire wires[] = {
		// widget                 operation
		{main_tabs,               [] { switch_page(); }},
		// "Actions"
		{roll_button,             [] { roll_encounter(); }},
		{next_button,             [] { next_encounter_turn(); }},
		{rest_button,             [] { rest_encounter_party(); }},
		{combatant_browser,       [] { pick_combatant(combatant_browser->value()); }},
		{initiative_result_input, [] { enter_initiative_result(); }},
		{encounter_damage_input,  [] { enter_damage(); }},
		{leave_out_button,        [] { toggle_left_out(); }},
		{encounter_more_button,   [] { run_encounter_action(encounter_more_button->value()); }},
		// "Actions", the fight row
		{add_menu_button,         [] { add_picked_record(); }},
		{effect_input,            [] { enter_effect(); }},
		{effect_rounds_input,     [] { enter_effect(); }},
		{fight_row_back_button,   [] { toggle_fight_row(); }},
		// "System"
		{load_party_button,       [] { load_roster_files(PARTY_FILE); }},
		{load_monsters_button,    [] { load_roster_files(MONSTER_FILE); }},
		{load_extras_button,      [] { load_roster_files(EXTRAS_FILE); }},
		{quick_save_button,       [] { save_roster_files(ALL_ROSTER_FILES); save_fight_file(); }},
		{debug_button,            [] { set_debug((signed char)debug_button->value()); }},
		// "Edit"; the monsters follow the ten players
		{player_choice,           [] { show_character(player_choice->value()); }},
		{monster_choice,          [] { show_character(monster_choice->value() + FIRST_MONSTER); }},
		{accept_button,           [] { accept_character(); }},
		{cancel_button,           [] { clear_character_sheet(); }},
		{sort_button,             [] { sort_spell_rows(); }},
		// "Spells"; a domain's levels sit in column index + 2
		{class_choice,            [] { list_spells_by_class(class_choice->value()); }},
		{domain_choice,           [] { list_spells_by_domain(domain_choice->value() + FIRST_DOMAIN_COLUMN); }},
		{spell_search_input,      [] { search_spells(); }},
		{spell_list_browser,      [] { show_spell_details(); }},
		{caster_level_input,      [] { use_caster_level(caster_level_input->value()); }},
		{cast_button,             [] { cast_shown_spell(Fl::event_state(FL_SHIFT) != 0); }},
		// "Session Logs"
		{log_browser,             [] { select_log_line(); }},
		{log_save_button,         [] { save_log(); }},
		{log_choice,              [] { choose_log(); }},
		{action_choice,           [] { run_log_action(); }},
	};
	for (const Wire &wire : wires)
		wire.widget->callback(run_operation, const_cast<Wire *>(&wire));
}
