// The widgets of the "Edit" page.
#include "editor/edit_page.h"

#include "base/text_style.h"
#include "base/whole_number.h"

Fl_Choice *player_choice;
Fl_Choice *monster_choice;
Fl_Button *accept_button;
Fl_Button *cancel_button;
Fl_Tabs *sheet_tabs;

Fl_Tile *character_page;
Fl_Input *name_input;
Fl_Input *level_input;
Fl_Input *hits_max_input;
Fl_Input *hits_cur_input;
Fl_Input *armor_class_input;
Fl_Input *save_ref_input;
Fl_Input *save_fort_input;
Fl_Input *save_will_input;
Fl_Input *initiative_input;
Fl_Output *weapon_header;
Fl_Input *weapon_name_inputs[WEAPON_LINES];
Fl_Input *weapon_bonus_inputs[WEAPON_LINES];
Fl_Input *weapon_damage_inputs[WEAPON_LINES];
Fl_Input *weapon_critical_inputs[WEAPON_LINES];
Fl_Input *weapon_range_inputs[WEAPON_LINES];
Fl_Input *notes_input;
Fl_Input *xp_input;
Fl_Input *pp_input;
Fl_Input *gp_input;

Fl_Tile *spells_sheet_page;
Fl_Scroll *spell_scroll;
Fl_Input *spell_level_inputs[SPELL_ROWS];
Fl_Input *spell_name_inputs[SPELL_ROWS];
Fl_Input *spell_got_inputs[SPELL_ROWS];
Fl_Input *spell_used_inputs[SPELL_ROWS];
Fl_Button *sort_button;
Fl_Output *spell_header;
Fl_Input *spell_count_inputs[SPELL_COUNT_INPUTS];

Fl_Tile *skills_page;
Fl_Scroll *skill_scroll;
Fl_Choice *skill_choices[SKILL_ROWS];
Fl_Input *skill_rank_inputs[SKILL_ROWS];

enum InputKind { PLAIN, INTEGER };

// Creates an input of the sheet in the text style, of its kind; a number
// input shows in red a number beyond int32, which "Accept" refuses.
static Fl_Input *new_input(int x, int y, int w, int h, const char *label, InputKind kind)
{
	Fl_Input *input = kind == INTEGER ? new WholeNumberInput(x, y, w, h, label) : new Fl_Input(x, y, w, h, label);
	set_text_style(input);
	return input;
}

// Creates a yellow field of the "Character" inner page.
static Fl_Input *new_field(int x, int y, int w, const char *label, InputKind kind)
{
	Fl_Input *input = new_input(x, y, w, 20, label, kind);
	input->color(FL_YELLOW);
	return input;
}

// Creates a choice of the sheet in the text style.
static Fl_Choice *new_choice(int x, int y, int w, int h, const char *label)
{
	Fl_Choice *choice = new Fl_Choice(x, y, w, h, label);
	set_text_style(choice);
	return choice;
}

// Creates an inner page of the sheet.
static Fl_Tile *new_sheet_page(int w, const char *label)
{
	Fl_Tile *page = new Fl_Tile(0, 75, w, 145, label);
	page->labelsize(LABEL_SIZE);
	return page;
}

// Creates a caption: an output too narrow to show text, its label to its right.
// It takes no events, so neither Tab nor a click gives it the keyboard focus
// and the keys typed next reach the input after it.
static Fl_Output *new_caption(int x, int y, int w, int h, const char *label)
{
	Fl_Output *caption = new Fl_Output(x, y, w, h, label);
	set_text_style(caption);
	caption->align(FL_ALIGN_RIGHT);
	caption->set_output();
	return caption;
}

// The three weapon lines, five inputs each, line by line.
static void build_weapon_lines()
{
	for (int w = 0; w < WEAPON_LINES; w++) {
		int y = 140 + 16 * w;
		weapon_name_inputs[w] = new_input(6, y, 96, 16, nullptr, PLAIN);
		weapon_name_inputs[w]->maximum_size(sizeof(WeaponLine::name) - 1);
		weapon_bonus_inputs[w] = new_input(103, y, 25, 16, nullptr, INTEGER);
		weapon_damage_inputs[w] = new_input(129, y, 45, 16, nullptr, PLAIN);
		weapon_damage_inputs[w]->maximum_size(sizeof(WeaponLine::damage) - 1);
		weapon_critical_inputs[w] = new_input(175, y, 45, 16, nullptr, PLAIN);
		weapon_critical_inputs[w]->maximum_size(sizeof(WeaponLine::critical) - 1);
		weapon_range_inputs[w] = new_input(221, y, 25, 16, nullptr, INTEGER);
	}
}

