// The "Spells" page of the built program, driven as a game master would: the
// level counter on the System page, a class, a domain, a typed name, clicks in
// the spell list, the pointer resting on the lists; the trace on standard
// output, the tooltips and screenshots of the page.
#include "support/layout.h"
#include "support/program_test.h"
#include "support/window_area.h"

#include <gtest/gtest.h>
// After the test framework: the toolkit's drawing header brings in X11's macros.
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The simple counter steps down in its left fifth and up in its right fifth.
int counter_down_x()
{
	return max_spell_level_box.x + 4;
}

int counter_y()
{
	return max_spell_level_box.y + max_spell_level_box.h / 2;
}
const int CLASS_ITEMS = 3, DOMAIN_ITEMS = 36;
const int CLERIC = 0, MAGE = 1, SORCEROR = 2, DEATH = 7;
const int PLAYER_ITEMS = 10;
// The lists' boxes, read from the program before the first test.
const int &LIST_X = spell_list_box.x, &LIST_Y = spell_list_box.y, &LIST_W = spell_list_box.w, &LIST_H = spell_list_box.h;
const int &DETAIL_X = spell_detail_box.x, &DETAIL_W = spell_detail_box.w;
// The lists' frame: the toolkit's default down box, two pixels wide.
const int FRAME = 2;
// The toolkit's scrollbars are 16 pixels wide; the tooltips' text size is 10.
const int SCROLLBAR = 16, TIP_TEXT_SIZE = 10;

// A popup's place and size on the screen.
struct Popup {
	int x = 0, y = 0, w = 0, h = 0;
};

// How many colours the inside of a list shows in a screenshot: 1 when it is empty.
int colours_inside_list(const std::string &path, int list_x)
{
	int w = (list_x == LIST_X ? LIST_W : DETAIL_W) - 2 * FRAME, h = LIST_H - 2 * FRAME;
	std::string command = "convert '" + path + "' -crop " + std::to_string(w) + "x" + std::to_string(h) + "+"
		+ std::to_string(list_x + FRAME) + "+" + std::to_string(LIST_Y + FRAME) + " +repage -format %k info:";
	FILE *pipe = popen(command.c_str(), "r");
	if (!pipe)
		return -1;
	int colours = -1;
	if (fscanf(pipe, "%d", &colours) != 1)
		colours = -1;
	pclose(pipe);
	return colours;
}

class SpellsPage : public ProgramTest {
protected:
	void SetUp() override
	{
		ProgramTest::SetUp();
		start();
	}

