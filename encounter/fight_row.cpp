// The widgets of the fight row.
#include "encounter/fight_row.h"

#include "base/text_style.h"
#include "base/ui_scale.h"

#include <FL/Fl.H>

// Builds the widgets through which records and effects are entered into the fight, and keeps them
// in globals that the row's operations read. The pointers are null until build_fight_row has run,
// and the finished row stays hidden until it is toggled.
Fl_Group *fight_row;
Fl_Menu_Button *add_menu_button;
Fl_Input *copy_count_input;
Fl_Check_Button *group_button;
Fl_Input *effect_input;
Fl_Input *effect_rounds_input;
Fl_Check_Button *caster_button;
Fl_Button *fight_row_back_button;

// A menu button that its key opens, as a button's key presses it.
struct KeyedMenuButton : Fl_Menu_Button {
	int key;
	KeyedMenuButton(int x, int y, int w, int h, const char *label, int shortcut)
		: Fl_Menu_Button(x, y, w, h, label), key(shortcut)
	{
	}
	int handle(int event) override
	{
		// The menu is tested for null before its first entry is read; with no entry to show, the
		// event goes to the base class instead of opening an empty popup.
		if (event != FL_SHORTCUT || !Fl::test_shortcut(key) || !menu() || !menu()->text)
			return Fl_Menu_Button::handle(event);
		popup();
		return 1;
	}
};

// Creates a text input of the row; Enter hands its text over.
static Fl_Input *new_row_input(int x, int w, const char *label, int shortcut)
{
	// The label is drawn left of the input, so x must leave room for it: "Grp" ends at 64 + 32 =
	// 96 and "Eff:" starts at 116, leaving 20 units.
	Fl_Input *input = new Fl_Input(scaled(x), scaled(196), scaled(w), scaled(20), label);
	input->labelsize(scaled(LABEL_SIZE));
	input->textsize(scaled(TEXT_SIZE));
	// Enter runs the callback even when the text is unchanged, so the same entry can be given
	// twice.
	input->when(FL_WHEN_ENTER_KEY_ALWAYS);
	input->shortcut(FL_ALT + shortcut);
	return input;
}

// Creates a check button of the row.
static Fl_Check_Button *new_row_check(int x, int w, const char *label, int shortcut)
{
	Fl_Check_Button *button = new Fl_Check_Button(scaled(x), scaled(196), scaled(w), scaled(20), label);
	button->labelsize(scaled(LABEL_SIZE));
	button->shortcut(FL_ALT + shortcut);
	return button;
}

void build_fight_row()
{
	fight_row = new Fl_Group(scaled(3), scaled(196), scaled(315), scaled(20));
	{
		add_menu_button = new KeyedMenuButton(scaled(3), scaled(196), scaled(30), scaled(20), "&Add", FL_ALT + 'a');
		add_menu_button->labelsize(scaled(LABEL_SIZE));
		add_menu_button->textsize(scaled(LABEL_SIZE));
		add_menu_button->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
		copy_count_input = new_row_input(44, 18, "x", 'x');
		copy_count_input->value("1");
		group_button = new_row_check(64, 32, "Grp", 'g');
		group_button->value(1);
		effect_input = new_row_input(116, 84, "Eff:", 'i');
		effect_rounds_input = new_row_input(222, 20, "Rds:", 'u');
		caster_button = new_row_check(244, 44, "Caster", 'c');
		fight_row_back_button = new Fl_Button(scaled(290), scaled(196), scaled(28), scaled(20), "Back");
		fight_row_back_button->labelsize(scaled(LABEL_SIZE));
		fight_row_back_button->shortcut(FL_ALT + 'f');
	}
	// Without this, widgets created later would become children of the hidden row.
	fight_row->end();
	fight_row->hide();
}
