// The widget of "Cast".
#include "encounter/cast_page.h"

#include "base/text_style.h"
#include "base/ui_scale.h"

#include <FL/Fl.H>

// Builds the cast button with its position and size scaled to the interface, and keeps it hidden
// so that it takes no clicks until shown.
Fl_Button *cast_button;

void build_cast_button()
{
	cast_button = new Fl_Button(scaled(212), scaled(3), scaled(30), scaled(18), "Cast");
	cast_button->labelsize(LABEL_SIZE);
	cast_button->shortcut(FL_ALT + 't');
	cast_button->tooltip("Cast the spell up on the fight (Alt+T; with Shift the picked combatant casts)");
	cast_button->hide();
}
