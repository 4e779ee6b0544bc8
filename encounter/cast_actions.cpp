// "Cast" and "Half": the Spells page's spell cast into the fight.
#include "encounter/cast_actions.h"

#include "base/basics.h"
#include "encounter/cast.h"
#include "encounter/encounter.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "spells/spell_browser.h"
#include "spells/spell_tables.h"
#include "spells/spells_page.h"

#include <algorithm>
#include <string>
#include <vector>

// The cast refused for want of a slot, which a second press casts anyway.
static std::string refused_cast;
// The undo steps after the last cast that filled "Dam:", and the dice it filled.
static int cast_step = 0;
static std::string filled_dice;

// The spell whose details are up, as a cast needs it; a null name for none.
static CastSpell shown_spell()
{
	if (const DivineSpell *row = shown_divine_spell())
		return {row->name, row->duration_base, row->duration_per_level, row->duration_unit, row->range, row->effect};
	if (const ArcaneSpell *row = shown_arcane_spell())
		return {row->name, row->duration_base, row->duration_per_level, row->duration_unit, row->range, row->effect};
	return {nullptr, 0, 0, "", "", ""};
}

void cast_shown_spell(bool pick_caster)
{
	CastSpell spell = shown_spell();
	int caster = pick_caster ? picked_combatant : turn_record;
	std::vector<int> targets = picks_in_order();
	if (pick_caster)
		targets.erase(std::remove(targets.begin(), targets.end(), caster), targets.end());
	std::string key = std::string(spell.name ? spell.name : "") + "/" + std::to_string(caster);
	CastResult result = cast_spell(spell, caster, targets, refused_cast == key);
	refused_cast = result == CAST_NO_SLOT ? key : "";
	trace("dAST: %s %d %d %d\n", spell.name ? spell.name : "", caster, (int)targets.size(), (int)result);
	if (spell.name)
		spell_detail_browser->add(label_text(cast_text).c_str());
	spell_detail_browser->bottomline(spell_detail_browser->size());
	if (result != CAST_DONE)
		return;
	if (!cast_dice.empty()) {
		encounter_damage_input->value(cast_dice.c_str());
		filled_dice = cast_dice;
		cast_step = undo_steps();
	}
	show_encounter();
}

void halve_picked_damage()
{
	halve_damage_for_save(picks_in_order(), last_damage_total);
	show_after_step();
}

void take_back_cast_dice()
{
	if (filled_dice.empty() || undo_steps() >= cast_step)
		return;
	if (filled_dice == encounter_damage_input->value())
		encounter_damage_input->value("");
	filled_dice.clear();
}
