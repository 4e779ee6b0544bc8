// The class and domain menus of the "Spells" page: an item's position selects a
// table or a level column of the spell tables.
#pragma once

#include <FL/Fl_Menu_Item.H>

// "Cleric", "Mage", "Sorceror" and the terminator.
extern const Fl_Menu_Item class_menu[];
// The 36 domains in the order of the divine table's domain columns, and the terminator.
extern const Fl_Menu_Item domain_menu[];
