// The "Spells" page's lists on the real widgets: the tooltips that show a whole
// spell name over a list line and the whole details, wrapped, over the details,
// and the scrollbars of a new listing, right before its first redraw.
#include <gtest/gtest.h>
// After the test framework: the toolkit's drawing header brings in X11's macros.
#include "app/app.h"
#include "app/system_page.h"
#include "spells/spell_browser.h"
#include "spells/spell_tables.h"
#include "spells/spells_page.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <FL/Fl_Tooltip.H>
#include <FL/fl_draw.H>
#include <chrono>
#include <cmath>
#include <functional>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const int CLERIC = 0, MAGE = 1;
const int AIR = 0, TRICKERY = 31;
// The widest a tooltip's line may be, and the width of the window it must fit.
const int TIP_WIDTH = 280, WINDOW_WIDTH = 320;
// Each line of a list is drawn 3 pixels in from either side of the list's inside.
const int LINE_MARGINS = 6;

Lines lines_of(const Fl_Browser *browser)
{
	Lines lines;
	for (int line = 1; line <= browser->size(); line++)
		lines.push_back(browser->text(line));
	return lines;
}

Lines split(const std::string &text)
{
	Lines lines;
	std::istringstream in(text);
	for (std::string line; std::getline(in, line);)
		lines.push_back(line);
	return lines;
}

// The details lines a tooltip gives back once its wrapped lines are joined again.
Lines unwrapped(const std::string &tip)
{
	Lines lines;
	for (const std::string &line : split(tip)) {
		if (line.rfind("  ", 0) == 0 && !lines.empty())
			lines.back() += " " + line.substr(2);
		else
			lines.push_back(line);
	}
	return lines;
}

// The tooltip text the lists show now.
std::string tip_now()
{
	return spell_tip();
}

double tip_width(const std::string &line)
{
	fl_font(Fl_Tooltip::font(), Fl_Tooltip::size());
	return fl_width(line.c_str());
}

Fl_Boxtype frame_of(const Fl_Browser *browser)
{
	return browser->box() ? browser->box() : FL_DOWN_BOX;
}

int line_height(const Fl_Browser *browser)
{
	fl_font(browser->textfont(), browser->textsize());
	return std::max(fl_height(), (int)browser->textsize());
}

// The tooltip window the toolkit shows now, or null.
Fl_Window *tooltip_window()
{
	for (Fl_Window *window = Fl::first_window(); window; window = Fl::next_window(window))
		if (window != main_window && window->visible())
			return window;
	return nullptr;
}

// Keeps the pointer where point puts it and runs the event loop until condition
// holds; the deadline only guards against a hang. The X server these tests share
// sends the window the crossings of its real pointer as other tests' windows come
// and go, and each move between puts the pointer back.
bool rest_until(const std::function<void()> &point, const std::function<bool()> &condition)
{
	auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	for (point(); !condition(); point()) {
		if (std::chrono::steady_clock::now() > end)
			return condition();
		Fl::wait(0.02);
	}
	return true;
}

class SpellsPageLists : public ::testing::Test {
protected:
	void SetUp() override
	{
		reset_program();
		main_tabs->value(spells_page);
		spells_page->show();
		spell_class = 0;
		spell_search_input->value("");
		spell_list_browser->clear();
		spell_detail_browser->clear();
		max_spell_level_counter->value(5);
		main_window->redraw();
		Fl::check();
	}

	void TearDown() override
	{
		move_pointer(1, 1);
		Fl_Tooltip::delay(1);
		main_tabs->value(edit_page);
	}

	// Picks a class in "Class:" with "Max Spell Lvl:" at counter.
	void pick_class(int index, double counter)
	{
		max_spell_level_counter->value(counter);
		class_choice->value(index);
		class_choice->do_callback();
	}

	// Picks a domain in "Domain:" with "Max Spell Lvl:" at counter.
	void pick_domain(int index, double counter)
	{
		max_spell_level_counter->value(counter);
		domain_choice->value(index);
		domain_choice->do_callback();
	}

