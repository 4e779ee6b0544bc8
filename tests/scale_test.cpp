// The window at a scale factor: every widget's box and text size, the lists'
// columns, the scrollbars and the tooltips are their sizes at factor 1 times the
// factor, rounded; back at factor 1 they are the layout's exactly.
#include "app/app.h"
#include "app/system_page.h"
#include "app/window_scale.h"
#include "base/ui_scale.h"
#include "editor/edit_page.h"
#include "encounter/encounter_page.h"
#include "log/log_view.h"
#include "log/session_log_page.h"
#include "spells/spells_page.h"
#include "support/layout.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tooltip.H>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What a widget's sizes are, as the test reads them from the widget itself.
struct Sizes {
	Fl_Widget *widget;
	int x, y, w, h, label_size, text_size;
};

// The text size of a widget with a text of its own, -1 for any other.
int text_size_of(Fl_Widget *widget)
{
	if (auto *input = dynamic_cast<Fl_Input_ *>(widget))
		return input->textsize();
	if (auto *browser = dynamic_cast<Fl_Browser_ *>(widget))
		return browser->textsize();
	if (auto *view = dynamic_cast<LogView *>(widget))
		return view->textsize();
	if (auto *menu = dynamic_cast<Fl_Menu_ *>(widget))
		return menu->textsize();
	if (auto *counter = dynamic_cast<Fl_Counter *>(widget))
		return counter->textsize();
	return -1;
}

// True for the scrollbars a list or a scrolled group places itself, inside its
// frame, at the scrollbar size.
bool placed_by_parent(Fl_Widget *widget)
{
	if (auto *browser = dynamic_cast<Fl_Browser_ *>(widget->parent()))
		return widget == &browser->scrollbar || widget == &browser->hscrollbar;
	if (auto *scroll = dynamic_cast<Fl_Scroll *>(widget->parent()))
		return widget == &scroll->scrollbar || widget == &scroll->hscrollbar;
	if (auto *view = dynamic_cast<LogView *>(widget->parent()))
		return widget == &view->scrollbar || widget == &view->hscrollbar;
	return false;
}

// Every widget inside group, in the window's order, but the scrollbars.
void read_sizes(Fl_Group *group, std::vector<Sizes> &sizes)
{
	for (int i = 0; i < group->children(); i++) {
		Fl_Widget *widget = group->child(i);
		if (placed_by_parent(widget))
			continue;
		sizes.push_back({widget, widget->x(), widget->y(), widget->w(), widget->h(), widget->labelsize(),
			text_size_of(widget)});
		if (Fl_Group *inside = widget->as_group())
			read_sizes(inside, sizes);
	}
}

std::vector<Sizes> window_sizes()
{
	std::vector<Sizes> sizes;
	read_sizes(main_window, sizes);
	return sizes;
}

// A list's column widths, up to the 0 that ends them.
std::vector<int> columns_of(const Fl_Browser *list)
{
	std::vector<int> columns;
	for (const int *column = list->column_widths(); column && *column; column++)
		columns.push_back(*column);
	return columns;
}

int times(double factor, int size)
{
	return (int)std::lround(size * factor);
}

// A box of the layout and the widget built for it.
struct PlacedWidget {
	const char *name;
	const Box &box;
	Fl_Widget *widget;
};

class ScaleFactor : public ::testing::TestWithParam<double> {
protected:
	void SetUp() override
	{
		reset_program();
		apply_scale(1);
		Fl::check();
	}
	void TearDown() override
	{
		apply_scale(1);
		Fl::check();
	}
};