	void switch_debug_on()
	{
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, debug_button_box);
	}

	void pick_class(int index)
	{
		pick_item(run, class_choice_box, index, CLASS_ITEMS);
	}

	void pick_domain(int index)
	{
		pick_item(run, domain_choice_box, index, DOMAIN_ITEMS);
	}

	// Clicks the middle of a line of the spell list, counted from 1.
	void click_list_line(int line)
	{
		click(run, LIST_X + LIST_W / 2, list_line_y(line));
	}

	// The y of the middle of a line of the spell list, with the program's font measured
	// on the run's display as the toolkit lays out the lines.
	int list_line_y(int line)
	{
		tab_center_x(run, main_tab_labels, 0);
		fl_font(FL_HELVETICA, 9);
		int height = fl_height();
		return LIST_Y + FRAME + (line - 1) * height + height / 2;
	}

	// The width and line height of a text in the tooltips' font, measured on the run's display.
	int tip_text_width(const char *text)
	{
		tab_center_x(run, main_tab_labels, 0);
		fl_font(FL_HELVETICA, TIP_TEXT_SIZE);
		return (int)fl_width(text);
	}

	// The height of a tooltip line on the program's display, which measuring a tab opens.
	int tip_line_height()
	{
		tab_center_x(run, main_tab_labels, 0);
		fl_font(FL_HELVETICA, TIP_TEXT_SIZE);
		return fl_height();
	}

	// Waits for a popup that meets condition; the deadline guards against a hang.
	bool wait_for_popup(Popup &popup, const std::function<bool(const Popup &)> &condition)
	{
		return wait_until([&] { return find_popup(run, popup.x, popup.y, popup.w, popup.h) && condition(popup); });
	}

	// Saves a screenshot of the whole screen as spells-<name>.png; its path.
	std::string screen_shot(const char *name)
	{
		std::string path = std::string(GORM_SCREENSHOT_DIR) + "/spells-" + name + ".png";
		EXPECT_TRUE(screen_screenshot(run, path)) << path;
		return path;
	}

	// The pixels of both scrollbar strips of a list: the right edge and the bottom edge of its inside.
	std::vector<long> scrollbar_strips(const Box &list)
	{
		std::vector<long> right = window_area(run, list.x + list.w - FRAME - SCROLLBAR, list.y + FRAME, SCROLLBAR,
			list.h - 2 * FRAME);
		std::vector<long> bottom = window_area(run, list.x + FRAME, list.y + list.h - FRAME - SCROLLBAR,
			list.w - 2 * FRAME, SCROLLBAR);
		right.insert(right.end(), bottom.begin(), bottom.end());
		return right;
	}

	// The scrollbars of both lists as the first frame after the last action drew them, and as a
	// full redraw draws them (a switch to the System page and back).
	void expect_first_frame_scrollbars_as_a_full_redraw(const char *what)
	{
		SCOPED_TRACE(what);
		ASSERT_TRUE(wait_until([&] { return waits_for_events(run); })) << "the program has sent its frame";
		std::vector<long> list = scrollbar_strips(spell_list_box), details = scrollbar_strips(spell_detail_box);
		click_main_tab(run, SYSTEM_PAGE);
		ASSERT_TRUE(wait_until([&] { return pixel_color(run, 220, 52) == 0xffff00; })) << "the System page is shown";
		click_main_tab(run, SPELLS_PAGE);
		ASSERT_TRUE(wait_until([&] { return pixel_color(run, 220, 52) == 0x00ffff; })) << "the Spells page is shown";
		EXPECT_TRUE(wait_until([&] { return scrollbar_strips(spell_list_box) == list; })) << "the spell list's scrollbars";
		EXPECT_TRUE(wait_until([&] { return scrollbar_strips(spell_detail_box) == details; })) << "the details' scrollbars";
	}

	// Types name into "Name:" in place of what it holds and clicks the first line found.
	void show_spell(const char *name)
	{
		click_box(run, spell_search_input_box);
		key(run, "ctrl+a");
		type_text(run, name);
		expect_trace(std::string("dASN: ") + name);
		click_list_line(1);
		expect_trace(std::string("dASS: ") + name + " (1)");
	}

	// Types text into "Caster Lvl:" in place of what it holds.
	void type_caster_level(const char *text)
	{
		click_box(run, caster_level_input_box);
		key(run, "ctrl+a");
		key(run, "BackSpace");
		if (text[0])
			type_text(run, text);
	}

	// How many pixels of a details line, as the list is scrolled to its top, are not white.
	long inked_pixels_of_detail_line(int line)
	{
		int height = list_line_y(2) - list_line_y(1);
		std::vector<long> strip = window_area(run, DETAIL_X + FRAME + 2, list_line_y(line) - height / 2, 120, height);
		return (long)strip.size() - std::count(strip.begin(), strip.end(), 0xffffff);
	}

	// Waits for a tooltip over the details at least lines tooltip lines high and
	// saves a screenshot of the screen with it as spells-<name>.png.
	Popup details_tip(int lines, const char *name)
	{
		move_pointer(run, DETAIL_X + 60, list_line_y(4));
		Popup tip;
		EXPECT_TRUE(wait_for_popup(tip, [&](const Popup &p) { return p.h > lines * tip_line_height(); }))
			<< name << ": a tooltip of " << lines << " lines";
		screen_shot(name);
		move_pointer(run, 2, 2);
		EXPECT_TRUE(wait_for_menu(run, false)) << "the tooltip goes with the pointer";
		return tip;
	}

	// Waits for a trace line, failing with everything written so far.
	void expect_trace(const std::string &line)
	{
		EXPECT_TRUE(wait_for_output(run, line + "\n")) << "waiting for \"" << line << "\" in:\n"
			<< read_file(run.stdout_path);
	}

	// The trace lines of the spell browser, in order (the clock's lines left out).
	std::vector<std::string> spell_trace()
	{
		std::vector<std::string> lines;
		std::istringstream output(read_file(run.stdout_path));
		for (std::string line; std::getline(output, line);)
			if (line.rfind("dAS", 0) == 0)
				lines.push_back(line);
		return lines;
	}

	std::string shot(const char *name)
	{
		std::string path = std::string(GORM_SCREENSHOT_DIR) + "/spells-" + name + ".png";
		EXPECT_TRUE(screenshot(run, path)) << path;
		return path;
	}

	// Takes screenshots until the inside of a list is empty (one colour) or shows
	// something, as asked; the lists are redrawn only after the traced callback.
	bool shot_until(const char *name, int list_x, bool empty)
	{
		return wait_until([&] { return (colours_inside_list(shot(name), list_x) == 1) == empty; });
	}
};

