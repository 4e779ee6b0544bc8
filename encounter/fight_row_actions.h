// What the fight row does: "Add" brings records into the fight, "Eff:" and
// "Rds:" lay an effect on the picked combatants, "Back" (and "Fight Row" in
// "More") swaps the row with the bottom row.
#pragma once

// Shows the fight row in the place of the bottom row, or the bottom row again.
void toggle_fight_row();
// "Add" of the record of an entry of its menu, as many and grouped as typed;
// a count that is not 1 to MAX_COPIES is refused on the input.
void add_record(int record);
// "Add" of the record of the entry just picked in its menu.
void add_picked_record();
// Enter in "Eff:" or "Rds:": the effect on every picked combatant; rounds that
// are not a number of 1 or more, "c" or "p" are refused on the input.
void enter_effect();
