// The fight: the combatants gathered from the roster and the copies, their
// initiative order, the rounds and turns, the hit-point states, damage and
// healing, temporary hit points and subdual damage, the effects that count
// down, the party's rest, and the steps of the undo.
#include "encounter/encounter.h"

#include "base/basics.h"
#include "base/whole_number.h"
#include "editor/character_sheet.h"
#include "log/session_log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <numeric>
#include <random>
#include <string>
#include <strings.h>
#include <vector>

// Runs the fight on parallel arrays indexed by combatant: an index below FIRST_COPY is a roster
// record itself, a higher one is a copy slot that names its record in copy_records. Changes to who
// fights or in what order end in gather_combatants, which sorts turn_order afresh and may drop or
// move turn_record. A turn goes through pass_turn to start_turn, where timed effects count down.
// Callers put changes between begin_change and end_change to make them one step: the step holds
// the arrays as bytes and the roster's hit points, and log lines and spent slots are attached
// while it is open.
bool has_initiative_result[MAX_COMBATANTS];
int32_t initiative_results[MAX_COMBATANTS];
// The draw between combatants still tied, higher first. roll_initiative deals out a shuffled 0 to
// MAX_COMBATANTS - 1 when the fight starts, so at that point only members of one group share a
// value.
int roll_offs[MAX_COMBATANTS];
bool left_out[MAX_COMBATANTS];
bool acted[MAX_COMBATANTS];
int waiting[MAX_COMBATANTS];
// Matters only for hit points below 0 but above DEAD_HITS, where hit_state uses it to tell STABLE
// from DYING.
bool stable[MAX_COMBATANTS];
// 0 unless place_beside has ranked the combatants of one result; the higher place acts first.
int tie_places[MAX_COMBATANTS];
int32_t temp_hits[MAX_COMBATANTS];
int32_t subdual_damage[MAX_COMBATANTS];
bool removed[ROSTER_SIZE];
// The roster record a copy slot stands for, -1 for a free slot. Static storage starts as zeros,
// which would read as copies of record 0, so reset_encounter has to run before the first
// gather_combatants.
int copy_records[MAX_COMBATANTS];
int copy_numbers[MAX_COMBATANTS];
int32_t copy_hits[MAX_COMBATANTS];
bool grouped[MAX_COMBATANTS];
// The first effect_count entries are in use, packed in the order they were added; code that drops
// one moves the later ones down.
Effect effects[MAX_EFFECTS];
int effect_count = 0;
std::vector<std::string> effects_ended;
int32_t rest_heals[PLAYER_COUNT];

const char *const conditions[CONDITION_COUNT] = {
	"blinded", "confused", "dazed", "deafened", "entangled", "exhausted", "fatigued", "frightened", "grappled",
	"helpless", "held", "invisible", "nauseated", "panicked", "paralyzed", "prone", "shaken", "staggered", "stunned",
	"unconscious",
};

const char *const effect_length_names[EFFECT_LENGTHS] = {
	// name            length
	"rounds",          // EFFECT_ROUNDS
	"none",            // EFFECT_NONE
	"concentration",   // EFFECT_CONCENTRATION
	"permanent",       // EFFECT_PERMANENT
};

int turn_order[MAX_COMBATANTS];
int combatant_count = 0;
int encounter_round = 0;
// A combatant index, so it may be a copy; -1 when nobody has the turn, as before the fight or
// after its holder was removed.
int turn_record = -1;

// One generator serves both the dice and the shuffle of roll-offs, so a fixed seed_dice repeats
// both as long as the calls come in the same order.
static std::mt19937 dice{std::random_device{}()};

