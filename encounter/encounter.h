// The fight on the "Actions" page: who takes part, the initiative order, rounds
// and turns by the third edition's rules (each combatant acts once a round, may
// delay or ready), the hit-point states, damage and healing, the party's rest,
// and the undo of every change. Plain data kept per combatant: the roster's
// records at their own index, the copies of monster records after them; the
// effects that last on them; the page shows it, the fight file keeps it.
#pragma once

#include "roster/character_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The combatants: index 0-19 the roster's records themselves, from FIRST_COPY
// the copies of monster records that live in the fight only.
constexpr int MAX_COPIES = 40;
constexpr int FIRST_COPY = ROSTER_SIZE;
constexpr int MAX_COMBATANTS = ROSTER_SIZE + MAX_COPIES;

// Per combatant: whether it has an initiative result, whether it has an initiative result, the result, its
// roll-off (drawn when a fight starts, fixed until the next) and whether the game
// master left it out of the fight.
extern bool has_initiative_result[MAX_COMBATANTS];
extern int32_t initiative_results[MAX_COMBATANTS];
extern int roll_offs[MAX_COMBATANTS];
extern bool left_out[MAX_COMBATANTS];
// Per combatant: it has acted this round; it waits (delays or readies) for
// a later moment of the round; a dying combatant has stabilised; and its place
// among the combatants of the same result, set when a waiting one acts (higher first).
extern bool acted[MAX_COMBATANTS];
enum Waiting { NOT_WAITING, DELAYING, READYING };
extern int waiting[MAX_COMBATANTS];
extern bool stable[MAX_COMBATANTS];
extern int tie_places[MAX_COMBATANTS];
// Per combatant: temporary hit points (lost first) and subdual damage.
extern int32_t temp_hits[MAX_COMBATANTS];
extern int32_t subdual_damage[MAX_COMBATANTS];
// Per roster record: taken off the fight's list (until it is added back or a new fight).
extern bool removed[ROSTER_SIZE];
// Per copy slot (from FIRST_COPY): the monster record it copies, -1 for a free
// slot; its number ("Goblin 3"); its own current hit points; and whether it
// shares one initiative result with the other grouped copies of its record.
extern int copy_records[MAX_COMBATANTS];
extern int copy_numbers[MAX_COMBATANTS];
extern int32_t copy_hits[MAX_COMBATANTS];
extern bool grouped[MAX_COMBATANTS];

// The combatants in turn order, as combatant indexes; combatant_count of them.
extern int turn_order[MAX_COMBATANTS];
extern int combatant_count;
// The round, 0 until the fight starts; whose turn it is, a combatant or -1.
extern int encounter_round;
extern int turn_record;

// The sides of the initiative die; the stabilisation roll: percentile dice, and
// the highest roll that stabilises (10%).
constexpr int INITIATIVE_DIE = 20;
constexpr int STABILISE_DIE = 100;
constexpr int STABILISE_CHANCE = 10;
// The hit points where a combatant is dead.
constexpr int32_t DEAD_HITS = -10;

// The hit-point states of the third edition; with subdual damage equal to the
// current hit points staggered, above them unconscious.
enum HitState { HEALTHY, DISABLED, DYING, STABLE, DEAD, STAGGERED, UNCONSCIOUS };
HitState hit_state(int record);

// The roster record a combatant is or copies; its current hit points (the
// record's own for a record, the copy's for a copy); its name, a copy's with
// its number.
int record_of(int combatant);
int32_t &hits_of(int combatant);
std::string combatant_name(int combatant);

// Puts the fight back to before its first "Roll": no results, nobody left out,
// no copies, no effects, no undo.
void reset_encounter();
// Seeds the dice, so that the rolls that follow can be told in advance.
void seed_dice(unsigned seed);
// A roll of a die with the given number of sides, 1 to sides.
int roll_die(int sides);

