// A spell cast in the fight from the "Spells" page: its effect on the targets for
// the duration at the caster's level, counted on the caster's turn; its damage
// dice at that level for "Dam:"; the slot spent on the caster's sheet; the line
// in a player's log; all one step of the undo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a cast needs of a spell's row, from either table.
struct CastSpell {
	const char *name;
	int duration_base;
	int duration_per_level;
	const char *duration_unit;
	const char *range;
	const char *effect;
};

// The outcome of a cast: done; no caster (no fight, or a combatant that is not
// in it); no spell up; or the caster's sheet has no slot of it left.
enum CastResult { CAST_DONE, CAST_NO_CASTER, CAST_NO_SPELL, CAST_NO_SLOT };

// The level a combatant casts at: its record's level, at least 1.
int caster_level_of(int caster);
// The damage dice an effect states per caster level ("1d6 per lvl (max 10d6)",
// "1d6 per two levels", "1d8 damage per lvl (max 25d8)") at level, as "7d6";
// empty when the effect states none.
std::string damage_dice_at_level(const char *effect, int level);
// The row of a record's sheet that lists the spell with a count ("Got" above 0),
// -1 when none does.
int spell_slot_row(int record, const char *name);

// Casts spell by caster on the targets (combatants; none for a spell on an area;
// "Personal" is always on the caster alone): each gets the spell as an effect
// for its duration at the caster's level, timed by the caster's turn; the slot
// is spent on the caster's sheet; a player's log gets the cast's line. With no
// slot left it refuses unless anyway. One step of the undo.
CastResult cast_spell(const CastSpell &spell, int caster, const std::vector<int> &targets, bool anyway);
// What the last cast gives the page: the damage dice for "Dam:" (empty for
// none) and the sentence that tells what it did or why it did nothing.
extern std::string cast_dice;
extern std::string cast_text;
// The line a cast adds to a player's log: "Cast: Hold Person on Goblin 1, Goblin 2 (7 rds)".
std::string cast_log_line(const char *name, const std::vector<int> &targets, const char *duration);

// A target that made its save takes half of a rolled damage, rounded down: of
// the rolled total, what the target gets back. A negative or zero roll gives nothing back.
int64_t saved_half_back(int64_t rolled);
// Gives each target back what its save saves of the rolled damage, one step of the undo.
void halve_damage_for_save(const std::vector<int> &targets, int64_t rolled);