// The fight's state as one undo step keeps it: every array and number above
// but the order, which follows from them.
static const struct {
	// The bytes are copied raw in both directions, so only plain data that owns no memory may be
	// listed. A new fight variable that is not listed here keeps its value through an undo.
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
	{temp_hits,              sizeof temp_hits},
	{subdual_damage,         sizeof subdual_damage},
	{removed,                sizeof removed},
	{copy_records,           sizeof copy_records},
	{copy_numbers,           sizeof copy_numbers},
	{copy_hits,              sizeof copy_hits},
	{grouped,                sizeof grouped},
	{effects,                sizeof effects},
	{&effect_count,          sizeof effect_count},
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
	"list",          // CHANGE_LIST
	"effect",        // CHANGE_EFFECT
	"cast",          // CHANGE_CAST
};
// undo_change indexes the names by kind. This catches a missing name but not a swapped one, so the
// order has to follow the enum by hand.
static_assert(sizeof change_names / sizeof change_names[0] == CHANGE_KINDS, "one name per kind of change");

// A line a change added to a player's log: a damage line, which a reversing
// line takes back once it is saved, or another (a cast's), which stays then.
struct LoggedDamage {
	int player;
	// Kept as text because undo_change hands the same text to take_back_log_line.
	std::string line;
	bool damage;
};

// A spell row whose used count a change raised by one.
struct SpentSlot {
	int record;
	int row;
};

// One step of the undo: the fight before it, the hit points it changed (before
// and after) and the log lines it added.
struct Change {
	ChangeKind kind;
	std::string fight;
	// Roster records only; the hit points of copies are in copy_hits and so already among the
	// fight's bytes.
	int32_t hits_before[ROSTER_SIZE];
	int32_t hits_after[ROSTER_SIZE];
	std::vector<LoggedDamage> lines;
	std::vector<SpentSlot> slots;
};

// The newest step is at the back; begin_change drops the oldest from the front once MAX_UNDO_STEPS
// are held.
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

// No copies, no effects, no temporary hit points or subdual damage.
static void clear_fight_extras()
{
	std::fill(std::begin(temp_hits), std::end(temp_hits), 0);
	std::fill(std::begin(subdual_damage), std::end(subdual_damage), 0);
	std::fill(std::begin(copy_records), std::end(copy_records), -1);
	std::fill(std::begin(copy_numbers), std::end(copy_numbers), 0);
	std::fill(std::begin(copy_hits), std::end(copy_hits), 0);
	std::fill(std::begin(grouped), std::end(grouped), false);
	// Only the marks of copy slots go; start_new_fight relies on this to keep a roster record's
	// left_out mark from one fight to the next.
	std::fill(left_out + FIRST_COPY, left_out + MAX_COMBATANTS, false);
	memset(effects, 0, sizeof effects);
	effect_count = 0;
	effects_ended.clear();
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
	std::fill(std::begin(removed), std::end(removed), false);
	clear_fight_extras();
	combatant_count = 0;
	encounter_round = 0;
	turn_record = -1;
	// The steps hold states of the fight just wiped, so none may be undone after this.
	changes.clear();
	change_open = false;
}

void seed_dice(unsigned seed)
{
	dice.seed(seed);
}

// Both ends are included; sides has to be at least 1, which the distribution requires.
int roll_die(int sides)
{
	return std::uniform_int_distribution<int>(1, sides)(dice);
}

// For a free copy slot this gives -1, which must not be used to index the roster; is_combatant
// rules that out.
int record_of(int combatant)
{
	return combatant < FIRST_COPY ? combatant : copy_records[combatant];
}

// Returns a reference so that callers change the place where the number lives: the character's own
// record, or the copy's entry, which leaves the record's hit points alone.
int32_t &hits_of(int combatant)
{
	return combatant < FIRST_COPY ? roster[combatant].hits_cur : copy_hits[combatant];
}

std::string combatant_name(int combatant)
{
	int record = record_of(combatant);
	std::string name = field_text(roster[record].name, sizeof roster[record].name);
	return combatant < FIRST_COPY ? name : name + " " + std::to_string(copy_numbers[combatant]);
}