TEST_F(SpellsPage, ClericCounterDomainNameAndClicksShowTheirTraceAndTheDetails)
{
	switch_debug_on();
	click(run, counter_down_x(), counter_y());
	click(run, counter_down_x(), counter_y());
	click_main_tab(run, SPELLS_PAGE);
	ASSERT_TRUE(wait_until([&] { return pixel_color(run, 220, 52) == 0x00ffff; })) << "the Spells page is shown";
	std::string start = shot("start-up");
	EXPECT_EQ(colours_inside_list(start, LIST_X), 1) << "the spell list starts empty";
	EXPECT_EQ(colours_inside_list(start, DETAIL_X), 1) << "the details start empty";

	pick_class(CLERIC);
	expect_trace("dASC: 0");
	pick_domain(DEATH);
	expect_trace("dASD: 9");
	click_list_line(4);
	expect_trace("dASS: Death Knell (4)");
	EXPECT_TRUE(shot_until("death-knell", DETAIL_X, false)) << "the details show Death Knell";
	click_list_line(5);
	click_list_line(3);
	expect_trace("dASS:     Level: 2 (3)");
	EXPECT_TRUE(shot_until("header", DETAIL_X, true)) << "a clicked header empties the details";

	click_box(run, spell_search_input_box);
	type_text(run, "cure");
	expect_trace("dASN: cure");
	click_list_line(3);
	expect_trace("dASS: Cure Minor Wounds (3)");
	EXPECT_TRUE(shot_until("cure-minor-wounds", DETAIL_X, false)) << "the details show Cure Minor Wounds";

	EXPECT_EQ(spell_trace(), (std::vector<std::string>{
		"dASC: 0",
		"dASD: 9",
		"dASS: Death Knell (4)",
		"dASS:     Level: 2 (3)",
		"dASN: c",
		"dASN: cu",
		"dASN: cur",
		"dASN: cure",
		"dASS: Cure Minor Wounds (3)",
	})) << "with the counter at 3 the fifth line is empty: its click writes nothing";
}

TEST_F(SpellsPage, MageLocksTheDomainChoiceAndSorcerorReadsTheArcaneTable)
{
	switch_debug_on();
	click_main_tab(run, SPELLS_PAGE);
	pick_class(MAGE);
	expect_trace("dASC: 1");
	click_box(run, domain_choice_box);
	pick_class(SORCEROR);
	expect_trace("dASC: 2");
	click_box(run, domain_choice_box);
	click_box(run, spell_search_input_box);
	type_text(run, "daz");
	expect_trace("dASN: daz");
	click_list_line(1);
	expect_trace("dASS: Daze (1)");
	EXPECT_TRUE(shot_until("sorceror-daze", DETAIL_X, false)) << "the details show Daze";
	EXPECT_EQ(spell_trace(), (std::vector<std::string>{
		"dASC: 1",
		"dASC: 2",
		"dASN: d",
		"dASN: da",
		"dASN: daz",
		"dASS: Daze (1)",
	})) << "the inactive domain choice opens no menu and lists nothing";
}

