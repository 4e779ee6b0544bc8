// The fight: the combatants gathered from the roster, their initiative order,
// the rounds and turns, the hit-point states, damage and healing, the party's
// rest, and the steps of the undo.
#include "encounter/encounter.h"

#include "base/basics.h"
#include "editor/character_sheet.h"
#include "log/session_log.h"
#include "log/unsaved_work.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <numeric>
#include <random>
#include <string>
#include <vector>

bool has_initiative_result[ROSTER_SIZE];
int32_t initiative_results[ROSTER_SIZE];
int roll_offs[ROSTER_SIZE];
bool left_out[ROSTER_SIZE];
bool acted[ROSTER_SIZE];
int waiting[ROSTER_SIZE];
bool stable[ROSTER_SIZE];
int tie_places[ROSTER_SIZE];

int turn_order[ROSTER_SIZE];
int combatant_count = 0;
int encounter_round = 0;
int turn_record = -1;

static std::mt19937 dice{std::random_device{}()};

// The fight's state as one undo step keeps it: every array and number above
// but the order, which follows from them.
static const struct {
	void *data;
	size_t size;
} fight_state[] = {
	// data                  size
	{has_initiative_result,  sizeof has_initiative_result},
	{initiative_results,     sizeof initiative_results},
	{roll_offs,              sizeof roll_offs},
	{left_out,               sizeof left_out},
	{acted,                  sizeof acted},
	{waiting,                sizeof waiting},
	{stable,                 sizeof stable},
	{tie_places,             sizeof tie_places},
	{&encounter_round,       sizeof encounter_round},
	{&turn_record,           sizeof turn_record},
};

// The names of the kinds of change, as the trace gives them.
static const char *const change_names[] = {
	// name          kind
	"damage",        // CHANGE_DAMAGE
	"result",        // CHANGE_RESULT
	"roll",          // CHANGE_ROLL
	"leave-out",     // CHANGE_LEAVE_OUT
	"next",          // CHANGE_NEXT
	"wait",          // CHANGE_WAIT
	"act",           // CHANGE_ACT
	"stabilise",     // CHANGE_STABILISE
	"new-fight",     // CHANGE_NEW_FIGHT
};
static_assert(sizeof change_names / sizeof change_names[0] == CHANGE_KINDS, "one name per kind of change");

// A damage line a change added to a player's log.
struct LoggedDamage {
	int player;
	std::string line;
};

// One step of the undo: the fight before it, the hit points it changed (before
// and after) and the log lines it added.
struct Change {
	ChangeKind kind;
	std::string fight;
	int32_t hits_before[ROSTER_SIZE];
	int32_t hits_after[ROSTER_SIZE];
	std::vector<LoggedDamage> lines;
};

static std::deque<Change> changes;
// The step being made between begin_change and end_change.
static bool change_open = false;

// The fight's state as bytes, in the order of fight_state.
static std::string fight_bytes()
{
	std::string bytes;
	for (const auto &part : fight_state)
		bytes.append(static_cast<const char *>(part.data), part.size);
	return bytes;
}

// Puts back the fight's state from its bytes.
static void restore_fight(const std::string &bytes)
{
	size_t at = 0;
	for (const auto &part : fight_state) {
		memcpy(part.data, bytes.data() + at, part.size);
		at += part.size;
	}
}