// True for a combatant that fights: a record with a name and some maximum hit
// points, on the fight's list; or a copy of such a record.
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
// A new fight: every result, the round, the turn and the marks of the round
// cleared; the list back to every record with a name and hit points that is not
// dead, with no copies, effects, temporary hit points or subdual damage.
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
// Takes damage off a combatant's temporary hit points first, then its current
// hit points, within int32; a negative amount heals, up to the maximum, and
// heals as much subdual damage. A player's log gets the damage line of what
// the hit points took.
void apply_damage(int record, int64_t amount);
// Adds subdual damage to a combatant; a negative amount heals it, down to 0.
void apply_subdual(int record, int64_t amount);
// Gives a combatant temporary hit points (0 takes them away).
void set_temp_hits(int record, int64_t amount);
// A new day for the whole party, every player with a name: each one's log gets
// "New Day", its used spells go back to 0, and one who is not dead heals 1 hit
// point per level, up to the maximum, logged as the log's own damage line;
// rest_heals holds what each player healed.
extern int32_t rest_heals[PLAYER_COUNT];
void rest_party();
// "New Session" in the log of every player with a name.
void party_new_session();

// The fight's list: a record added back, a monster record as count copies
// (Goblin 1, Goblin 2, ...; they replace the record itself on the list), grouped
// or each with a result of its own; false when there is no room or no such
// record. A combatant taken off the list; every dead one taken off.
bool add_to_fight(int record, int count, bool as_group);
void remove_from_fight(int combatant);
void clear_dead();

// The effects that last on a combatant: a condition of the rules or a free
// text, for some rounds or without end. Each counts down at the start of its
// timer's turn (the combatant it lies on, or a caster), once a round, from the
// round after it was placed; at 0 it ends, and effects_ended tells of it.
enum EffectLength { EFFECT_ROUNDS, EFFECT_NONE, EFFECT_CONCENTRATION, EFFECT_PERMANENT, EFFECT_LENGTHS };
constexpr int EFFECT_NAME_SIZE = 32;
struct Effect {
	int target;
	int timer;
	int length;
	int rounds_left;
	int placed_round;
	int counted_round;
	char name[EFFECT_NAME_SIZE];
};
constexpr int MAX_EFFECTS = 4 * MAX_COMBATANTS;
extern Effect effects[MAX_EFFECTS];
extern int effect_count;
// The conditions of the rules, by name.
constexpr int CONDITION_COUNT = 20;
extern const char *const conditions[CONDITION_COUNT];
// The names of the lengths as the fight file writes them.
extern const char *const effect_length_names[EFFECT_LENGTHS];
// "name ends on whom" for each effect that ended at the start of the last turn.
extern std::vector<std::string> effects_ended;
// Places an effect on a combatant: a condition's name in any case is written as
// the rules do; rounds count for EFFECT_ROUNDS (1 or more); timer -1 is the
// target itself. False when it cannot be placed.
bool add_effect(int target, const char *name, int length, int rounds, int timer);
// Ends every effect on a combatant.
void end_effects(int target);
// The start of a combatant's turn: its effects and those it times count down.
void start_turn(int combatant);
// A combatant's effects as its line shows them: "held 3, Bless +1".
std::string effects_text(int combatant);

// Undo: each change of the page is one step. begin_change and end_change frame
// one; undo_change takes the last back (the log line of a damage too). The
// steps left, and false when there is nothing to undo. The oldest steps past
// MAX_UNDO_STEPS are forgotten.
constexpr size_t MAX_UNDO_STEPS = 1000;
enum ChangeKind { CHANGE_DAMAGE, CHANGE_RESULT, CHANGE_ROLL, CHANGE_LEAVE_OUT, CHANGE_NEXT, CHANGE_WAIT, CHANGE_ACT,
	CHANGE_STABILISE, CHANGE_NEW_FIGHT, CHANGE_LIST, CHANGE_EFFECT, CHANGE_CAST, CHANGE_KINDS };
void begin_change(ChangeKind kind);
void end_change();
bool undo_change();
// Within a step: one more used on a record's spell row, and a line in a player's
// log; the step's undo takes both back.
void spend_spell_slot(int record, int row);
void log_with_change(int player, const char *line);
int undo_steps();