TEST_F(SpellsPage, TooltipsShowAWholeNameOverItsLineAndTheWholeDetailsOverTheDetails)
{
	switch_debug_on();
	click_main_tab(run, SPELLS_PAGE);
	pick_class(CLERIC);
	expect_trace("dASC: 0");
	click_box(run, spell_search_input_box);
	type_text(run, "magic circle");
	expect_trace("dASN: magic circle");
	move_pointer(run, LIST_X + 30, list_line_y(1));
	Popup chaos;
	ASSERT_TRUE(wait_for_popup(chaos, [](const Popup &) { return true; })) << "a tooltip over the first line";
	screen_shot("tooltip-magic-circle-against-chaos");
	EXPECT_GE(chaos.w, tip_text_width("Magic Circle Against Chaos")) << "the whole name";
	EXPECT_GT(chaos.w, LIST_W) << "wider than the list that cuts the name";
	move_pointer(run, LIST_X + 30, list_line_y(4));
	Popup law;
	EXPECT_TRUE(wait_for_popup(law, [&](const Popup &p) { return p.w < chaos.w; }))
		<< "the shorter name of the fourth line replaces the first's";
	EXPECT_GE(law.w, tip_text_width("Magic Circle Against Law"));
	move_pointer(run, LIST_X + 30, list_line_y(8));
	EXPECT_TRUE(wait_for_menu(run, false)) << "below the last line no tooltip";

	pick_class(MAGE);
	expect_trace("dASC: 1");
	click_box(run, spell_search_input_box);
	key(run, "ctrl+a");
	type_text(run, "animate dead");
	expect_trace("dASN: animate dead");
	click_list_line(1);
	expect_trace("dASS: Animate Dead (1)");
	move_pointer(run, DETAIL_X + 60, list_line_y(4));
	Popup details;
	ASSERT_TRUE(wait_for_popup(details, [&](const Popup &p) { return p.h > 11 * tip_line_height(); }))
		<< "the eleven details lines and the effect's continued lines";
	screen_shot("tooltip-animate-dead-details");
	EXPECT_LE(details.w, 320) << "within the window's width";
	EXPECT_GT(details.w, DETAIL_W) << "wider than the details list that cuts the effect";

	std::vector<std::string> trace = spell_trace();
	EXPECT_EQ(std::vector<std::string>(trace.end() - 2, trace.end()), (std::vector<std::string>{
		"dASN: animate dead", "dASS: Animate Dead (1)"})) << "resting the pointer writes no trace";
}

TEST_F(SpellsPage, TheFirstFrameOfEveryNewListingDrawsItsScrollbarsAsAFullRedrawDoes)
{
	switch_debug_on();
	click_main_tab(run, SPELLS_PAGE);
	pick_class(CLERIC);
	expect_trace("dASC: 0");
	expect_first_frame_scrollbars_as_a_full_redraw("Cleric");
	std::vector<long> bottom = window_area(run, LIST_X + FRAME, LIST_Y + LIST_H - FRAME - SCROLLBAR, LIST_W - 2 * FRAME,
		SCROLLBAR);
	EXPECT_NE(std::count(bottom.begin(), bottom.end(), 0xffffff), (long)bottom.size())
		<< "\"Comprehend Languages\" is wider than the list: its horizontal scrollbar shows";
	for (int step = 0; step < 4; step++)
		click(run, LIST_X + LIST_W - FRAME - SCROLLBAR / 2, LIST_Y + LIST_H - 40);
	pick_class(MAGE);
	expect_trace("dASC: 1");
	expect_first_frame_scrollbars_as_a_full_redraw("Mage after the Cleric listing was scrolled down");
	click_box(run, spell_search_input_box);
	type_text(run, "s");
	expect_trace("dASN: s");
	expect_first_frame_scrollbars_as_a_full_redraw("the Mage names beginning with s");
	click_list_line(2);
	expect_trace("dASS: Sethrand's Resilient Sphere (2)");
	expect_first_frame_scrollbars_as_a_full_redraw("the details of Sethrand's Resilient Sphere");
	pick_class(CLERIC);
	pick_domain(DEATH);
	expect_trace("dASD: 9");
	expect_first_frame_scrollbars_as_a_full_redraw("the Death domain");
}