	// Sets the "Name:" text as typing it does.
	void type(const char *text)
	{
		spell_search_input->value(text);
		spell_search_input->do_callback();
	}

	// Finds name with the search and clicks it.
	void show(const char *name)
	{
		type(name);
		Lines found = lines_of(spell_list_browser);
		for (size_t line = 0; line < found.size(); line++)
			if (found[line] == name) {
				spell_list_browser->select((int)line + 1);
				spell_list_browser->do_callback();
				return;
			}
		ADD_FAILURE() << name << " not found by the search";
	}

	// Moves the pointer to (x, y) of the window, as the X server reports a move.
	void move_pointer(int x, int y)
	{
		Fl::e_x = x;
		Fl::e_y = y;
		Fl::e_x_root = main_window->x_root() + x;
		Fl::e_y_root = main_window->y_root() + y;
		Fl::e_state = 0;
		Fl::handle(FL_MOVE, main_window);
	}

	// Moves the pointer over the middle of a line of a list as it is scrolled now.
	void point_at_line(const Fl_Browser *browser, int line)
	{
		int height = line_height(browser);
		int y = browser->y() + Fl::box_dy(frame_of(browser)) + (line - 1) * height - browser->position() + height / 2;
		move_pointer(browser->x() + browser->w() / 3, y);
	}
};

TEST_F(SpellsPageLists, OverEveryListLineItsWholeNameAndOverAHeaderNone)
{
	struct Case {
		const char *what;
		std::function<void()> listing;
	} cases[] = {
		{"Cleric at 10", [&] { pick_class(CLERIC, 10); }},
		{"Mage at 10", [&] { pick_class(MAGE, 10); }},
		{"Trickery at 10", [&] { pick_class(CLERIC, 10); pick_domain(TRICKERY, 10); }},
		{"Magic Circle", [&] { pick_class(CLERIC, 5); type("magic circle"); }},
		{"Protection From", [&] { pick_class(MAGE, 5); type("Protection"); }},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		c.listing();
		Lines lines = lines_of(spell_list_browser);
		ASSERT_FALSE(lines.empty());
		int view = (spell_list_browser->h() - 20) / line_height(spell_list_browser);
		for (int first = 1; first <= (int)lines.size(); first += view) {
			spell_list_browser->topline(first);
			Fl::check();
			for (int line = first; line < first + view && line <= (int)lines.size(); line++) {
				point_at_line(spell_list_browser, line);
				const std::string &text = lines[line - 1];
				bool header = text[0] == ' ';
				EXPECT_EQ(tip_now(), header ? "" : text) << "line " << line;
				if (!header) {
					EXPECT_EQ(Fl_Tooltip::current(), spell_list_browser) << "line " << line;
				}
			}
		}
	}
}

TEST_F(SpellsPageLists, FourMagicCirclesReadApartAndNoneOverTheScrollbarOrBelowTheLines)
{
	pick_class(CLERIC, 5);
	type("magic circle");
	Fl::check();
	Lines tips;
	for (int line = 1; line <= 4; line++) {
		point_at_line(spell_list_browser, line);
		tips.push_back(tip_now());
	}
	EXPECT_EQ(tips, (Lines{"Magic Circle Against Chaos", "Magic Circle Against Evil", "Magic Circle Against Good",
		"Magic Circle Against Law"}));
	point_at_line(spell_list_browser, 6);
	EXPECT_EQ(tip_now(), "") << "below the last line";
	ASSERT_TRUE(spell_list_browser->hscrollbar.visible());
	const Fl_Scrollbar &bar = spell_list_browser->hscrollbar;
	move_pointer(bar.x() + bar.w() / 2, bar.y() + bar.h() / 2);
	EXPECT_EQ(tip_now(), "") << "over the horizontal scrollbar";
}