TEST_P(ScaleFactor, EveryBoxAndTextSizeIsTheLayoutsTimesTheFactor)
{
	const double factor = GetParam();
	const std::vector<Sizes> at_one = window_sizes();
	const int tip_size = Fl_Tooltip::size(), scrollbar_size = Fl::scrollbar_size();
	const std::vector<int> columns = columns_of(combatant_browser);
	ASSERT_GE(columns.size(), 5u) << "the encounter's columns";
	ASSERT_GT(at_one.size(), 300u) << "every widget of the five pages";
	apply_scale(factor);
	Fl::check();
	EXPECT_EQ(ui_scale, factor);
	EXPECT_EQ(main_window->w(), times(factor, 320));
	EXPECT_EQ(main_window->h(), times(factor, 219));
	const std::vector<Sizes> scaled_sizes = window_sizes();
	ASSERT_EQ(scaled_sizes.size(), at_one.size());
	for (size_t i = 0; i < at_one.size(); i++) {
		const Sizes &one = at_one[i], &now = scaled_sizes[i];
		std::string which = std::string("widget ") + std::to_string(i) + " \"" +
			(one.widget->label() ? one.widget->label() : "") + "\"";
		ASSERT_EQ(now.widget, one.widget) << which;
		EXPECT_EQ(now.x, times(factor, one.x)) << which;
		EXPECT_EQ(now.y, times(factor, one.y)) << which;
		EXPECT_EQ(now.w, times(factor, one.w)) << which;
		EXPECT_EQ(now.h, times(factor, one.h)) << which;
		EXPECT_EQ(now.label_size, times(factor, one.label_size)) << which;
		EXPECT_EQ(now.text_size, one.text_size < 0 ? -1 : times(factor, one.text_size)) << which;
	}
	EXPECT_EQ(Fl_Tooltip::size(), times(factor, tip_size));
	EXPECT_EQ(Fl::scrollbar_size(), times(factor, scrollbar_size));
	for (Fl_Browser *list : {combatant_header, combatant_browser}) {
		const std::vector<int> now = columns_of(list);
		ASSERT_EQ(now.size(), columns.size());
		for (size_t i = 0; i < columns.size(); i++)
			EXPECT_EQ(now[i], times(factor, columns[i])) << "column " << i;
	}
}

TEST_P(ScaleFactor, TheLayoutsBoxesTimesTheFactorAndBackAtOneExactly)
{
	const double factor = GetParam();
	const std::vector<PlacedWidget> placed = {
		// name                    box                       widget
		{"roll_button",            roll_button_box,          roll_button},
		{"combatant_browser",      combatant_browser_box,    combatant_browser},
		{"leave_out_button",       leave_out_button_box,     leave_out_button},
		{"player_choice",          player_choice_box,        player_choice},
		{"name_input",             name_input_box,           name_input},
		{"initiative_input",       initiative_input_box,     initiative_input},
		{"quick_save_button",      quick_save_button_box,    quick_save_button},
		{"max_spell_level_counter", max_spell_level_box,     max_spell_level_counter},
		{"spell_search_input",     spell_search_input_box,   spell_search_input},
		{"spell_detail_browser",   spell_detail_box,         spell_detail_browser},
		{"log_browser",            log_browser_box,          log_browser},
		{"log_choice",             log_choice_box,           log_choice},
	};
	const std::vector<Sizes> at_one = window_sizes();
	const std::vector<int> columns = columns_of(combatant_browser);
	for (double now : {factor, 1.0}) {
		apply_scale(now);
		Fl::check();
		for (const PlacedWidget &place : placed) {
			EXPECT_EQ(place.widget->x(), times(now, place.box.x)) << place.name << " at " << now;
			EXPECT_EQ(place.widget->y(), times(now, place.box.y)) << place.name << " at " << now;
			EXPECT_EQ(place.widget->w(), times(now, place.box.w)) << place.name << " at " << now;
			EXPECT_EQ(place.widget->h(), times(now, place.box.h)) << place.name << " at " << now;
		}
	}
	const std::vector<Sizes> back = window_sizes();
	ASSERT_EQ(back.size(), at_one.size());
	for (size_t i = 0; i < back.size(); i++) {
		EXPECT_EQ(back[i].x, at_one[i].x) << "widget " << i;
		EXPECT_EQ(back[i].y, at_one[i].y) << "widget " << i;
		EXPECT_EQ(back[i].w, at_one[i].w) << "widget " << i;
		EXPECT_EQ(back[i].h, at_one[i].h) << "widget " << i;
		EXPECT_EQ(back[i].label_size, at_one[i].label_size) << "widget " << i;
		EXPECT_EQ(back[i].text_size, at_one[i].text_size) << "widget " << i;
	}
	EXPECT_EQ(main_window->w(), 320);
	EXPECT_EQ(main_window->h(), 219);
	EXPECT_EQ(columns_of(combatant_browser), columns);
}