// True for a record with a name and some maximum hit points.
static bool can_fight(int record)
{
	return record >= 0 && record < ROSTER_SIZE && roster[record].name[0] != '\0' && roster[record].hits_max > 0;
}

// Takes any combatant index, copies included, and checks the range first, so callers may pass -1.
// A record that loses its name or maximum hit points drops out together with its copies.
bool is_combatant(int record)
{
	if (record < 0 || record >= MAX_COMBATANTS)
		return false;
	if (record < FIRST_COPY)
		return can_fight(record) && !removed[record];
	return copy_records[record] != -1 && can_fight(copy_records[record]);
}

bool is_down(int record)
{
	return hits_of(record) <= 0;
}

// Subdual damage counts only while hit points are above 0: with 8 hit points, 7 subdual is still
// HEALTHY, 8 is STAGGERED and 9 is UNCONSCIOUS. From 0 down the hit points alone decide, with the
// stable mark.
HitState hit_state(int record)
{
	int32_t hits = hits_of(record);
	if (hits > 0 && subdual_damage[record] >= hits)
		return subdual_damage[record] == hits ? STAGGERED : UNCONSCIOUS;
	if (hits > 0)
		return HEALTHY;
	if (hits == 0)
		return DISABLED;
	if (hits <= DEAD_HITS)
		return DEAD;
	return stable[record] ? STABLE : DYING;
}

// Only the dead and those left out are passed over; the dying still get a turn, and
// roll_stabilisation needs that because it rolls for turn_record.
bool takes_turns(int record)
{
	return is_combatant(record) && !left_out[record] && hit_state(record) != DEAD;
}

// The sort order of turn_order. Those with a result come before those without, then the higher
// result, tie place, initiative and roll-off win in that order. The index settles what is left, so
// two different combatants never compare equal and the order is repeatable.
bool acts_before(int a, int b)
{
	if (has_initiative_result[a] != has_initiative_result[b])
		return has_initiative_result[a];
	if (has_initiative_result[a] && initiative_results[a] != initiative_results[b])
		return initiative_results[a] > initiative_results[b];
	if (tie_places[a] != tie_places[b])
		return tie_places[a] > tie_places[b];
	int32_t initiative_a = roster[record_of(a)].initiative, initiative_b = roster[record_of(b)].initiative;
	if (initiative_a != initiative_b)
		return initiative_a > initiative_b;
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
	// The acted and waiting marks are wiped at each new round, so from round 2 on they can't show
	// that somebody has already had a turn.
	if (encounter_round > 1)
		return true;
	for (int r = 0; r < MAX_COMBATANTS; r++)
		if (acted[r] || waiting[r] != NOT_WAITING)
			return true;
	return false;
}

void gather_combatants()
{
	combatant_count = 0;
	for (int r = 0; r < MAX_COMBATANTS; r++)
		if (is_combatant(r))
			turn_order[combatant_count++] = r;
	std::sort(turn_order, turn_order + combatant_count, acts_before);
	// The holder of the turn may just have left the fight; a stale index would let next_turn mark
	// an absent combatant as acted.
	if (turn_record != -1 && turn_position(turn_record) == -1)
		turn_record = -1;
	// Until somebody has acted in round 1, a changed result or a newcomer moves the turn to
	// whoever is now first. After that the turn stays where it is, even if the order changes
	// around it.
	if (encounter_round == 1 && !fight_under_way())
		turn_record = first_to_act();
}

// True when a and b are one combatant, or grouped copies of one record.
static bool same_group(int a, int b)
{
	if (a == b)
		return true;
	return a >= FIRST_COPY && b >= FIRST_COPY && grouped[a] && grouped[b] && copy_records[a] != -1 &&
		copy_records[a] == copy_records[b];
}

// The first of a combatant's group, whose result and roll-off the group shares.
static int group_leader(int combatant)
{
	for (int c = FIRST_COPY; c < combatant; c++)
		if (same_group(c, combatant))
			return c;
	return combatant;
}

