// The fight on the "Actions" page: who takes part, the initiative order, rounds
// and turns, damage and healing, and the party's rest. Plain data kept per
// roster record, in memory only; the page shows it.
#pragma once

#include "roster/character_record.h"

#include <cstdint>

// Per roster record: whether it has an initiative result, the result, its
// roll-off (drawn at "Roll", fixed until the next) and whether the game master
// left it out of the fight.
extern bool has_initiative_result[ROSTER_SIZE];
extern int32_t initiative_results[ROSTER_SIZE];
extern int roll_offs[ROSTER_SIZE];
extern bool left_out[ROSTER_SIZE];

// The combatants in turn order, as roster indexes; combatant_count of them.
extern int turn_order[ROSTER_SIZE];
extern int combatant_count;
// The round, 0 until the fight starts; whose turn it is, a roster index or -1.
extern int encounter_round;
extern int turn_record;

// The sides of the initiative die.
constexpr int INITIATIVE_DIE = 20;

// Puts the fight back to before its first "Roll": no results, nobody left out.
void reset_encounter();
// Seeds the dice, so that the rolls that follow can be told in advance.
void seed_dice(unsigned seed);
// A roll of a die with the given number of sides, 1 to sides.
int roll_die(int sides);

// True for a record that fights: a name and some maximum hit points.
bool is_combatant(int record);
// True for a combatant at 0 hit points or below.
bool is_down(int record);
// True when record a acts before record b: the higher result (a result before
// none), then the higher initiative, then the higher roll-off.
bool acts_before(int a, int b);
// Gathers the combatants from the roster into turn_order, sorted.
void gather_combatants();

// "Roll": d20 + initiative for every combatant, new roll-offs, round 1, and the
// turn to the first in order who fights.
void roll_initiative();
// A result typed for a combatant; the order follows at once.
void set_initiative_result(int record, int32_t result);
// "Next": the turn to the next combatant in order who fights; past the last,
// the next round from the top.
void next_turn();
// Leaves a combatant out of the fight, or takes it back.
void set_left_out(int record, bool out);
// Takes damage off a combatant's current hit points (a negative amount heals)
// and logs it for a player as the Session Logs page does.
void apply_damage(int record, int32_t amount);
// A new day for the whole party, every player with a name: each one's log gets
// "New Day" and its used spells go back to 0.
void rest_party();
