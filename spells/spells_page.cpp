// The widgets of the "Spells" page, their tooltips and their scrollbars.
#include "spells/spells_page.h"

#include "base/text_style.h"
#include "base/ui_scale.h"
#include "spells/spell_browser.h"
#include "spells/spell_menus.h"
#include "spells/spell_tables.h"

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cstring>
#include <initializer_list>

Fl_Choice *class_choice;
Fl_Choice *domain_choice;
Fl_Input *spell_search_input;
Fl_Browser *spell_list_browser;
Fl_Browser *spell_detail_browser;

// The tooltips' text size, and the width their lines are wrapped to: a tooltip
// stays within the width of the window, the widest screen the program is laid out for.
constexpr int TIP_TEXT_SIZE = 10;
constexpr int TIP_WRAP_WIDTH = 280;
// The width past which the toolkit wraps a tooltip's lines itself.
constexpr int TOOLKIT_TIP_WRAP_WIDTH = 400;
// Continued lines of a wrapped details line are indented by this.
static const char TIP_INDENT[] = "  ";

// The toolkit keeps the pointer to a tooltip's text, not a copy: the text shown
// stays in one buffer while the next is composed in the other.
constexpr int TIP_SIZE = 4096;
static char tip_texts[2][TIP_SIZE];
static int shown_tip = -1;

// A pick in "Class:" lists that class's spells.
static void class_choice_cb(Fl_Widget *, void *)
{
	list_spells_by_class(class_choice->value());
}

// A pick in "Domain:" lists that domain's spells; its levels sit in column index + 2.
static void domain_choice_cb(Fl_Widget *, void *)
{
	list_spells_by_domain(domain_choice->value() + FIRST_DOMAIN_COLUMN);
}

// Every change of the "Name:" text searches again.
static void spell_search_cb(Fl_Widget *, void *)
{
	search_spells();
}

// A click in the spell list shows the clicked spell.
static void spell_list_cb(Fl_Widget *, void *)
{
	show_spell_details();
}

// Creates a choice of the page over one of the spell menus.
static Fl_Choice *new_menu_choice(int x, int w, const char *label, const Fl_Menu_Item *menu)
{
	Fl_Choice *choice = new Fl_Choice(x, 30, w, 20, label);
	set_text_style(choice);
	choice->when(FL_WHEN_RELEASE_ALWAYS);
	choice->menu(menu);
	return choice;
}

// Creates one of the page's two lists.
static Fl_Browser *new_list(int x, int w)
{
	Fl_Browser *browser = new Fl_Browser(x, 54, w, 162);
	set_text_style(browser);
	return browser;
}

void build_spells_page()
{
	class_choice = new_menu_choice(33, 60, "Class:", class_menu);
	class_choice->callback(class_choice_cb);
	domain_choice = new_menu_choice(137, 65, "Domain:", domain_menu);
	domain_choice->callback(domain_choice_cb);
	spell_search_input = new Fl_Input(237, 30, 81, 20, "Name:");
	spell_search_input->callback(spell_search_cb);
	set_text_style(spell_search_input);
	spell_search_input->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
	spell_list_browser = new_list(3, 117);
	spell_list_browser->callback(spell_list_cb);
	spell_list_browser->type(FL_SELECT_BROWSER);
	spell_detail_browser = new_list(123, 194);
	// The lists' tooltips follow the pointer from line to line; a widget's own
	// tooltip, empty here, lets the toolkit hide them when the pointer leaves.
	spell_list_browser->tooltip(nullptr);
	Fl_Tooltip::size(TIP_TEXT_SIZE);
}

// The frame a list is drawn in: the toolkit's down box when it has none of its own.
static Fl_Boxtype list_frame(const Fl_Browser *browser)
{
	return browser->box() ? browser->box() : FL_DOWN_BOX;
}

// The height of one line of a list; every line of the page's lists is plain text.
static int line_height(const Fl_Browser *browser)
{
	fl_font(browser->textfont(), browser->textsize());
	return fl_height() > browser->textsize() ? fl_height() : browser->textsize();
}

// How many lines of a list its inside shows at once, below a horizontal scrollbar or not.
static int lines_per_view(const Fl_Browser *browser)
{
	int inside = browser->h() - Fl::box_dh(list_frame(browser)) - Fl::scrollbar_size();
	int lines = inside / line_height(browser);
	return lines > 0 ? lines : 1;
}