// A 64-bit sum or difference brought back inside int32.
static int32_t clamp_to_int32(int64_t value)
{
	return (int32_t)std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

void reset_encounter()
{
	std::fill(std::begin(has_initiative_result), std::end(has_initiative_result), false);
	std::fill(std::begin(initiative_results), std::end(initiative_results), 0);
	std::fill(std::begin(roll_offs), std::end(roll_offs), 0);
	std::fill(std::begin(left_out), std::end(left_out), false);
	std::fill(std::begin(acted), std::end(acted), false);
	std::fill(std::begin(waiting), std::end(waiting), NOT_WAITING);
	std::fill(std::begin(stable), std::end(stable), false);
	std::fill(std::begin(tie_places), std::end(tie_places), 0);
	combatant_count = 0;
	encounter_round = 0;
	turn_record = -1;
	changes.clear();
	change_open = false;
}

void seed_dice(unsigned seed)
{
	dice.seed(seed);
}

int roll_die(int sides)
{
	return std::uniform_int_distribution<int>(1, sides)(dice);
}

bool is_combatant(int record)
{
	return record >= 0 && record < ROSTER_SIZE && roster[record].name[0] != '\0' && roster[record].hits_max > 0;
}

bool is_down(int record)
{
	return roster[record].hits_cur <= 0;
}

HitState hit_state(int record)
{
	int32_t hits = roster[record].hits_cur;
	if (hits > 0)
		return HEALTHY;
	if (hits == 0)
		return DISABLED;
	if (hits <= DEAD_HITS)
		return DEAD;
	return stable[record] ? STABLE : DYING;
}

bool takes_turns(int record)
{
	return is_combatant(record) && !left_out[record] && hit_state(record) != DEAD;
}

bool acts_before(int a, int b)
{
	if (has_initiative_result[a] != has_initiative_result[b])
		return has_initiative_result[a];
	if (has_initiative_result[a] && initiative_results[a] != initiative_results[b])
		return initiative_results[a] > initiative_results[b];
	if (tie_places[a] != tie_places[b])
		return tie_places[a] > tie_places[b];
	if (roster[a].initiative != roster[b].initiative)
		return roster[a].initiative > roster[b].initiative;
	if (roll_offs[a] != roll_offs[b])
		return roll_offs[a] > roll_offs[b];
	return a < b;
}

// The position of a record in turn_order, -1 when it is not there.
static int turn_position(int record)
{
	for (int i = 0; i < combatant_count; i++)
		if (turn_order[i] == record)
			return i;
	return -1;
}

// Writes the turn order to the trace, one roster index after another.
static void trace_order()
{
	std::string line = "eORD:";
	for (int i = 0; i < combatant_count; i++)
		line += " " + std::to_string(turn_order[i]);
	trace("%s\n", line.c_str());
}

// Writes whose turn it is in which round to the trace.
static void trace_turn()
{
	trace("eTRN: %d %d\n", encounter_round, turn_record);
}

// The first in order who takes turns, has not acted this round and does not
// wait; -1 when there is none.
static int first_to_act()
{
	for (int i = 0; i < combatant_count; i++) {
		int record = turn_order[i];
		if (takes_turns(record) && !acted[record] && waiting[record] == NOT_WAITING)
			return record;
	}
	return -1;
}

// True once the fight's first combatant has acted (or waited).
static bool fight_under_way()
{
	if (encounter_round > 1)
		return true;
	for (int r = 0; r < ROSTER_SIZE; r++)
		if (acted[r] || waiting[r] != NOT_WAITING)
			return true;
	return false;
}

void gather_combatants()
{
	combatant_count = 0;
	for (int r = 0; r < ROSTER_SIZE; r++)
		if (is_combatant(r))
			turn_order[combatant_count++] = r;
	std::sort(turn_order, turn_order + combatant_count, acts_before);
	if (turn_record != -1 && turn_position(turn_record) == -1)
		turn_record = -1;
	if (encounter_round == 1 && !fight_under_way())
		turn_record = first_to_act();
}

void roll_initiative()
{
	gather_combatants();
	bool starting = encounter_round == 0;
	if (starting) {
		int permutation[ROSTER_SIZE];
		std::iota(permutation, permutation + ROSTER_SIZE, 0);
		std::shuffle(permutation, permutation + ROSTER_SIZE, dice);
		std::copy(permutation, permutation + ROSTER_SIZE, roll_offs);
	}
	for (int record = 0; record < ROSTER_SIZE; record++) {
		if (!is_combatant(record) || has_initiative_result[record])
			continue;
		int die = roll_die(INITIATIVE_DIE);
		initiative_results[record] = clamp_to_int32((int64_t)die + roster[record].initiative);
		has_initiative_result[record] = true;
		trace("eROL: %d %d %d %d\n", record, die, roster[record].initiative, initiative_results[record]);
	}
	int turn_before = turn_record;
	if (starting)
		encounter_round = 1;
	gather_combatants();
	trace_order();
	if (starting || turn_record != turn_before)
		trace_turn();
}

void start_new_fight()
{
	trace("eNEW:\n");
	std::fill(std::begin(has_initiative_result), std::end(has_initiative_result), false);
	std::fill(std::begin(initiative_results), std::end(initiative_results), 0);
	std::fill(std::begin(acted), std::end(acted), false);
	std::fill(std::begin(waiting), std::end(waiting), NOT_WAITING);
	std::fill(std::begin(tie_places), std::end(tie_places), 0);
	encounter_round = 0;
	turn_record = -1;
	gather_combatants();
}

void set_initiative_result(int record, int32_t result)
{
	if (!is_combatant(record))
		return;
	trace("eINI: %d %d\n", record, result);
	initiative_results[record] = result;
	has_initiative_result[record] = true;
	tie_places[record] = 0;
	int turn_before = turn_record;
	gather_combatants();
	trace_order();
	if (turn_record != turn_before)
		trace_turn();
}

// True while somebody takes turns in the fight.
static bool anyone_takes_turns()
{
	for (int i = 0; i < combatant_count; i++)
		if (takes_turns(turn_order[i]))
			return true;
	return false;
}

// The turn to the first in order who has still to act this round; when nobody
// has, the next round begins, in which those still waiting act in their place.
static void pass_turn()
{
	int next = first_to_act();
	if (next == -1) {
		encounter_round++;
		std::fill(std::begin(acted), std::end(acted), false);
		std::fill(std::begin(waiting), std::end(waiting), NOT_WAITING);
		next = first_to_act();
	}
	turn_record = next;
	trace_turn();
}

void next_turn()
{
	gather_combatants();
	if (!anyone_takes_turns())
		return;
	if (encounter_round == 0) {
		encounter_round = 1;
		turn_record = first_to_act();
		trace_turn();
		return;
	}
	if (turn_record != -1)
		acted[turn_record] = true;
	pass_turn();
}

void wait_turn(int kind)
{
	gather_combatants();
	if (encounter_round == 0 || turn_record == -1 || (kind != DELAYING && kind != READYING))
		return;
	trace("eWAI: %d %d %d\n", encounter_round, turn_record, kind);
	waiting[turn_record] = kind;
	pass_turn();
}

// Gives record the place right before (or after) neighbour in the order: the
// neighbour's result, and a place among those of that result as they stand.
static void place_beside(int record, int neighbour, bool before)
{
	has_initiative_result[record] = has_initiative_result[neighbour];
	initiative_results[record] = initiative_results[neighbour];
	std::vector<int> tied;
	for (int i = 0; i < combatant_count; i++) {
		int other = turn_order[i];
		if (other != record && has_initiative_result[other] == has_initiative_result[neighbour] &&
				(!has_initiative_result[other] || initiative_results[other] == initiative_results[neighbour]))
			tied.push_back(other);
	}
	for (size_t i = 0; i < tied.size(); i++)
		tie_places[tied[i]] = 2 * (int)(tied.size() - i);
	tie_places[record] = tie_places[neighbour] + (before ? 1 : -1);
}

void act_now(int record, bool before_turn)
{
	gather_combatants();
	if (!takes_turns(record) || waiting[record] == NOT_WAITING)
		return;
	waiting[record] = NOT_WAITING;
	int turn = turn_record;
	if (turn != -1 && turn != record) {
		if (!before_turn)
			acted[turn] = true;
		place_beside(record, turn, before_turn);
	}
	trace("eACT: %d %d %d\n", record, before_turn ? 1 : 0, initiative_results[record]);
	turn_record = record;
	gather_combatants();
	trace_order();
	trace_turn();
}

// Adds a damage line to a player's log and keeps it with the step being made.
static void log_damage(int player, int64_t amount)
{
	const char *line = damage_line((double)amount, roster[player].hits_cur);
	if (change_open)
		changes.back().lines.push_back({player, line});
	add_log_line(player, line);
}

void apply_damage(int record, int64_t amount)
{
	if (!is_combatant(record) || amount == 0)
		return;
	CharacterRecord &target = roster[record];
	int32_t after = hits_after_damage(target.hits_cur, amount);
	if (amount < 0)
		after = std::max(target.hits_cur, std::min(target.hits_max, after));
	target.hits_cur = after;
	if (amount > 0 || after > 0)
		stable[record] = false;
	trace("eDAM: %d %lld %d\n", record, (long long)amount, target.hits_cur);
	show_edited_hits(record);
	if (record < PLAYER_COUNT)
		log_damage(record, amount);
}

int roll_stabilisation()
{
	int record = turn_record;
	if (record == -1 || hit_state(record) != DYING)
		return 0;
	int roll = roll_die(STABILISE_DIE);
	if (roll <= STABILISE_CHANCE)
		stable[record] = true;
	else
		apply_damage(record, 1);
	trace("eSTB: %d %d %d\n", record, roll, roster[record].hits_cur);
	return roll;
}

void set_left_out(int record, bool out)
{
	if (!is_combatant(record))
		return;
	trace("eOUT: %d %d\n", record, out ? 1 : 0);
	left_out[record] = out;
}

void rest_party()
{
	trace("eRST:\n");
	for (int player = 0; player < PLAYER_COUNT; player++)
		if (roster[player].name[0] != '\0')
			log_new_day_for(player);
}

void begin_change(ChangeKind kind)
{
	if (change_open)
		return;
	if (changes.size() == MAX_UNDO_STEPS)
		changes.pop_front();
	Change change;
	change.kind = kind;
	change.fight = fight_bytes();
	for (int r = 0; r < ROSTER_SIZE; r++)
		change.hits_before[r] = roster[r].hits_cur;
	changes.push_back(change);
	change_open = true;
}

void end_change()
{
	if (!change_open)
		return;
	change_open = false;
	Change &change = changes.back();
	bool changed = change.fight != fight_bytes() || !change.lines.empty();
	for (int r = 0; r < ROSTER_SIZE; r++) {
		change.hits_after[r] = roster[r].hits_cur;
		changed = changed || change.hits_after[r] != change.hits_before[r];
	}
	if (!changed)
		changes.pop_back();
}

bool undo_change()
{
	if (change_open || changes.empty())
		return false;
	Change change = changes.back();
	changes.pop_back();
	restore_fight(change.fight);
	for (int r = 0; r < ROSTER_SIZE; r++) {
		if (change.hits_after[r] == change.hits_before[r])
			continue;
		roster[r].hits_cur = clamp_to_int32((int64_t)roster[r].hits_cur + change.hits_before[r] - change.hits_after[r]);
		show_edited_hits(r);
	}
	for (auto line = change.lines.rbegin(); line != change.lines.rend(); ++line) {
		int player = line->player;
		if (take_back_log_line(player, line->line.c_str()))
			continue;
		double reversed = (double)change.hits_after[player] - change.hits_before[player];
		add_log_line(player, damage_line(reversed, roster[player].hits_cur));
	}
	show_unsaved_marks();
	gather_combatants();
	trace("eUND: %s %d\n", change_names[change.kind], (int)changes.size());
	return true;
}

int undo_steps()
{
	return (int)changes.size();
}
