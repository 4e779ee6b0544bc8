// A spell cast in the fight: its effect, its dice, its slot and its log line.
#include "encounter/cast.h"

#include "base/basics.h"
#include "base/whole_number.h"
#include "encounter/encounter.h"
#include "spells/caster_level.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

std::string cast_dice;
std::string cast_text;

int caster_level_of(int caster)
{
	return std::max<int>(1, roster[record_of(caster)].level);
}

// How many caster levels one step of dice takes, from the words after "per ":
// "lvl", "level" 1; "two levels", "2 lvls" 2; 0 for anything else.
static int levels_per_step(const char *after_per)
{
	static const struct {
		const char *words;
		int levels;
	} steps[] = {
		// words        levels
		{"lvl",         1},
		{"level",       1},
		{"two level",   2},
		{"2 lvl",       2},
		{"2 level",     2},
	};
	for (const auto &step : steps)
		if (strncasecmp(after_per, step.words, strlen(step.words)) == 0)
			return step.levels;
	return 0;
}

// The count of dice a "(max NdS" in the step's own clause (before a comma or
// semicolon) caps them at; 0 for no cap.
static int dice_cap(const char *after_step, int sides)
{
	const char *max = strstr(after_step, "(max ");
	const char *end = strpbrk(after_step, ",;");
	if (!max || (end && end < max))
		return 0;
	int count = 0, cap_sides = 0;
	if (sscanf(max, "(max %dd%d", &count, &cap_sides) != 2 || cap_sides != sides)
		return 0;
	return count;
}

std::string damage_dice_at_level(const char *effect, int level)
{
	for (const char *at = effect; *at; at++) {
		int count = 0, sides = 0, used = 0;
		if (!isdigit((unsigned char)*at) || (at > effect && isalnum((unsigned char)at[-1])) ||
				sscanf(at, "%dd%d%n", &count, &sides, &used) != 2)
			continue;
		// Only words of letters (a kind of damage) stand between the dice and "per".
		const char *words = at + used;
		while (*words == ' ' || isalpha((unsigned char)*words))
			words++;
		const char *per = strstr(at + used, " per ");
		if (!per || per + 1 > words || strstr(at + used, " HD ") == at + used)
			continue;
		int step = levels_per_step(per + 5);
		if (step == 0)
			continue;
		SpellDice dice = dice_at_level(count, sides, step, level, dice_cap(per + 5, sides));
		return std::to_string(dice.count) + "d" + std::to_string(dice.sides);
	}
	return "";
}

int spell_slot_row(int record, const char *name)
{
	for (int r = 0; r < SPELL_ROWS; r++) {
		const SpellRow &row = roster[record].spells[r];
		if (row.got > 0 && field_text(row.name, sizeof row.name) == std::string(name))
			return r;
	}
	return -1;
}

std::string cast_log_line(const char *name, const std::vector<int> &targets, const char *duration)
{
	std::string line = std::string("Cast: ") + name;
	for (size_t i = 0; i < targets.size(); i++)
		line += (i == 0 ? " on " : ", ") + combatant_name(targets[i]);
	return line + " (" + duration + ")";
}

// The length of the effect a duration gives; EFFECT_LENGTHS for a duration that leaves none.
static int effect_length(DurationKind kind)
{
	switch (kind) {
	case DURATION_TIMED:         return EFFECT_ROUNDS;
	case DURATION_CONCENTRATION: return EFFECT_CONCENTRATION;
	case DURATION_PERMANENT:     return EFFECT_PERMANENT;
	case DURATION_DISCHARGE:
	case DURATION_SPECIAL:       return EFFECT_NONE;
	case DURATION_INSTANTANEOUS: return EFFECT_LENGTHS;
	}
	return EFFECT_LENGTHS;
}

// The page's sentence of a cast: what, by whom, on whom, how long and when it ends.
static std::string cast_sentence(const CastSpell &spell, int caster, const std::vector<int> &targets,
	const SpellDuration &duration)
{
	std::string text = combatant_name(caster) + " casts " + spell.name;
	for (size_t i = 0; i < targets.size(); i++)
		text += (i == 0 ? " on " : ", ") + combatant_name(targets[i]);
	text += std::string(": ") + duration.text;
	if (duration.kind == DURATION_TIMED && !targets.empty())
		text += ", ends at " + combatant_name(caster) + "'s turn in round " +
			std::to_string(clamped_to_int32(encounter_round + duration.rounds));
	return text;
}

CastResult cast_spell(const CastSpell &spell, int caster, const std::vector<int> &targets, bool anyway)
{
	cast_dice.clear();
	if (!spell.name) {
		cast_text = "No spell is up";
		return CAST_NO_SPELL;
	}
	if (caster < 0 || caster >= MAX_COMBATANTS || !is_combatant(caster)) {
		cast_text = "No caster: start the fight or pick one";
		return CAST_NO_CASTER;
	}
	int record = record_of(caster);
	int slot = caster < FIRST_COPY ? spell_slot_row(record, spell.name) : -1;
	if (slot != -1 && !anyway && roster[record].spells[slot].used >= roster[record].spells[slot].got) {
		cast_text = combatant_name(caster) + " has no " + spell.name + " left: cast again to cast anyway";
		return CAST_NO_SLOT;
	}
	int level = caster_level_of(caster);
	SpellDuration duration = duration_at_level(spell.duration_base, spell.duration_per_level, spell.duration_unit,
		level);
	std::vector<int> on = strcasecmp(spell.range, "Personal") == 0 ? std::vector<int>{caster} : targets;
	int length = effect_length(duration.kind);
	begin_change(CHANGE_CAST);
	for (int target : on)
		if (length != EFFECT_LENGTHS)
			add_effect(target, spell.name, length, clamped_to_int32(duration.rounds), caster);
	if (slot != -1)
		spend_spell_slot(record, slot);
	if (caster < PLAYER_COUNT)
		log_with_change(caster, cast_log_line(spell.name, on, duration.text).c_str());
	end_change();
	cast_dice = damage_dice_at_level(spell.effect, level);
	cast_text = cast_sentence(spell, caster, on, duration);
	trace("eCST: %d %s %d %s\n", caster, spell.name, (int)on.size(), duration.text);
	return CAST_DONE;
}

int64_t saved_half_back(int64_t rolled)
{
	return rolled > 0 ? rolled - rolled / 2 : 0;
}

void halve_damage_for_save(const std::vector<int> &targets, int64_t rolled)
{
	int64_t back = saved_half_back(rolled);
	if (back == 0)
		return;
	begin_change(CHANGE_DAMAGE);
	for (int target : targets) {
		apply_damage(target, -back);
		trace("eHLF: %d %lld\n", target, (long long)back);
	}
	end_change();
}
