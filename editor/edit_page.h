// The "Edit" page: the character sheet of one roster record, with its
// "Character", "Spells" and "Skills" inner pages.
#pragma once

#include "roster/character_record.h"
// "Plyr:" and "Mon:", the page's name menus, show two of the roster's menus of names.
#include "roster/name_menus.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tile.H>
#include <FL/Fl_Window.H>

// How many characters the inputs take and "Accept" keeps of the texts it stores zero-filled.
constexpr int NAME_CHARACTERS = 18;
constexpr int SPELL_NAME_CHARACTERS = 29;
constexpr int NOTES_CHARACTERS = 109;
static_assert(NAME_CHARACTERS + 2 == sizeof(CharacterRecord::name), "name keeps two spare bytes");
static_assert(SPELL_NAME_CHARACTERS + 1 == sizeof(SpellRow::name), "spell name and its terminator");
static_assert(NOTES_CHARACTERS + 1 == sizeof(CharacterRecord::notes), "notes and one spare byte");

extern Fl_Choice *player_choice;
extern Fl_Choice *monster_choice;
extern Fl_Button *accept_button;
extern Fl_Button *cancel_button;
extern Fl_Tabs *sheet_tabs;

extern Fl_Tile *character_page;
extern Fl_Input *name_input;
extern Fl_Input *level_input;
extern Fl_Input *hits_max_input;
extern Fl_Input *hits_cur_input;
extern Fl_Input *armor_class_input;
extern Fl_Input *save_ref_input;
extern Fl_Input *save_fort_input;
extern Fl_Input *save_will_input;
extern Fl_Input *initiative_input;
extern Fl_Output *weapon_header;
extern Fl_Input *weapon_name_inputs[WEAPON_LINES];
extern Fl_Input *weapon_bonus_inputs[WEAPON_LINES];
extern Fl_Input *weapon_damage_inputs[WEAPON_LINES];
extern Fl_Input *weapon_critical_inputs[WEAPON_LINES];
extern Fl_Input *weapon_range_inputs[WEAPON_LINES];
extern Fl_Input *notes_input;
extern Fl_Input *xp_input;
extern Fl_Input *pp_input;
extern Fl_Input *gp_input;

extern Fl_Tile *spells_sheet_page;
extern Fl_Scroll *spell_scroll;
extern Fl_Input *spell_level_inputs[SPELL_ROWS];
extern Fl_Input *spell_name_inputs[SPELL_ROWS];
extern Fl_Input *spell_got_inputs[SPELL_ROWS];
extern Fl_Input *spell_used_inputs[SPELL_ROWS];
extern Fl_Button *sort_button;
extern Fl_Output *spell_header;
constexpr int SPELL_COUNT_INPUTS = 6;
extern Fl_Input *spell_count_inputs[SPELL_COUNT_INPUTS];

extern Fl_Tile *skills_page;
extern Fl_Scroll *skill_scroll;
extern Fl_Choice *skill_choices[SKILL_ROWS];
extern Fl_Input *skill_rank_inputs[SKILL_ROWS];

// Builds the page's widgets inside the current group; the window is placed so
// that "Accept" lies under the mouse pointer.
void build_edit_page(Fl_Window *window);