// Every grouped copy takes its leader's roll-off, so that the group acts together.
static void share_group_roll_offs()
{
	for (int c = FIRST_COPY; c < MAX_COMBATANTS; c++)
		if (copy_records[c] != -1)
			roll_offs[c] = roll_offs[group_leader(c)];
}

// Rolls only for combatants without a result, so a typed result stays and a second call in
// mid-fight serves just the newcomers. Roll-offs are dealt only when the fight starts.
void roll_initiative()
{
	gather_combatants();
	bool starting = encounter_round == 0;
	if (starting) {
		int permutation[MAX_COMBATANTS];
		std::iota(permutation, permutation + MAX_COMBATANTS, 0);
		std::shuffle(permutation, permutation + MAX_COMBATANTS, dice);
		std::copy(permutation, permutation + MAX_COMBATANTS, roll_offs);
		share_group_roll_offs();
	}
	for (int record = 0; record < MAX_COMBATANTS; record++) {
		if (!is_combatant(record) || has_initiative_result[record])
			continue;
		// A leader has a lower index than the rest of its group, so this loop has already given it
		// a result by the time a member comes up and copies it.
		int leader = group_leader(record);
		if (leader != record && has_initiative_result[leader]) {
			initiative_results[record] = initiative_results[leader];
			has_initiative_result[record] = true;
			continue;
		}
		int32_t initiative = roster[record_of(record)].initiative;
		int die = roll_die(INITIATIVE_DIE);
		// Added in 64 bits because a record's initiative may be near the int32 limit.
		initiative_results[record] = clamped_to_int32((int64_t)die + initiative);
		has_initiative_result[record] = true;
		trace("eROL: %d %d %d %d\n", record, die, initiative, initiative_results[record]);
	}
	int turn_before = turn_record;
	if (starting)
		encounter_round = 1;
	gather_combatants();
	trace_order();
	if (starting || turn_record != turn_before)
		trace_turn();
}

// Leaves the undo steps alone, so the new fight can itself be a step that is taken back. The
// left_out and stable marks of roster records also carry over.
void start_new_fight()
{
	trace("eNEW:\n");
	std::fill(std::begin(has_initiative_result), std::end(has_initiative_result), false);
	std::fill(std::begin(initiative_results), std::end(initiative_results), 0);
	std::fill(std::begin(acted), std::end(acted), false);
	std::fill(std::begin(waiting), std::end(waiting), NOT_WAITING);
	std::fill(std::begin(tie_places), std::end(tie_places), 0);
	clear_fight_extras();
	// Built afresh rather than added to: a living record taken out of the last fight is back in,
	// and a dead one starts outside.
	for (int r = 0; r < ROSTER_SIZE; r++)
		removed[r] = can_fight(r) && roster[r].hits_cur <= DEAD_HITS;
	encounter_round = 0;
	turn_record = -1;
	gather_combatants();
}

void set_initiative_result(int record, int32_t result)
{
	if (!is_combatant(record))
		return;
	trace("eINI: %d %d\n", record, result);
	// The whole group gets the result, so its members stay together in the order.
	for (int c = 0; c < MAX_COMBATANTS; c++) {
		if (!same_group(c, record))
			continue;
		initiative_results[c] = result;
		has_initiative_result[c] = true;
		// A place among the ties of the old result would mean nothing among those of the new one.
		tie_places[c] = 0;
	}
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
	if (next != -1)
		start_turn(next);
}

// Before the fight has begun this only opens round 1 and gives out the first turn; nobody is
// marked as acted. When the holder has been removed, turn_record is -1 and the turn simply passes
// on.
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

