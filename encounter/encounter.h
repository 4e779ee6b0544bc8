// The fight on the "Actions" page: who takes part, the initiative order, rounds
// and turns by the third edition's rules (each combatant acts once a round, may
// delay or ready), the hit-point states, damage and healing, the party's rest,
// and the undo of every change. Plain data kept per roster record, in memory
// only; the page shows it.
#pragma once

#include "roster/character_record.h"

#include <cstddef>
#include <cstdint>

// Per roster record: whether it has an initiative result, the result, its
// roll-off (drawn when a fight starts, fixed until the next) and whether the game
// master left it out of the fight.
extern bool has_initiative_result[ROSTER_SIZE];
extern int32_t initiative_results[ROSTER_SIZE];
extern int roll_offs[ROSTER_SIZE];
extern bool left_out[ROSTER_SIZE];
// Per roster record: it has acted this round; it waits (delays or readies) for
// a later moment of the round; a dying combatant has stabilised; and its place
// among the combatants of the same result, set when a waiting one acts (higher first).
extern bool acted[ROSTER_SIZE];
enum Waiting { NOT_WAITING, DELAYING, READYING };
extern int waiting[ROSTER_SIZE];
extern bool stable[ROSTER_SIZE];
extern int tie_places[ROSTER_SIZE];

// The combatants in turn order, as roster indexes; combatant_count of them.
extern int turn_order[ROSTER_SIZE];
extern int combatant_count;
// The round, 0 until the fight starts; whose turn it is, a roster index or -1.
extern int encounter_round;
extern int turn_record;

// The sides of the initiative die; the stabilisation roll: percentile dice, and
// the highest roll that stabilises (10%).
constexpr int INITIATIVE_DIE = 20;
constexpr int STABILISE_DIE = 100;
constexpr int STABILISE_CHANCE = 10;
// The hit points where a combatant is dead.
constexpr int32_t DEAD_HITS = -10;

// The hit-point states of the third edition.
enum HitState { HEALTHY, DISABLED, DYING, STABLE, DEAD };
HitState hit_state(int record);

// Puts the fight back to before its first "Roll": no results, nobody left out, no undo.
void reset_encounter();
// Seeds the dice, so that the rolls that follow can be told in advance.
void seed_dice(unsigned seed);
// A roll of a die with the given number of sides, 1 to sides.
int roll_die(int sides);

// True for a record that fights: a name and some maximum hit points.
bool is_combatant(int record);
// True for a combatant at 0 hit points or below.
bool is_down(int record);
// True for a combatant that takes turns: in the fight, not left out, not dead.
bool takes_turns(int record);
// True when record a acts before record b: the higher result (a result before
// none), then the place given by a waiting one's act, then the higher
// initiative, then the higher roll-off.
bool acts_before(int a, int b);
// Gathers the combatants from the roster into turn_order, sorted; until the
// first combatant of the fight has acted, the turn goes to the first in order.
void gather_combatants();

// "Roll": d20 + initiative for every combatant without a result; a typed result
// stands. The first "Roll" of a fight draws the roll-offs and starts round 1.
void roll_initiative();
// A new fight: every result, the round, the turn and the marks of the round cleared.
void start_new_fight();
// A result for a combatant; the order follows at once, and nobody's turn changes
// once the fight's first combatant has acted.
void set_initiative_result(int record, int32_t result);
// "Next": the one whose turn it is has acted; the turn goes to the first in order
// who takes turns and has not acted this round; when all have, the next round
// begins (those still waiting get their own turn again).
void next_turn();
// The one whose turn it is delays or readies: marked, the turn passes on.
void wait_turn(int kind);
// A waiting combatant acts now, before or after the one whose turn it is (who
// then has acted); its result becomes that place from then on.
void act_now(int record, bool before_turn);
// On a dying combatant's turn: the 10% roll to stabilise; failed, it loses 1 hit
// point (a player's log gets the damage line). The roll, or 0 when none was due.
int roll_stabilisation();
// Leaves a combatant out of the fight, or takes it back.
void set_left_out(int record, bool out);
// Takes damage off a combatant's current hit points, within int32; a negative
// amount heals, up to the maximum. A player's log gets the damage line.
void apply_damage(int record, int64_t amount);
// A new day for the whole party, every player with a name: each one's log gets
// "New Day" and its used spells go back to 0.
void rest_party();

// Undo: each change of the page is one step. begin_change and end_change frame
// one; undo_change takes the last back (the log line of a damage too). The
// steps left, and false when there is nothing to undo. The oldest steps past
// MAX_UNDO_STEPS are forgotten.
constexpr size_t MAX_UNDO_STEPS = 1000;
enum ChangeKind { CHANGE_DAMAGE, CHANGE_RESULT, CHANGE_ROLL, CHANGE_LEAVE_OUT, CHANGE_NEXT, CHANGE_WAIT, CHANGE_ACT,
	CHANGE_STABILISE, CHANGE_NEW_FIGHT, CHANGE_KINDS };
void begin_change(ChangeKind kind);
void end_change();
bool undo_change();
int undo_steps();
