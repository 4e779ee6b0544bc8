// The operations of the "Actions" page.
#include "encounter/encounter_actions.h"

#include "base/basics.h"
#include "base/whole_number.h"
#include "encounter/cast_actions.h"
#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "encounter/fight_file.h"
#include "encounter/fight_row_actions.h"
#include "roster/character_record.h"

#include <FL/Fl.H>
#include <algorithm>
#include <string>
#include <vector>

// Where a Shift pick begins: the last combatant picked alone or with Control.
static int pick_anchor = -1;

// Nothing picked.
static void clear_picks()
{
	std::fill(std::begin(combatant_picks), std::end(combatant_picks), false);
	picked_combatant = -1;
	pick_anchor = -1;
}

void reset_encounter_page()
{
	reset_encounter();
	forget_saved_fight();
	clear_picks();
	last_roll.clear();
	last_damage_total = 0;
	page_news.clear();
	encounter_damage_input->value("");
	mark_refused(encounter_damage_input, false);
	show_encounter();
}

void roll_encounter()
{
	begin_change(CHANGE_ROLL);
	roll_initiative();
	end_change();
	clear_picks();
	if (turn_record != -1) {
		combatant_picks[turn_record] = true;
		picked_combatant = pick_anchor = turn_record;
	}
	show_after_step();
}

void next_encounter_turn()
{
	begin_change(CHANGE_NEXT);
	next_turn();
	end_change();
	page_news = join_texts(effects_ended);
	begin_change(CHANGE_STABILISE);
	int roll = roll_stabilisation();
	end_change();
	if (roll != 0)
		last_roll = combatant_name(turn_record) + " d%" + std::to_string(roll) + ": " +
			(stable[turn_record] ? "stable" : std::to_string(hits_of(turn_record)));
	clear_picks();
	show_after_step();
}

void rest_encounter_party()
{
	rest_party();
	std::vector<std::string> heals;
	for (int player = 0; player < PLAYER_COUNT; player++)
		if (rest_heals[player] > 0)
			heals.push_back(combatant_name(player) + " +" + std::to_string(rest_heals[player]));
	page_news = "Rest: " + (heals.empty() ? std::string("nobody healed") : join_texts(heals));
	show_after_step();
}

void new_party_session()
{
	party_new_session();
	int logs = 0;
	for (int player = 0; player < PLAYER_COUNT; player++)
		logs += roster[player].name[0] != '\0';
	page_news = "New Session: " + std::to_string(logs) + " logs";
	show_after_step();
}

void pick_only(int line)
{
	clear_picks();
	int record = combatant_at_line(line);
	if (record != -1) {
		combatant_picks[record] = true;
		picked_combatant = pick_anchor = record;
	}
	show_encounter();
}

void toggle_pick(int line)
{
	int record = combatant_at_line(line);
	if (record == -1)
		return;
	combatant_picks[record] = !combatant_picks[record];
	picked_combatant = combatant_picks[record] ? record : -1;
	pick_anchor = record;
	show_encounter();
}

void extend_pick(int line)
{
	int record = combatant_at_line(line);
	if (record == -1)
		return;
	int from = list_line_of(pick_anchor);
	if (from == 0) {
		pick_only(line);
		return;
	}
	std::fill(std::begin(combatant_picks), std::end(combatant_picks), false);
	for (int l = std::min(from, line); l <= std::max(from, line); l++)
		combatant_picks[combatant_at_line(l)] = true;
	picked_combatant = record;
	show_encounter();
}

void pick_combatant(int line)
{
	int event = Fl::event();
	bool click = event == FL_PUSH || event == FL_RELEASE;
	bool by_person = click || event == FL_DRAG || event == FL_KEYBOARD;
	int record = combatant_at_line(line);
	if (by_person && Fl::event_state(FL_SHIFT))
		extend_pick(line);
	else if (by_person && Fl::event_state(FL_CTRL) && (click || (record != -1 && !combatant_picks[record])))
		toggle_pick(line);
	else
		pick_only(line);
}

// Reads and rolls the typed text of an input: false, with the text refused, for
// anything but a number or dice; otherwise the total, and a roll of dice shown.
static bool typed_amount(Fl_Input *input, const char *text, int64_t &total)
{
	DiceExpression dice;
	if (!parse_dice(text, dice)) {
		mark_refused(input, true);
		return false;
	}
	mark_refused(input, false);
	std::string shown;
	total = roll_dice(dice, text, shown);
	if (dice.count > 0) {
		last_roll = shown;
		trace("eDIC: %s\n", shown.c_str());
	}
	return true;
}