TEST_F(SpellsPage, TheDetailsTooltipsOfRowsThatPartedANumberFromItsUnitShowThemTogether)
{
	struct Case {
		int class_index;
		const char *name;
		const char *shot;
	} cases[] = {
		{CLERIC, "Fog Cloud",     "tooltip-fog-cloud"},
		{CLERIC, "Control Winds", "tooltip-control-winds"},
		{MAGE,   "Wall Of Fire",  "tooltip-wall-of-fire"},
	};
	switch_debug_on();
	click_main_tab(run, SPELLS_PAGE);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		pick_class(c.class_index);
		expect_trace("dASC: " + std::to_string(c.class_index));
		show_spell(c.name);
		Popup tip = details_tip(c.class_index == CLERIC ? 10 : 11, c.shot);
		EXPECT_LE(tip.w, 320) << "within the window's width";
	}
}

TEST_F(SpellsPage, TheLevelOfTheCharacterOnTheEditPageOrATypedOneWorksTheDetailsOut)
{
	switch_debug_on();
	click_main_tab(run, EDIT_PAGE);
	pick_item(run, player_choice_box, 0, PLAYER_ITEMS);
	click_box(run, edit_level_input_box);
	key(run, "ctrl+a");
	type_text(run, "7");
	click_main_tab(run, SPELLS_PAGE);
	ASSERT_TRUE(wait_until([&] { return pixel_color(run, 220, 52) == 0x00ffff; })) << "the Spells page is shown";
	pick_class(MAGE);
	expect_trace("dASC: 1");
	show_spell("Acid Fog");
	EXPECT_TRUE(wait_until([&] { return inked_pixels_of_detail_line(13) > 0; }))
		<< "two lines worked out for level 7 below the eleven of the row";
	shot("caster-level-7-acid-fog");
	details_tip(13, "tooltip-caster-level-7-acid-fog");

	type_caster_level("");
	EXPECT_TRUE(wait_until([&] { return inked_pixels_of_detail_line(12) == 0; }))
		<< "no level: the eleven lines of the row only";
	EXPECT_GT(inked_pixels_of_detail_line(11), 0);
	type_caster_level("20");
	EXPECT_TRUE(wait_until([&] { return inked_pixels_of_detail_line(13) > 0; })) << "worked out for level 20";
	details_tip(13, "tooltip-caster-level-20-acid-fog");

	click_main_tab(run, SYSTEM_PAGE);
	ASSERT_TRUE(wait_until([&] { return pixel_color(run, 220, 52) == 0xffff00; })) << "the System page is shown";
	EXPECT_TRUE(wait_until([&] {
		std::vector<long> band = window_area(run, caster_level_input_box.x, caster_level_input_box.y,
			caster_level_input_box.w, caster_level_input_box.h);
		return std::count(band.begin(), band.end(), 0xffffff) == 0;
	})) << "\"Caster Lvl:\" shows only with the Spells page";
}

TEST_F(SpellsPage, ANameSearchedUnderTheWrongClassSaysSoAndTheNextClassFindsIt)
{
	switch_debug_on();
	click_main_tab(run, SPELLS_PAGE);
	pick_class(MAGE);
	expect_trace("dASC: 1");
	click_box(run, spell_search_input_box);
	type_text(run, "cure");
	expect_trace("dASN: cure");
	EXPECT_TRUE(shot_until("cure-under-mage", LIST_X, false)) << "the empty list says what the divine table has";
	pick_class(CLERIC);
	expect_trace("dASC: 0");
	click_list_line(3);
	expect_trace("dASS: Cure Minor Wounds (3)");
	std::vector<std::string> trace = spell_trace();
	EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()), (std::vector<std::string>{
		"dASN: cure", "dASC: 0", "dASS: Cure Minor Wounds (3)"})) << "the class pick lists the cures of its table";
}

}