TEST_F(SpellsPageLists, OverTheDetailsOfEverySpellTheirWholeTextWrappedToTheTooltipWidth)
{
	int wrapped = 0;
	for (int class_index : {CLERIC, MAGE}) {
		pick_class(class_index, 5);
		Lines names;
		if (class_index == CLERIC)
			for (const DivineSpell *row = divine_spells; row->name; row++)
				names.push_back(row->name);
		else
			for (const ArcaneSpell *row = arcane_spells; row->name; row++)
				names.push_back(row->name);
		for (const std::string &name : names) {
			SCOPED_TRACE(name);
			show(name.c_str());
			Fl::check();
			Lines details = lines_of(spell_detail_browser);
			ASSERT_GE(details.size(), 10u);
			for (int line : {1, (int)details.size()}) {
				point_at_line(spell_detail_browser, line);
				std::string tip = tip_now();
				EXPECT_EQ(unwrapped(tip), details) << "over details line " << line;
				for (const std::string &tip_line : split(tip))
					EXPECT_LE(tip_width(tip_line), TIP_WIDTH) << tip_line;
				EXPECT_EQ(Fl_Tooltip::current(), spell_detail_browser);
			}
			if (split(tip_now()).size() > details.size())
				wrapped++;
			point_at_line(spell_detail_browser, (int)details.size() + 2);
			EXPECT_EQ(tip_now(), "") << "below the last details line";
		}
	}
	EXPECT_GT(wrapped, 100) << "most effects are longer than a tooltip line";
}

TEST_F(SpellsPageLists, TooltipTextsNeedNoGuardAgainstTheToolkitSymbolCode)
{
	auto check = [](const char *field, const char *row) {
		EXPECT_EQ(std::string(field).find('@'), std::string::npos) << row << ": " << field;
	};
	for (const DivineSpell *row = divine_spells; row->name; row++)
		for (const char *field : {row->name, row->components, row->casting_time, row->range, row->duration_unit,
			row->save, row->spell_resistance, row->effect, row->page})
			check(field, row->name);
	for (const ArcaneSpell *row = arcane_spells; row->name; row++)
		for (const char *field : {row->name, row->school, row->components, row->range, row->casting_time,
			row->duration_unit, row->save, row->spell_resistance, row->effect, row->page})
			check(field, row->name);
}

TEST_F(SpellsPageLists, TheToolkitShowsTheTipAndTheNextLineReplacesIt)
{
	Fl_Tooltip::delay(0);
	pick_class(CLERIC, 5);
	type("magic circle");
	Fl::check();
	auto at_line = [&](const Fl_Browser *browser, int line) { return [=] { point_at_line(browser, line); }; };
	ASSERT_TRUE(rest_until(at_line(spell_list_browser, 1), [] { return tooltip_window() != nullptr; }))
		<< "a tooltip is shown";
	int chaos_width = tooltip_window()->w();
	EXPECT_GE(chaos_width, tip_width("Magic Circle Against Chaos"));
	point_at_line(spell_list_browser, 4);
	EXPECT_EQ(tip_now(), "Magic Circle Against Law");
	ASSERT_TRUE(rest_until(at_line(spell_list_browser, 4),
		[&] { return tooltip_window() && tooltip_window()->w() < chaos_width; }))
		<< "the shorter name's tooltip replaces the longer one's";

	show("Animate Dead");
	Fl::check();
	ASSERT_TRUE(rest_until(at_line(spell_detail_browser, 3),
		[&] { return tooltip_window() && tooltip_window()->w() > chaos_width; }));
	EXPECT_LE(tooltip_window()->w(), WINDOW_WIDTH) << "the details tooltip fits the window's width";
	fl_font(Fl_Tooltip::font(), Fl_Tooltip::size());
	EXPECT_GE(tooltip_window()->h(), (int)split(tip_now()).size() * fl_height());

	auto on_search_input = [&] { move_pointer(spell_search_input->x() + 5, spell_search_input->y() + 5); };
	EXPECT_TRUE(rest_until(on_search_input, [] { return tooltip_window() == nullptr; }))
		<< "leaving the lists hides the tooltip";
}

// What a list's scrollbars should show for its lines, with the list at its top.
struct Bars {
	bool vertical;
	double vertical_size;
	bool horizontal;
	double horizontal_size;
};

