// The spell browser of the "Spells" page: listings by class and level and by
// domain and level, the name search and one spell's details.
#pragma once

#include <cstdint>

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

// Works the details out for the level text gives; for none when it gives no level.
void use_caster_level(const char *text);
// After a switch of page: "Caster Lvl:" shows only with the Spells page, and
// takes the level of the character on the Edit page when one is shown there.
void follow_spells_page(bool in_front, const char *sheet_level);

// Composes a row's duration line into text_buffer and returns it.
const char *compose_duration_line(int base, int per_level, const char *unit);