// The one who waits is not marked as acted; first_to_act skips it until act_now brings it in or
// the next round clears the mark.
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
		// Combatants without a result count as tied with each other, so a neighbour without one
		// can be placed beside as well.
		if (other != record && has_initiative_result[other] == has_initiative_result[neighbour] &&
				(!has_initiative_result[other] || initiative_results[other] == initiative_results[neighbour]))
			tied.push_back(other);
	}
	// Places step by two to leave a gap on either side of each: three tied combatants get 6, 4 and
	// 2, so going before the second gives 5 and going after it gives 3.
	for (size_t i = 0; i < tied.size(); i++)
		tie_places[tied[i]] = 2 * (int)(tied.size() - i);
	tie_places[record] = tie_places[neighbour] + (before ? 1 : -1);
}

// Brings in a combatant that waits, and moves it for good to a place beside the one whose turn it
// interrupts. With before_turn that one has not acted yet and gets its turn back afterwards;
// otherwise its turn is over.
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
	// May come again for the interrupted combatant in the same round; counted_round keeps its
	// effects from counting twice.
	start_turn(record);
}

// Adds a damage line to a player's log and keeps it with the step being made.
static void log_damage(int player, int64_t amount)
{
	const char *line = damage_line((double)amount, hits_of(player));
	if (change_open)
		changes.back().lines.push_back({player, line, true});
	add_log_line(player, line);
}

// Positive amounts are damage, negative ones healing. Damage uses up temporary hit points first,
// healing also takes away subdual damage, and what is left changes the real hit points. Damage
// absorbed in full returns early, so it leaves the stable mark alone and writes no log line.
void apply_damage(int record, int64_t amount)
{
	if (!is_combatant(record) || amount == 0)
		return;
	// With 5 temporary hit points, 12 damage gives 5 absorbed and 7 that go on; healing is clamped
	// to 0 and absorbs nothing.
	int32_t absorbed = (int32_t)std::clamp<int64_t>(amount, 0, temp_hits[record]);
	if (absorbed > 0) {
		temp_hits[record] -= absorbed;
		amount -= absorbed;
		trace("eTMP: %d %d\n", record, temp_hits[record]);
	}
	if (amount < 0)
		apply_subdual(record, amount);
	if (amount == 0)
		return;
	int32_t &hits = hits_of(record);
	int32_t after = hits_after_damage(hits, amount);
	// Healing stops at the maximum but never lowers hit points already above it: at 25 with a
	// maximum of 20 they stay 25.
	if (amount < 0)
		after = std::max(hits, std::min(roster[record_of(record)].hits_max, after));
	hits = after;
	// Any damage that gets through makes a stable combatant dying again; healing that still leaves
	// it at 0 or below keeps it stable.
	if (amount > 0 || after > 0)
		stable[record] = false;
	trace("eDAM: %d %lld %d\n", record, (long long)amount, hits);
	if (record < FIRST_COPY)
		show_edited_hits(record);
	if (record < PLAYER_COUNT)
		log_damage(record, amount);
}

// A negative amount heals, never past 0. With no subdual damage there is nothing to heal, so the
// call ends without a trace line.
void apply_subdual(int record, int64_t amount)
{
	if (!is_combatant(record) || amount == 0 || (amount < 0 && subdual_damage[record] == 0))
		return;
	subdual_damage[record] = (int32_t)std::clamp<int64_t>((int64_t)subdual_damage[record] + amount, 0, INT32_MAX);
	trace("eSUB: %d %lld %d\n", record, (long long)amount, subdual_damage[record]);
}

// Replaces what is left of earlier temporary hit points instead of adding to it.
void set_temp_hits(int record, int64_t amount)
{
	if (!is_combatant(record))
		return;
	temp_hits[record] = (int32_t)std::clamp<int64_t>(amount, 0, INT32_MAX);
	trace("eTMP: %d %d\n", record, temp_hits[record]);
}

