// "Cast" (Alt+T), in the tab row with "Caster Lvl:", shown with the Spells page:
// the spell up on that page cast into the fight on the Actions page.
#pragma once

#include <FL/Fl_Button.H>

extern Fl_Button *cast_button;

// Builds "Cast", hidden, in the tab row between the tabs and "Caster Lvl:".
void build_cast_button();
