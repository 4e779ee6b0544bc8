// The three name menus: exactly ten entries each, one per record, each showing
// its name exactly as typed, whatever characters it holds; and the mark of an
// entry of "Load:" whose log is not saved.
#include "roster/name_menus.h"

#include "roster/character_record.h"

#include <FL/Fl.H>
#include <FL/Fl_Choice.H>
#include <FL/fl_draw.H>
#include <cstring>

// Draws a name as plain text: no symbols for "@", no underline for "&".
static void draw_name_label(const Fl_Label *label, int x, int y, int w, int h, Fl_Align align)
{
	fl_font(label->font, label->size);
	fl_color(label->color);
	fl_push_clip(x, y, w, h);
	int length = (int)strlen(label->value);
	int text_x = (align & FL_ALIGN_RIGHT) ? x + w - (int)fl_width(label->value, length) : x;
	fl_draw(label->value, length, text_x, y + (h - fl_height()) / 2 + fl_height() - fl_descent());
	fl_pop_clip();
}

// Measures a name drawn by draw_name_label.
static void measure_name_label(const Fl_Label *label, int &w, int &h)
{
	fl_font(label->font, label->size);
	w = (int)fl_width(label->value, (int)strlen(label->value));
	h = fl_height();
}

constexpr Fl_Labeltype NAME_LABEL = FL_FREE_LABELTYPE;

// One menu of ten names: the labels' storage, the items that point at them and
// the choice that shows them.
struct NameMenu {
	char labels[PLAYER_COUNT][sizeof(CharacterRecord::name) + 1];
	Fl_Menu_Item items[PLAYER_COUNT + 1];
	Fl_Choice *choice;
};

static NameMenu name_menus[NAME_MENU_KINDS];

// The first record of each menu's ten.
static const int first_records[] = {
	// first          kind
	0,                // PLAYER_NAMES
	FIRST_MONSTER,    // MONSTER_NAMES
	0,                // LOG_NAMES
};
static_assert(sizeof first_records / sizeof first_records[0] == NAME_MENU_KINDS, "one first record per kind");

void show_names_in(Fl_Choice *choice, NameMenuKind kind)
{
	name_menus[kind].choice = choice;
}

// Fills a menu with the names of ten records from first on and hands it to its choice.
static void fill_name_menu(NameMenu &menu, int first)
{
	memset(menu.items, 0, sizeof menu.items);
	for (int k = 0; k < PLAYER_COUNT; k++) {
		std::string name = field_text(roster[first + k].name, sizeof roster[first + k].name);
		memcpy(menu.labels[k], name.c_str(), name.size() + 1);
		menu.items[k].text = menu.labels[k];
		menu.items[k].labeltype_ = NAME_LABEL;
	}
	menu.choice->menu(menu.items);
	menu.choice->value(static_cast<const Fl_Menu_Item *>(nullptr));
}

void refresh_name_choices()
{
	Fl::set_labeltype(NAME_LABEL, draw_name_label, measure_name_label);
	for (int kind = PLAYER_NAMES; kind < NAME_MENU_KINDS; kind++)
		fill_name_menu(name_menus[kind], first_records[kind]);
	if (log_character != -1)
		name_menus[LOG_NAMES].choice->value(log_character);
}

void mark_log_choice_entry(int k, bool marked)
{
	Fl_Menu_Item &item = name_menus[LOG_NAMES].items[k];
	Fl_Font font = marked ? UNSAVED_LABEL_FONT : FL_HELVETICA;
	Fl_Color color = marked ? UNSAVED_LABEL_COLOR : FL_FOREGROUND_COLOR;
	if (item.labelfont_ == font && item.labelcolor_ == color)
		return;
	item.labelfont_ = font;
	item.labelcolor_ = color;
	name_menus[LOG_NAMES].choice->redraw();
}
