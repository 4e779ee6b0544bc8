// The spell browser of the "Spells" page: listings by class and level and by
// domain and level, the name search and one spell's details.
#pragma once

#include <FL/Fl_Counter.H>
#include <cstdint>

// "Max Spell Lvl:" on the "System" page, which builds it: the listings stop below its value.
extern Fl_Counter *max_spell_level_counter;

// The class last picked in "Class:": 0 "Cleric", 1 "Mage", 2 "Sorceror".
extern int8_t spell_class;

// Remembers the class and lists its spells by level below "Max Spell Lvl:".
void list_spells_by_class(int class_index);
// Lists the divine spells of the domain at level_column by level below "Max Spell Lvl:".
void list_spells_by_domain(int level_column);
// Lists the names of the current class's table that begin with the search text.
void search_spells();
// Shows the fields of the spell on the selected line of the spell list.
void show_spell_details();

// The caster level the details work ranges and durations out for; 0 for none.
extern int details_caster_level;

// The row whose details are up, of one table or the other; null for none.
struct DivineSpell;
struct ArcaneSpell;
const DivineSpell *shown_divine_spell();
const ArcaneSpell *shown_arcane_spell();

// Empties the details: no spell is up.
void clear_spell_details();
// Shows the spell whose details are up again, worked out for details_caster_level.
void work_out_details();
// What the page says of a name search that found nothing in the current class's
// table but found names in the other ("2 arcane matches"); empty otherwise.
const char *search_hint();

// Composes a row's duration line into text_buffer and returns it.
const char *compose_duration_line(int base, int per_level, const char *unit);
