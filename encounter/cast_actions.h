// Casting from the "Spells" page into the fight on the "Actions" page: the
// spell whose details are up, the caster, the targets picked on the list, and
// "Dam:" filled with its dice; "Half" for a target that made its save.
#pragma once

// "Cast": the spell up on the Spells page, cast by whose turn it is on the
// combatants picked on the Actions page; with pick_caster (Shift held) the
// picked combatant the keys stand on casts, on the other picks. A second press
// after "no slot left" casts anyway. The page's details say what it did.
void cast_shown_spell(bool pick_caster);
// "Half": each picked combatant made its save against the last damage rolled
// and gets back what the save saves of it.
void halve_picked_damage();
// After an undo: "Dam:" emptied of the dice a cast filled in, if the cast was taken back.
void take_back_cast_dice();