Bars expected_bars(const Fl_Browser *browser)
{
	Fl_Boxtype frame = frame_of(browser);
	int height = line_height(browser);
	int full_height = browser->size() * height;
	int widest = 0;
	fl_font(browser->textfont(), browser->textsize());
	for (int line = 1; line <= browser->size(); line++)
		widest = std::max(widest, (int)fl_width(browser->text(line)) + LINE_MARGINS);
	int w = browser->w() - Fl::box_dw(frame), h = browser->h() - Fl::box_dh(frame);
	Bars bars{};
	bars.vertical = full_height > h;
	bars.horizontal = widest > w - (bars.vertical ? Fl::scrollbar_size() : 0);
	if (bars.horizontal && !bars.vertical && full_height > h - Fl::scrollbar_size())
		bars.vertical = true;
	int inner_w = w - (bars.vertical ? Fl::scrollbar_size() : 0);
	int inner_h = h - (bars.horizontal ? Fl::scrollbar_size() : 0);
	bars.vertical_size = bars.vertical ? (double)inner_h / full_height : 0;
	bars.horizontal_size = bars.horizontal ? (double)inner_w / widest : 0;
	return bars;
}

// Whether any line below the first view is wider than every line in it.
bool widest_line_out_of_view(const Fl_Browser *browser)
{
	int view = (browser->h() - Fl::box_dh(frame_of(browser))) / line_height(browser);
	fl_font(browser->textfont(), browser->textsize());
	double in_view = 0, below = 0;
	for (int line = 1; line <= browser->size(); line++) {
		double width = fl_width(browser->text(line));
		(line <= view ? in_view : below) = std::max(line <= view ? in_view : below, width);
	}
	return below > in_view;
}

void expect_bars(const Fl_Browser *browser, const char *when)
{
	SCOPED_TRACE(when);
	Bars bars = expected_bars(browser);
	EXPECT_EQ(browser->scrollbar.visible() != 0, bars.vertical);
	EXPECT_EQ(browser->hscrollbar.visible() != 0, bars.horizontal);
	if (bars.vertical) {
		EXPECT_NEAR(browser->scrollbar.slider_size(), bars.vertical_size, 0.01);
		EXPECT_EQ(browser->scrollbar.value(), 0) << "the thumb at the top";
	}
	if (bars.horizontal) {
		EXPECT_NEAR(browser->hscrollbar.slider_size(), bars.horizontal_size, 0.01);
		EXPECT_EQ(browser->hscrollbar.value(), 0) << "the thumb at the left";
	}
}

TEST_F(SpellsPageLists, ANewListingShowsItsScrollbarsAtOnceForEveryLineInViewOrNot)
{
	struct Case {
		const char *what;
		Fl_Browser *browser;
		std::function<void()> listing;
	} cases[] = {
		{"Cleric at 10", spell_list_browser, [&] { pick_class(CLERIC, 10); }},
		{"Mage at 3", spell_list_browser, [&] { pick_class(MAGE, 3); }},
		{"Mage at 10", spell_list_browser, [&] { pick_class(MAGE, 10); }},
		{"Cleric at 2", spell_list_browser, [&] { pick_class(CLERIC, 2); }},
		{"Air at 10", spell_list_browser, [&] { pick_class(CLERIC, 5); pick_domain(AIR, 10); }},
		{"Trickery at 6", spell_list_browser, [&] { pick_domain(TRICKERY, 6); }},
		{"Cleric \"s\"", spell_list_browser, [&] { type("s"); }},
		{"Cleric \"p\"", spell_list_browser, [&] { type("p"); }},
		{"Mage \"t\"", spell_list_browser, [&] { pick_class(MAGE, 5); type("t"); }},
		{"Mage \"daz\"", spell_list_browser, [&] { type("daz"); }},
		{"Animate Dead", spell_detail_browser, [&] { show("Animate Dead"); }},
		{"Daze", spell_detail_browser, [&] { show("Daze"); }},
		{"Light", spell_detail_browser, [&] { show("Light"); }},
	};
	int out_of_view = 0;
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		c.browser->position(c.browser->size() > 20 ? 200 : 0);
		c.browser->hposition(30);
		Fl::check();
		c.listing();
		ASSERT_GT(c.browser->size(), 0);
		expect_bars(c.browser, "before the first redraw");
		Fl::check();
		expect_bars(c.browser, "after the first redraw");
		EXPECT_EQ(c.browser->position(), 0);
		EXPECT_EQ(c.browser->topline(), 1) << "the listing starts at its first line";
		if (widest_line_out_of_view(c.browser) && expected_bars(c.browser).horizontal)
			out_of_view++;
	}
	EXPECT_GT(out_of_view, 0) << "a case whose widest line is not in the first view";
}


