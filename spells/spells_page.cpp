// The widgets of the "Spells" page, their tooltips and their scrollbars.
#include "spells/spells_page.h"

#include "base/text_style.h"
#include "base/ui_scale.h"
#include "spells/caster_level.h"
#include "spells/spell_menus.h"
#include "spells/spell_tables.h"

#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

Fl_Int_Input *caster_level_input;
Fl_Choice *class_choice;
Fl_Choice *domain_choice;
Fl_Input *spell_search_input;
Fl_Browser *spell_list_browser;
Fl_Browser *spell_detail_browser;
Fl_Counter *max_spell_level_counter;

// The width their lines are wrapped to: a tooltip
// stays within the width of the window, the widest screen the program is laid out for.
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

// What the spell list says while it is empty; none when null.
static const char *list_hint = nullptr;

void show_list_hint(const char *hint)
{
	list_hint = hint;
	spell_list_browser->redraw();
}

// The spell list; while it is empty after a search that found names only in the
// other class's table, it says so in its first line's place.
class SpellList : public Fl_Browser {
public:
	SpellList(int x, int y, int w, int h) : Fl_Browser(x, y, w, h) {}

	void draw() override
	{
		Fl_Browser::draw();
		if (size() != 0 || !list_hint || list_hint[0] == '\0')
			return;
		Fl_Boxtype frame = box() ? box() : FL_DOWN_BOX;
		int inset = scaled(3);
		fl_font(textfont(), textsize());
		fl_color(FL_DARK_BLUE);
		fl_draw(list_hint, x() + Fl::box_dx(frame) + inset, y() + Fl::box_dy(frame), w() - Fl::box_dw(frame) - 2 * inset,
			fl_height(), FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
	}
};

// Creates a choice of the page over one of the spell menus.
static Fl_Choice *new_menu_choice(int x, int w, const char *label, const Fl_Menu_Item *menu)
{
	Fl_Choice *choice = new Fl_Choice(x, 30, w, 20, label);
	set_text_style(choice);
	choice->when(FL_WHEN_RELEASE_ALWAYS);
	choice->menu(menu);
	return choice;
}

void build_spells_page()
{
	class_choice = new_menu_choice(33, 60, "Class:", class_menu);
	domain_choice = new_menu_choice(137, 65, "Domain:", domain_menu);
	spell_search_input = new Fl_Input(237, 30, 81, 20, "Name:");
	set_text_style(spell_search_input);
	spell_search_input->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
	spell_list_browser = new SpellList(3, 54, 117, 162);
	set_text_style(spell_list_browser);
	spell_list_browser->type(FL_SELECT_BROWSER);
	spell_detail_browser = new Fl_Browser(123, 54, 194, 162);
	set_text_style(spell_detail_browser);
	// The lists' tooltips follow the pointer from line to line; a widget's own
	// tooltip, empty here, lets the toolkit hide them when the pointer leaves.
	spell_list_browser->tooltip(nullptr);
	Fl_Tooltip::size(TIP_TEXT_SIZE);
}

void build_caster_level_input()
{
	caster_level_input = new Fl_Int_Input(scaled(294), scaled(3), scaled(23), scaled(18), "Caster Lvl:");
	set_text_style(caster_level_input);
	caster_level_input->maximum_size(2);
	caster_level_input->tooltip("Caster level of the ranges and durations worked out");
	caster_level_input->when(FL_WHEN_CHANGED);
	caster_level_input->hide();
}

void build_max_spell_level_counter()
{
	max_spell_level_counter = new Fl_Counter(69, 133, 45, 18, "Max Spell Lvl:");
	max_spell_level_counter->type(FL_SIMPLE_COUNTER);
	set_text_style(max_spell_level_counter);
	max_spell_level_counter->minimum(1);
	max_spell_level_counter->maximum(10);
	max_spell_level_counter->step(1);
	max_spell_level_counter->value(5);
	max_spell_level_counter->align(FL_ALIGN_LEFT);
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

// Whether the word of length letters keeps the next word on its line: a number
// keeps what follows it (its unit, or what it counts: "5 ft.", "1d4 rds", "10'
// square"), and so do an ordinal ("3rd level"), a lone sign ("+ 5 ft.") and "per"
// ("per 2 lvls").
static bool keeps_next_word(const char *word, size_t length)
{
	if (length == 0)
		return false;
	if (isdigit((unsigned char)word[length - 1]))
		return true;
	if (length >= 2 && strchr("'%", word[length - 1]) && isdigit((unsigned char)word[length - 2]))
		return true;
	if (length == 1 && strchr("+-x/=", word[0]))
		return true;
	if (length == 3 && strncmp(word, "per", 3) == 0)
		return true;
	static const char *const ordinals[] = {"st", "nd", "rd", "th"};
	if (length < 3 || !isdigit((unsigned char)word[length - 3]))
		return false;
	for (const char *ordinal : ordinals)
		if (strncmp(word + length - 2, ordinal, 2) == 0)
			return true;
	return false;
}

// The first space at or after from at which a wrapped line of line may end, or null.
static const char *next_break(const char *line, const char *from)
{
	for (const char *space = strchr(from, ' '); space; space = strchr(space + 1, ' ')) {
		const char *word = space;
		while (word > line && word[-1] != ' ')
			word--;
		if (!keeps_next_word(word, (size_t)(space - word)))
			return space;
	}
	return nullptr;
}

// Appends one details line to tip, its words wrapped at the tooltip's width,
// never parting a number from its unit or sign.
static void append_wrapped_line(char *tip, const char *line)
{
	fl_font(Fl_Tooltip::font(), Fl_Tooltip::size());
	const int wrap_width = std::min(scaled(TIP_WRAP_WIDTH), TOOLKIT_TIP_WRAP_WIDTH);
	double indent = 0;
	for (const char *start = line; *start; start++) {
		const char *cut = start + strlen(start);
		if (indent + fl_width(start) > wrap_width) {
			const char *fits = nullptr, *space = next_break(line, start);
			for (; space && indent + fl_width(start, (int)(space - start)) <= wrap_width;
				space = next_break(line, space + 1))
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
