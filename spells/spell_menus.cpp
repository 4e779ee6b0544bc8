// The class and domain menus of the Spells page; an item's position selects a table or a level column.
#include "spells/spell_menus.h"

#include "spells/spell_tables.h"

#include <iterator>

// Class: 0 the divine table, 1 the arcane table, 2 no table.
const Fl_Menu_Item class_menu[] = {
	// text
	{"Cleric"},
	{"Mage"},
	{"Sorceror"},
	{nullptr},
};

// Domain d has its levels in divine level column FIRST_DOMAIN_COLUMN + d.
const Fl_Menu_Item domain_menu[] = {
	// text
	{"Air"},
	{"Animal"},
	{"Beastmaster"},
	{"Celeerity"},
	{"Chaos"},
	{"Community"},
	{"Creation"},
	{"Death"},
	{"Destruction"},
	{"Divination"},
	{"Domination"},
	{"Earth"},
	{"Evil"},
	{"Exorcism"},
	{"Fire"},
	{"Glory"},
	{"Good"},
	{"Healing"},
	{"Inquisition"},
	{"Knowledge"},
	{"Law"},
	{"Luck"},
	{"Madness"},
	{"Magic"},
	{"Mind"},
	{"Mysticism"},
	{"Pestilence"},
	{"Plant"},
	{"Protection"},
	{"Strength"},
	{"Summoning"},
	{"Sun"},
	{"Travel"},
	{"Trickery"},
	{"War"},
	{"Water"},
	{nullptr},
};

static_assert(std::size(class_menu) == 3 + 1, "three classes and the terminator");
static_assert(std::size(domain_menu) == DOMAIN_COUNT + 1, "36 domains and the terminator");