// Returns 0 when no roll was due, which no die can show. A failed roll costs 1 hit point by way of
// apply_damage, so it can bring the combatant to DEAD_HITS.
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
	trace("eSTB: %d %d %d\n", record, roll, hits_of(record));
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
	for (int player = 0; player < PLAYER_COUNT; player++) {
		rest_heals[player] = 0;
		CharacterRecord &c = roster[player];
		if (c.name[0] == '\0')
			continue;
		// Comes before the checks on hit points, so the dead and the unhurt get their new day in
		// the log too.
		log_new_day_for(player);
		if (c.hits_cur <= DEAD_HITS || c.hits_cur >= c.hits_max)
			continue;
		int32_t before = c.hits_cur;
		// Heals one hit point per level up to the maximum: 5 of 12 at level 3 becomes 8, and 11 of
		// 12 becomes 12.
		c.hits_cur = (int32_t)std::min<int64_t>(c.hits_max, (int64_t)c.hits_cur + c.level);
		rest_heals[player] = c.hits_cur - before;
		if (rest_heals[player] == 0)
			continue;
		if (c.hits_cur > 0)
			stable[player] = false;
		trace("eHEA: %d %d %d\n", player, rest_heals[player], c.hits_cur);
		show_edited_hits(player);
		add_log_line(player, damage_line(-(double)rest_heals[player], c.hits_cur));
	}
}

void party_new_session()
{
	trace("eSES:\n");
	for (int player = 0; player < PLAYER_COUNT; player++)
		if (roster[player].name[0] != '\0')
			log_new_session_for(player);
}

// A free copy slot, -1 when every one is taken.
static int free_copy_slot()
{
	for (int c = FIRST_COPY; c < MAX_COMBATANTS; c++)
		if (copy_records[c] == -1)
			return c;
	return -1;
}

// The highest number of a copy of record in the fight, 0 when it has none.
static int last_copy_number(int record)
{
	int number = 0;
	for (int c = FIRST_COPY; c < MAX_COMBATANTS; c++)
		if (copy_records[c] == record)
			number = std::max(number, copy_numbers[c]);
	return number;
}

// A combatant at its start in the fight: no result, marks or extra hit points.
static void clear_combatant(int combatant)
{
	has_initiative_result[combatant] = false;
	initiative_results[combatant] = 0;
	acted[combatant] = false;
	waiting[combatant] = NOT_WAITING;
	stable[combatant] = false;
	tie_places[combatant] = 0;
	temp_hits[combatant] = 0;
	subdual_damage[combatant] = 0;
}

// Either brings a removed record back as itself or adds numbered copies of a monster. Records
// below FIRST_MONSTER never get copies, whatever count says. A false return leaves the fight
// unchanged.
bool add_to_fight(int record, int count, bool as_group)
{
	if (!can_fight(record) || count < 1)
		return false;
	if (record < FIRST_MONSTER || (count == 1 && removed[record] && last_copy_number(record) == 0)) {
		if (!removed[record])
			return false;
		removed[record] = false;
		clear_combatant(record);
		trace("eADD: %d 0 %d\n", record, record);
		gather_combatants();
		return true;
	}
	int free_slots = 0;
	for (int c = FIRST_COPY; c < MAX_COMBATANTS; c++)
		free_slots += copy_records[c] == -1;
	// Tested before anything is changed; it also guarantees that free_copy_slot finds a slot on
	// each pass of the loop below.
	if (count > free_slots)
		return false;
	// The copies take the place of the record itself, so adding three of a monster that stood in
	// the fight uncopied leaves three combatants, not four.
	if (!removed[record] && last_copy_number(record) == 0)
		remove_from_fight(record);
	int leader = -1;
	// New grouped copies join a group of the same record that is already in the fight.
	for (int c = FIRST_COPY; c < MAX_COMBATANTS && leader == -1; c++)
		if (as_group && grouped[c] && copy_records[c] == record)
			leader = c;
	for (int i = 0; i < count; i++) {
		int slot = free_copy_slot();
		clear_combatant(slot);
		left_out[slot] = false;
		copy_records[slot] = record;
		copy_numbers[slot] = last_copy_number(record) + 1;
		copy_hits[slot] = roster[record].hits_max;
		grouped[slot] = as_group;
		if (leader == -1 && as_group)
			leader = slot;
		if (leader != -1 && leader != slot) {
			// A late member takes over the leader's roll-off and result, so it is neither rolled
			// for separately nor placed apart when the leader has a result.
			roll_offs[slot] = roll_offs[leader];
			has_initiative_result[slot] = has_initiative_result[leader];
			initiative_results[slot] = initiative_results[leader];
		}
		trace("eADD: %d %d %d\n", record, copy_numbers[slot], slot);
	}
	gather_combatants();
	return true;
}