// What "Dam:" does with its number or dice: damage, or with a "t" before them
// temporary hit points, or with an "s" after them subdual damage. The letter is
// taken off the typed text.
enum DamageKind { LETHAL, TEMP_HITS, SUBDUAL };
static DamageKind damage_kind(std::string &typed)
{
	if (typed.size() > 1 && (typed[0] == 't' || typed[0] == 'T')) {
		typed.erase(0, 1);
		return TEMP_HITS;
	}
	if (typed.size() > 1 && (typed.back() == 's' || typed.back() == 'S')) {
		typed.pop_back();
		return SUBDUAL;
	}
	return LETHAL;
}

void enter_initiative_result()
{
	int64_t total;
	if (picked_combatant == -1 || initiative_result_input->size() == 0 ||
			!typed_amount(initiative_result_input, initiative_result_input->value(), total))
		return;
	begin_change(CHANGE_RESULT);
	set_initiative_result(picked_combatant, clamped_to_int32(total));
	end_change();
	show_after_step();
}

void enter_damage()
{
	int64_t total;
	std::string typed = encounter_damage_input->value();
	DamageKind kind = damage_kind(typed);
	if (pick_count() == 0 || encounter_damage_input->size() == 0 ||
			!typed_amount(encounter_damage_input, typed.c_str(), total))
		return;
	last_damage_total = kind == LETHAL ? total : 0;
	begin_change(CHANGE_DAMAGE);
	for (int target : picks_in_order()) {
		if (kind == TEMP_HITS)
			set_temp_hits(target, total);
		else if (kind == SUBDUAL)
			apply_subdual(target, total);
		else
			apply_damage(target, total);
	}
	end_change();
	encounter_damage_input->value("");
	show_after_step();
}

void toggle_left_out()
{
	if (picked_combatant == -1)
		return;
	begin_change(CHANGE_LEAVE_OUT);
	set_left_out(picked_combatant, !left_out[picked_combatant]);
	end_change();
	show_after_step();
}

// The one whose turn it is waits: delays, or readies an action.
static void wait_with(int kind)
{
	begin_change(CHANGE_WAIT);
	wait_turn(kind);
	end_change();
	clear_picks();
	show_after_step();
}

static void delay_turn()
{
	wait_with(DELAYING);
}

static void ready_turn()
{
	wait_with(READYING);
}

// The picked combatant, waiting, acts now: after or before the one whose turn it is.
static void act_with(bool before_turn)
{
	if (picked_combatant == -1)
		return;
	begin_change(CHANGE_ACT);
	act_now(picked_combatant, before_turn);
	end_change();
	show_after_step();
}

static void act_now_after()
{
	act_with(false);
}

static void act_now_before()
{
	act_with(true);
}

static void undo_encounter_change()
{
	undo_change();
	take_back_cast_dice();
	page_news.clear();
	show_after_step();
}

static void start_encounter_fight()
{
	begin_change(CHANGE_NEW_FIGHT);
	start_new_fight();
	end_change();
	clear_picks();
	last_roll.clear();
	page_news.clear();
	show_after_step();
}

// Every picked combatant taken off the fight's list.
static void remove_picked()
{
	begin_change(CHANGE_LIST);
	for (int picked : picks_in_order())
		remove_from_fight(picked);
	end_change();
	clear_picks();
	show_after_step();
}

static void clear_dead_combatants()
{
	begin_change(CHANGE_LIST);
	clear_dead();
	end_change();
	show_after_step();
}

// Every effect on the picked combatants ended.
static void end_picked_effects()
{
	begin_change(CHANGE_EFFECT);
	for (int picked : picks_in_order())
		end_effects(picked);
	end_change();
	show_after_step();
}

// The operations of "More", in the order of EncounterAction.
static void (*const encounter_actions[])() = {
	// operation              entry
	delay_turn,               // "Delay"
	ready_turn,               // "Ready"
	act_now_after,            // "Act Now"
	act_now_before,           // "Act Before"
	undo_encounter_change,    // "Undo"
	start_encounter_fight,    // "New Fight"
	remove_picked,            // "Remove"
	clear_dead_combatants,    // "Clear Dead"
	end_picked_effects,       // "End Effects"
	new_party_session,        // "New Session"
	toggle_fight_row,         // "Fight Row"
	halve_picked_damage,      // "Half"
};
static_assert(sizeof encounter_actions / sizeof encounter_actions[0] == ENCOUNTER_ACTION_COUNT,
	"one operation per entry of More");

void run_encounter_action(int position)
{
	if (position < 0 || position >= ENCOUNTER_ACTION_COUNT)
		return;
	encounter_actions[position]();
}