// A list measures its lines again at a new text size: the line picked and the
// place scrolled to stay, the place at the new size.
TEST_P(ScaleFactor, AListKeepsItsPickedLineAndItsPlace)
{
	const double factor = GetParam();
	main_tabs->value(spells_page);
	class_choice->value(0);
	class_choice->do_callback();
	Fl::check();
	ASSERT_GT(spell_list_browser->size(), 20);
	spell_list_browser->select(12);
	spell_list_browser->position(40);
	Fl::check();
	apply_scale(factor);
	Fl::check();
	EXPECT_EQ(spell_list_browser->value(), 12);
	EXPECT_EQ(spell_list_browser->position(), times(factor, 40));
	main_tabs->value(edit_page);
}

// A drag of the window's frame: the content scales to fit, keeping its proportions,
// within the smaller of the two ratios; back at 320 by 219 it is at factor 1.
TEST(ScaleDrag, TheContentFitsTheDraggedSizeKeepingItsProportions)
{
	reset_program();
	struct Drag {
		int w, h;
		double factor;
	};
	const Drag drags[] = {
		// w    h    factor
		{640, 300, 300.0 / 219},
		{400, 438, 1.25},
		{500, 500, 500.0 / 320},
		{200, 100, 1},
		{320, 219, 1},
	};
	for (const Drag &drag : drags) {
		main_window->resize(main_window->x(), main_window->y(), drag.w, drag.h);
		Fl::check();
		EXPECT_DOUBLE_EQ(ui_scale, drag.factor) << drag.w << "x" << drag.h;
		EXPECT_EQ(name_input->x(), times(drag.factor, name_input_box.x)) << drag.w << "x" << drag.h;
		EXPECT_EQ(name_input->w(), times(drag.factor, name_input_box.w)) << drag.w << "x" << drag.h;
		EXPECT_EQ(log_browser->h(), times(drag.factor, log_browser_box.h)) << drag.w << "x" << drag.h;
		EXPECT_EQ(name_input->textsize(), times(drag.factor, 9)) << drag.w << "x" << drag.h;
		EXPECT_EQ(log_browser->textsize(), times(drag.factor, 8)) << drag.w << "x" << drag.h;
	}
	apply_scale(1);
	Fl::check();
}

INSTANTIATE_TEST_SUITE_P(Factors, ScaleFactor, ::testing::Values(1.0, 1.5, 2.0, 3.0));

// How the factor is chosen when the command line names none, and how Ctrl and + / - step it.
TEST(ScaleChoice, StepsTheDpiAndTheScreensSize)
{
	struct Screen {
		int w, h;
		double factor;
	};
	const Screen screens[] = {
		// w     h     factor
		{320,  240,  1},
		{640,  480,  1},
		{1024, 768,  1},
		{1280, 1024, 1.25},
		{1920, 1080, 1.5},
		{2560, 1440, 2},
		{3840, 2160, 3},
		{7680, 4320, 4},
	};
	for (const Screen &screen : screens)
		EXPECT_EQ(scale_for_screen(screen.w, screen.h), screen.factor) << screen.w << "x" << screen.h;
	struct Text {
		const char *text;
		double scale, dpi;
	};
	const Text texts[] = {
		// text    --scale  Xft.dpi
		{"1",      1,       0},
		{"1.5",    1.5,     0},
		{"2",      2,       0},
		{"96",     0,       1},
		{"144",    0,       1.5},
		{"192",    0,       2},
		{"384",    0,       4},
		{"0.5",    0,       0},
		{"5",      0,       0},
		{"2x",     0,       0},
		{"",       0,       0},
		{"nan",    0,       0},
	};
	for (const Text &text : texts) {
		EXPECT_EQ(parse_scale(text.text), text.scale) << '"' << text.text << '"';
		EXPECT_EQ(scale_for_dpi(text.text), text.dpi) << '"' << text.text << '"';
	}
	const double up[] = {1.25, 1.5, 2, 2.5, 3, 4, 4};
	const double down[] = {1, 1, 1.25, 1.5, 2, 2.5, 3};
	for (int i = 0; i < SCALE_STEP_COUNT; i++) {
		EXPECT_EQ(next_scale_step(SCALE_STEPS[i], 1), up[i]) << SCALE_STEPS[i];
		EXPECT_EQ(next_scale_step(SCALE_STEPS[i], -1), down[i]) << SCALE_STEPS[i];
	}
	EXPECT_EQ(next_scale_step(1.7, 1), 2);
	EXPECT_EQ(next_scale_step(1.7, -1), 1.5);
}

} // namespace