void measure_list_lines(Fl_Browser *browser)
{
	if (browser->size() == 0 || !browser->window() || !browser->window()->shown())
		return;
	Fl_Image_Surface surface(browser->w(), browser->h());
	surface.set_current();
	int view = lines_per_view(browser);
	for (int first = (browser->size() - 1) / view * view + 1; first >= 1; first -= view) {
		browser->topline(first);
		surface.draw(browser);
	}
	Fl_Display_Device::display_device()->set_current();
	browser->redraw();
}

// The line of a list under the pointer, counted from 1; 0 over no line or over
// a scrollbar. top receives the line's top, relative to the list.
static int line_under_pointer(const Fl_Browser *browser, int &top)
{
	if (!Fl::event_inside(browser))
		return 0;
	if (browser->scrollbar.visible() && Fl::event_inside(&browser->scrollbar))
		return 0;
	if (browser->hscrollbar.visible() && Fl::event_inside(&browser->hscrollbar))
		return 0;
	int inside_top = Fl::box_dy(list_frame(browser));
	int height = line_height(browser);
	int y = Fl::event_y() - browser->y() - inside_top + browser->position();
	if (y < 0)
		return 0;
	int line = y / height + 1;
	if (line > browser->size())
		return 0;
	top = inside_top + (line - 1) * height - browser->position();
	return line;
}

// Appends text to tip, cut to the buffer.
static void append_tip(char *tip, const char *text, size_t length)
{
	size_t used = strlen(tip);
	if (used + length >= TIP_SIZE)
		length = TIP_SIZE - 1 - used;
	memcpy(tip + used, text, length);
	tip[used + length] = '\0';
}

// Appends one details line to tip, its words wrapped at the tooltip's width.
static void append_wrapped_line(char *tip, const char *line)
{
	fl_font(Fl_Tooltip::font(), Fl_Tooltip::size());
	const int wrap_width = std::min(scaled(TIP_WRAP_WIDTH), TOOLKIT_TIP_WRAP_WIDTH);
	double indent = 0;
	for (const char *start = line; *start; start++) {
		const char *cut = start + strlen(start);
		if (indent + fl_width(start) > wrap_width) {
			const char *fits = nullptr, *space = strchr(start, ' ');
			for (; space && indent + fl_width(start, (int)(space - start)) <= wrap_width; space = strchr(space + 1, ' '))
				fits = space;
			cut = fits ? fits : space ? space : cut;
		}
		if (start != line)
			append_tip(tip, TIP_INDENT, strlen(TIP_INDENT));
		append_tip(tip, start, (size_t)(cut - start));
		if (*cut == '\0')
			return;
		append_tip(tip, "\n", 1);
		start = cut;
		indent = fl_width(TIP_INDENT);
	}
}

// Composes the tooltip of a line of a list into tip: a spell name whole, the
// details all together; nothing for a level header or for no line.
static void compose_tip(char *tip, const Fl_Browser *browser, int line)
{
	tip[0] = '\0';
	if (line == 0)
		return;
	if (browser == spell_list_browser) {
		const char *name = browser->text(line);
		if (name[0] != ' ')
			append_tip(tip, name, strlen(name));
		return;
	}
	for (int detail = 1; detail <= browser->size(); detail++) {
		if (detail > 1)
			append_tip(tip, "\n", 1);
		append_wrapped_line(tip, browser->text(detail));
	}
}

// Shows over a line of a list its tooltip, unless that tooltip is up already.
static void show_line_tip(Fl_Browser *browser, int line, int top)
{
	int next = shown_tip == 0 ? 1 : 0;
	compose_tip(tip_texts[next], browser, line);
	if (tip_texts[next][0] == '\0') {
		shown_tip = -1;
		Fl_Tooltip::enter_area(browser, 0, top, browser->w(), line_height(browser), nullptr);
		return;
	}
	if (shown_tip >= 0 && Fl_Tooltip::current() == browser && strcmp(tip_texts[shown_tip], tip_texts[next]) == 0)
		return;
	shown_tip = next;
	Fl_Tooltip::enter_area(browser, 0, top, browser->w(), line_height(browser), tip_texts[shown_tip]);
}

// The list the pointer is over, its scrollbars included, or null.
static Fl_Browser *list_under_pointer()
{
	for (Fl_Browser *browser : {spell_list_browser, spell_detail_browser})
		if (browser->contains(Fl::belowmouse()))
			return browser;
	return nullptr;
}

void follow_pointer_with_tips()
{
	Fl_Browser *browser = list_under_pointer();
	if (!browser) {
		shown_tip = -1;
		return;
	}
	int top = 0;
	int line = line_under_pointer(browser, top);
	show_line_tip(browser, line, top);
}

const char *spell_tip()
{
	return shown_tip >= 0 ? tip_texts[shown_tip] : "";
}
