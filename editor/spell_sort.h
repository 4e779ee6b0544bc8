// "Sort List": the sheet's sixty spell rows put in order of spell level.
#pragma once

// Orders the spell rows on the sheet by level 0-9, keeping rows of one level in
// their order and dropping rows without a name or with a level past 9. Works on
// the widgets only; the record changes with the next "Accept".
void sort_spell_rows();