// The "Character" inner page.
static void build_character_page()
{
	character_page = new_sheet_page(330, "Character");
	character_page->hide();
	name_input = new_field(36, 80, 80, "Name:", PLAIN);
	name_input->maximum_size(NAME_CHARACTERS);
	level_input = new_field(149, 80, 25, "Level:", INTEGER);
	hits_max_input = new_field(230, 80, 30, "Hits: Max:", INTEGER);
	hits_cur_input = new_field(286, 80, 30, "Cur:", INTEGER);
	armor_class_input = new_field(36, 102, 25, "A/C:", INTEGER);
	save_ref_input = new_field(122, 102, 25, "Save: Ref:", INTEGER);
	save_fort_input = new_field(178, 102, 25, "Fort:", INTEGER);
	save_will_input = new_field(230, 102, 25, "Will:", INTEGER);
	initiative_input = new_field(286, 102, 25, "Init:", INTEGER);
	weapon_header = new_caption(6, 124, 1, 15, "Weapon Name         Bon      Dam         Crit      Rge");
	weapon_header->color(FL_GRAY);
	build_weapon_lines();
	notes_input = new_input(36, 190, 279, 28, "Notes:", PLAIN);
	notes_input->type(FL_MULTILINE_INPUT);
	notes_input->maximum_size(NOTES_CHARACTERS);
	notes_input->color(FL_YELLOW);
	xp_input = new_field(266, 124, 48, "XP:", INTEGER);
	pp_input = new_input(275, 145, 39, 20, "PP:", INTEGER);
	pp_input->color(FL_YELLOW);
	gp_input = new_input(275, 166, 39, 20, "GP:", INTEGER);
	gp_input->color(FL_YELLOW);
	character_page->end();
}

// The sixty spell rows in two columns inside their scroll.
static void build_spell_rows()
{
	spell_scroll = new Fl_Scroll(3, 99, 312, 117);
	spell_scroll->labelsize(LABEL_SIZE);
	spell_scroll->type(Fl_Scroll::VERTICAL);
	for (int r = 0; r < SPELL_ROWS; r++) {
		int x = r % 2 ? 148 : 0;
		int y = 99 + 16 * (r / 2);
		spell_level_inputs[r] = new_input(3 + x, y, 18, 16, nullptr, INTEGER);
		spell_name_inputs[r] = new_input(20 + x, y, 96, 16, nullptr, PLAIN);
		spell_name_inputs[r]->maximum_size(SPELL_NAME_CHARACTERS);
		spell_got_inputs[r] = new_input(115 + x, y, 18, 16, nullptr, INTEGER);
		spell_used_inputs[r] = new_input(132 + x, y, 18, 16, nullptr, INTEGER);
	}
	spell_scroll->end();
}

// The "Spells" inner page.
static void build_spells_sheet_page()
{
	spells_sheet_page = new_sheet_page(321, "Spells");
	spells_sheet_page->hide();
	build_spell_rows();
	sort_button = new Fl_Button(106, 76, 48, 21, "Sort List");
	sort_button->color(FL_GREEN);
	sort_button->labelsize(LABEL_SIZE);
	spell_header = new_caption(1, 75, 3, 18, "Lvl, Name, Got, Usd");
	for (int k = 0; k < SPELL_COUNT_INPUTS; k++) {
		spell_count_inputs[k] = new_input(173 + 24 * k, 78, 25, 20, k == 0 ? "#S" : nullptr, PLAIN);
		spell_count_inputs[k]->maximum_size(SPELL_COUNT_SIZE - 1);
	}
	spells_sheet_page->end();
}

// The "Skills" inner page: twenty skill rows in two columns inside their scroll.
static void build_skills_page()
{
	skills_page = new_sheet_page(320, "Skills");
	skill_scroll = new Fl_Scroll(3, 78, 312, 138);
	skill_scroll->labelsize(LABEL_SIZE);
	skill_scroll->color(FL_DARK1);
	for (int s = 0; s < SKILL_ROWS; s++) {
		int x = s % 2 ? 153 : 0;
		int y = 82 + 18 * (s / 2);
		skill_choices[s] = new_choice(7 + x, y, 110, 16, nullptr);
		skill_rank_inputs[s] = new_input(119 + x, y, 20, 16, nullptr, INTEGER);
		skill_rank_inputs[s]->color(FL_YELLOW);
	}
	skill_scroll->end();
	skills_page->end();
}

void build_edit_page(Fl_Window *window)
{
	player_choice = new_choice(26, 30, 70, 20, "Plyr:");
	player_choice->when(FL_WHEN_RELEASE_ALWAYS);
	show_names_in(player_choice, PLAYER_NAMES);
	{
		sheet_tabs = new Fl_Tabs(0, 55, 330, 165);
		sheet_tabs->labelsize(LABEL_SIZE);
		build_character_page();
		build_spells_sheet_page();
		build_skills_page();
		sheet_tabs->end();
	}
	monster_choice = new_choice(130, 30, 70, 20, "Mon:");
	monster_choice->when(FL_WHEN_RELEASE_ALWAYS);
	show_names_in(monster_choice, MONSTER_NAMES);
	accept_button = new Fl_Button(215, 30, 45, 20, "Accept");
	accept_button->labelsize(LABEL_SIZE);
	window->hotspot(accept_button, 0);
	cancel_button = new Fl_Button(270, 30, 45, 20, "Cancel");
	cancel_button->labelsize(LABEL_SIZE);
	cancel_button->color(FL_RED);
}
