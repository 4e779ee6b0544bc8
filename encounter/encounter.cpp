// The fight: the combatants gathered from the roster, their initiative order,
// the rounds and turns, damage and healing, and the party's rest.
#include "encounter/encounter.h"

#include "base/basics.h"
#include "log/session_log.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

// Runs a fight over the roster, with its state in arrays indexed by roster record and a sorted
// list of the indexes that take part. Rolling or typing a result updates those arrays and then
// gathers and sorts the list again, since the sort reads them. Advancing the turn also gathers
// first, so roster edits count from then on. The turn is held as a roster index, not a position,
// and so survives a re-sort.
bool has_initiative_result[ROSTER_SIZE];
int32_t initiative_results[ROSTER_SIZE];
int roll_offs[ROSTER_SIZE];
bool left_out[ROSTER_SIZE];

int turn_order[ROSTER_SIZE];
int combatant_count = 0;
int encounter_round = 0;
int turn_record = -1;

static std::mt19937 dice{std::random_device{}()};

// A 64-bit sum or difference brought back inside int32.
static int32_t clamp_to_int32(int64_t value)
{
	// The sum must already be 64-bit when it arrives: 2147483640 + 20 gives 2147483660, which is
	// stored as 2147483647 instead of overflowing.
	return (int32_t)std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

void reset_encounter()
{
	std::fill(std::begin(has_initiative_result), std::end(has_initiative_result), false);
	std::fill(std::begin(initiative_results), std::end(initiative_results), 0);
	std::fill(std::begin(roll_offs), std::end(roll_offs), 0);
	std::fill(std::begin(left_out), std::end(left_out), false);
	combatant_count = 0;
	encounter_round = 0;
	turn_record = -1;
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
	// The index is not checked here, so callers must pass a valid one.
	return roster[record].hits_cur <= 0;
}

bool acts_before(int a, int b)
{
	if (has_initiative_result[a] != has_initiative_result[b])
		return has_initiative_result[a];
	if (has_initiative_result[a] && initiative_results[a] != initiative_results[b])
		return initiative_results[a] > initiative_results[b];
	if (roster[a].initiative != roster[b].initiative)
		return roster[a].initiative > roster[b].initiative;
	if (roll_offs[a] != roll_offs[b])
		return roll_offs[a] > roll_offs[b];
	// Roll-offs are all 0 before the first roll, so the index settles ties and gives std::sort a
	// strict order.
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

void gather_combatants()
{
	combatant_count = 0;
	for (int r = 0; r < ROSTER_SIZE; r++)
		if (is_combatant(r))
			turn_order[combatant_count++] = r;
	std::sort(turn_order, turn_order + combatant_count, acts_before);
	// A record that no longer fights cannot keep the turn; -1 makes the next scan start at the
	// top.
	if (turn_record != -1 && turn_position(turn_record) == -1)
		turn_record = -1;
}

// The first combatant from position start on who fights; -1 when there is none.
static int first_fighter_from(int start)
{
	// Skips only those left out, so a combatant at 0 hit points still gets its turn.
	for (int i = start; i < combatant_count; i++)
		if (!left_out[turn_order[i]])
			return turn_order[i];
	return -1;
}

// Writes whose turn it is in which round to the trace.
static void trace_turn()
{
	trace("eTRN: %d %d\n", encounter_round, turn_record);
}

void roll_initiative()
{
	// Shuffling the indexes gives every record a different roll-off, which plain die rolls would
	// not guarantee.
	int permutation[ROSTER_SIZE];
	std::iota(permutation, permutation + ROSTER_SIZE, 0);
	std::shuffle(permutation, permutation + ROSTER_SIZE, dice);
	for (int r = 0; r < ROSTER_SIZE; r++)
		roll_offs[r] = permutation[r];
	for (int record = 0; record < ROSTER_SIZE; record++) {
		if (!is_combatant(record))
			continue;
		int die = roll_die(INITIATIVE_DIE);
		initiative_results[record] = clamp_to_int32((int64_t)die + roster[record].initiative);
		has_initiative_result[record] = true;
		trace("eROL: %d %d %d %d\n", record, die, roster[record].initiative, initiative_results[record]);
	}
	gather_combatants();
	trace_order();
	encounter_round = 1;
	turn_record = first_fighter_from(0);
	trace_turn();
}

void set_initiative_result(int record, int32_t result)
{
	if (!is_combatant(record))
		return;
	trace("eINI: %d %d\n", record, result);
	initiative_results[record] = result;
	has_initiative_result[record] = true;
	gather_combatants();
	trace_order();
}

void next_turn()
{
	gather_combatants();
	int next = -1;
	// With order 4, 0, 11 and the turn at 11, the scan starts at position 3 and finds nobody, so
	// record 4 opens the next round.
	if (encounter_round > 0)
		next = first_fighter_from(turn_position(turn_record) + 1);
	if (next == -1) {
		next = first_fighter_from(0);
		// When everyone is left out, round and turn stay as they were.
		if (next == -1)
			return;
		encounter_round++;
	}
	turn_record = next;
	trace_turn();
}

void set_left_out(int record, bool out)
{
	if (!is_combatant(record))
		return;
	trace("eOUT: %d %d\n", record, out ? 1 : 0);
	// The turn does not move here; the mark counts when the next fighter is sought.
	left_out[record] = out;
}

void apply_damage(int record, int32_t amount)
{
	if (!is_combatant(record) || amount == 0)
		return;
	CharacterRecord &target = roster[record];
	// Subtracting a negative amount heals: 5 - (-3) gives 8.
	target.hits_cur = clamp_to_int32((int64_t)target.hits_cur - amount);
	trace("eDAM: %d %d %d\n", record, amount, target.hits_cur);
	if (record >= PLAYER_COUNT)
		return;
	add_log_line(record, damage_line(amount, target.hits_cur));
}

void rest_party()
{
	trace("eRST:\n");
	// Only a name is needed here, so a player without maximum hit points rests too.
	for (int player = 0; player < PLAYER_COUNT; player++)
		if (roster[player].name[0] != '\0')
			log_new_day_for(player);
}