void remove_from_fight(int combatant)
{
	if (!is_combatant(combatant))
		return;
	trace("eREM: %d\n", combatant);
	int kept = 0;
	for (int e = 0; e < effect_count; e++) {
		if (effects[e].target == combatant)
			continue;
		// An effect this combatant timed for somebody else would never count down again, so its
		// target's turns time it from now on.
		if (effects[e].timer == combatant)
			effects[e].timer = effects[e].target;
		effects[kept++] = effects[e];
	}
	effect_count = kept;
	clear_combatant(combatant);
	if (combatant < FIRST_COPY)
		removed[combatant] = true;
	else
		copy_records[combatant] = -1;
	// Has to come before gather_combatants, which picks a new first combatant if nobody has acted
	// in round 1.
	if (turn_record == combatant)
		turn_record = -1;
	gather_combatants();
}

void clear_dead()
{
	trace("eCLR:\n");
	// Goes by index and not through turn_order, because remove_from_fight rebuilds that array
	// during the loop.
	for (int c = 0; c < MAX_COMBATANTS; c++)
		if (is_combatant(c) && hit_state(c) == DEAD)
			remove_from_fight(c);
}

// The rules' spelling of a condition named in any case; nullptr for a free text.
static const char *condition_named(const char *name)
{
	for (const char *condition : conditions)
		if (strcasecmp(condition, name) == 0)
			return condition;
	return nullptr;
}

// A timer of -1 means the target's own turns. Returns false and adds nothing when the list is
// full, the name is empty, a combatant is not in the fight, or a timed effect has less than one
// round.
bool add_effect(int target, const char *name, int length, int rounds, int timer)
{
	if (timer == -1)
		timer = target;
	if (!is_combatant(target) || !is_combatant(timer) || name[0] == '\0' || effect_count == MAX_EFFECTS ||
			length < 0 || length >= EFFECT_LENGTHS || (length == EFFECT_ROUNDS && rounds < 1))
		return false;
	Effect &effect = effects[effect_count++];
	// end_change compares the effects as raw bytes, so padding and unused name bytes have to be
	// the same from one use of the entry to the next.
	memset(&effect, 0, sizeof effect);
	const char *condition = condition_named(name);
	store_field_text(effect.name, sizeof effect.name, condition ? condition : name);
	effect.target = target;
	effect.timer = timer;
	effect.length = length;
	effect.rounds_left = length == EFFECT_ROUNDS ? rounds : 0;
	// An effect placed before the fight starts counts as placed in round 1, so the timer's first
	// turn does not use up a round.
	effect.placed_round = std::max(encounter_round, 1);
	effect.counted_round = effect.placed_round;
	trace("eEFF: %d %d %s %d %s\n", target, timer, effect_length_names[length], effect.rounds_left, effect.name);
	return true;
}

void end_effects(int target)
{
	int kept = 0;
	for (int e = 0; e < effect_count; e++)
		if (effects[e].target == target)
			trace("eEND: %d %s\n", target, effects[e].name);
		else
			effects[kept++] = effects[e];
	effect_count = kept;
}