// Whether a tooltip line that ends in this text, with its words continued on the
// next line, parts a number from its unit, from what it counts or from its sign:
// it ends in a number (a unit mark ' or % on it included), an ordinal, a lone sign
// or "per".
bool parts_a_number(const std::string &line)
{
	static const std::regex keeps_the_next_word(R"((.*\d['%]?|.*\d(st|nd|rd|th)|[-+x/=]|per))");
	return std::regex_match(line.substr(line.rfind(' ') + 1), keeps_the_next_word);
}

// The tooltip lines of one details line wrapped at the last space that fits,
// whatever stands around it: how the tooltip wrapped before it kept numbers whole.
Lines wrapped_at_any_space(const std::string &line)
{
	Lines lines;
	std::string rest = line, indent;
	for (;;) {
		if (tip_width(indent + rest) <= TIP_WIDTH || rest.find(' ') == std::string::npos) {
			lines.push_back(indent + rest);
			return lines;
		}
		size_t cut = rest.find(' ');
		for (size_t space = cut; space != std::string::npos && tip_width(indent + rest.substr(0, space)) <= TIP_WIDTH;
			space = rest.find(' ', space + 1))
			cut = space;
		lines.push_back(indent + rest.substr(0, cut));
		rest = rest.substr(cut + 1);
		indent = "  ";
	}
}

// Whether any line of a wrapped tooltip, but the last of a details line, parts a number.
bool any_parts_a_number(const Lines &tip)
{
	for (size_t line = 0; line + 1 < tip.size(); line++)
		if (tip[line + 1].rfind("  ", 0) == 0 && parts_a_number(tip[line]))
			return true;
	return false;
}

TEST_F(SpellsPageLists, NoTooltipLineOfAnyRowsDetailsPartsANumberFromItsUnitOrSign)
{
	int parted_before = 0, rewrapped = 0, rows = 0;
	for (int class_index : {CLERIC, MAGE}) {
		pick_class(class_index, 5);
		Lines names;
		if (class_index == CLERIC)
			for (const DivineSpell *row = divine_spells; row->name; row++)
				names.push_back(row->name);
		else
			for (const ArcaneSpell *row = arcane_spells; row->name; row++)
				names.push_back(row->name);
		for (const std::string &name : names) {
			SCOPED_TRACE(name);
			show(name.c_str());
			Fl::check();
			point_at_line(spell_detail_browser, 1);
			Lines tip = split(tip_now());
			Lines details = lines_of(spell_detail_browser);
			ASSERT_EQ(unwrapped(tip_now()), details);
			Lines plain;
			for (const std::string &line : details) {
				Lines wrapped = wrapped_at_any_space(line);
				plain.insert(plain.end(), wrapped.begin(), wrapped.end());
			}
			EXPECT_FALSE(any_parts_a_number(tip)) << tip_now();
			for (const std::string &line : tip)
				EXPECT_LE(tip_width(line), TIP_WIDTH) << line;
			parted_before += any_parts_a_number(plain);
			rewrapped += tip != plain;
			rows++;
		}
	}
	EXPECT_EQ(rows, 648);
	EXPECT_GT(parted_before, 0) << "a wrap at any space parts numbers";
	EXPECT_GE(rewrapped, parted_before);
	std::cout << rows << " rows: " << parted_before << " would part a number wrapped at any space, " << rewrapped
		<< " wrapped otherwise\n";
}

}
