// What the "Actions" page does: the steps of the fight ("Roll", "Next", "Rest",
// the entries of "More"), the picks in the list, and what Enter hands over in
// "Init:" and "Dam:". Each step shows the fight afterwards and gives the keys
// to the list.
#pragma once

// The page's start-up state: no fight yet, nothing picked, nothing typed.
void reset_encounter_page();
// "Roll" picks the first in order; after "Next" nothing is picked, and the keys
// start from whose turn it is. "Rest" heals the party.
void roll_encounter();
void next_encounter_turn();
void rest_encounter_party();
// Picks the combatant of a line of the list (from 1; 0 picks none): a click or
// key alone picks only it (a click on the line the keys start from too), with
// Control it is added (a click takes a picked one off again), with Shift every
// line from the last plain pick to it.
void pick_combatant(int line);
void pick_only(int line);
void toggle_pick(int line);
void extend_pick(int line);
// Enter in "Init:" and in "Dam:": the typed number or dice for the picked
// combatant (Init:) or for each picked one (Dam:); a text that is neither is
// refused: it stays, the input shows it, nothing changes.
void enter_initiative_result();
void enter_damage();
// "Leave Out" or "Take Back" for the picked combatant.
void toggle_left_out();
// The entry of "More" at position.
void run_encounter_action(int position);
// "New Session" for the whole party.
void new_party_session();