// Clears the last turn's list of ended effects, then counts down the effects this combatant times
// and drops those that reach 0. Effects of other lengths stay until end_effects or the target's
// removal.
void start_turn(int combatant)
{
	effects_ended.clear();
	int kept = 0;
	for (int e = 0; e < effect_count; e++) {
		Effect &effect = effects[e];
		// Counts at most once a round and not in the round of placing: 2 rounds placed in round 3
		// become 1 on the timer's turn in round 4 and end on its turn in round 5.
		if (effect.timer == combatant && effect.length == EFFECT_ROUNDS && encounter_round > effect.counted_round) {
			effect.counted_round = encounter_round;
			effect.rounds_left--;
		}
		if (effect.length == EFFECT_ROUNDS && effect.rounds_left <= 0) {
			trace("eEXP: %d %d %d %s\n", encounter_round, combatant, effect.target, effect.name);
			effects_ended.push_back(std::string(effect.name) + " ends on " + combatant_name(effect.target));
			continue;
		}
		effects[kept++] = effect;
	}
	effect_count = kept;
}

// Timed effects show their rounds left and others just the name, as in "prone, Bless 3".
std::string effects_text(int combatant)
{
	std::string text;
	for (int e = 0; e < effect_count; e++) {
		const Effect &effect = effects[e];
		if (effect.target != combatant)
			continue;
		text += (text.empty() ? "" : ", ") + field_text(effect.name, sizeof effect.name);
		if (effect.length == EFFECT_ROUNDS)
			text += " " + std::to_string(effect.rounds_left);
	}
	return text;
}

// A call inside an open step joins that step, so damage dealt during a larger change is undone
// with it. Steps do not nest, though: the first end_change closes the step for everybody.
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
	// A step that changed nothing is dropped, so that an undo always has a visible result. The
	// roster's hit points lie outside the fight's bytes and are compared on their own.
	bool changed = change.fight != fight_bytes() || !change.lines.empty() || !change.slots.empty();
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
		// Takes back the difference rather than restoring the old number, so later edits of the
		// sheet survive: 20 damaged to 13 and then typed over as 15 becomes 22.
		roster[r].hits_cur = clamped_to_int32((int64_t)roster[r].hits_cur + change.hits_before[r] - change.hits_after[r]);
		show_edited_hits(r);
	}
	// Newest first, the reverse of the order in which the lines were added.
	for (auto line = change.lines.rbegin(); line != change.lines.rend(); ++line) {
		int player = line->player;
		if (take_back_log_line(player, line->line.c_str()) || !line->damage)
			continue;
		// The opposite of the step's damage: from 20 to 13 gives -7, written as healing of 7.
		double reversed = (double)change.hits_after[player] - change.hits_before[player];
		add_log_line(player, damage_line(reversed, roster[player].hits_cur));
	}
	for (const SpentSlot &slot : change.slots) {
		SpellRow &row = roster[slot.record].spells[slot.row];
		// Lowered by one instead of being restored, so a count edited on the sheet since then
		// keeps its edit.
		row.used = (uint8_t)(row.used - 1);
		show_edited_spell_used(slot.record, slot.row);
	}
	// The order is not among the restored bytes and has to be sorted again from them.
	gather_combatants();
	trace("eUND: %s %d\n", change_names[change.kind], (int)changes.size());
	return true;
}

// Does not compare used with got; cast_spell makes that check beforehand and skips it for a cast
// made anyway.
void spend_spell_slot(int record, int row)
{
	SpellRow &spell = roster[record].spells[row];
	spell.used = (uint8_t)(spell.used + 1);
	show_edited_spell_used(record, row);
	if (change_open)
		changes.back().slots.push_back({record, row});
}

// Marked as not damage, so an undo that can't take the line back leaves it and writes no reversing
// line.
void log_with_change(int player, const char *line)
{
	if (change_open)
		changes.back().lines.push_back({player, line, false});
	add_log_line(player, line);
}

// Counts a step that is still open as well, because begin_change has already stored it.
int undo_steps()
{
	return (int)changes.size();
}
