// Clicking the widgets and the tabs of the layout.
#include "support/layout.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <cmath>
#include <map>
#include <utility>

// How Fl_Tabs (FLTK 1.3, Fl_Tabs.cxx) lays out a row of tabs, in the private
// macros of that file: the first tab starts inside the frame of FL_THIN_UP_BOX,
// each tab is its label's width and EXTRASPACE wide, and BORDER lies between two tabs.
const int FL_TABS_EXTRASPACE = 10;
const int FL_TABS_BORDER = 2;

const std::vector<std::string> main_tab_labels = {"Actions", "Edit", "System", "Spells", "Session Logs"};
const std::vector<std::string> sheet_tab_labels = {"Character", "Spells", "Skills"};

int tab_center_x(const ProgramRun &run, const std::vector<std::string> &labels, int index, int tabs_x, double factor)
{
	static bool measuring = false;
	static std::map<std::pair<std::string, int>, int> widths;
	if (!measuring) {
		Fl::display(run.display.c_str());
		fl_open_display();
		Fl::set_font(FL_HELVETICA, "Verdana");
		measuring = true;
	}
	const int size = (int)std::lround(8 * factor);
	for (const std::string &label : labels) {
		int &width = widths[{label, size}];
		if (width)
			continue;
		int h = 0;
		fl_font(FL_HELVETICA, size);
		fl_measure(label.c_str(), width, h);
	}
	int x = (int)std::lround(tabs_x * factor) + Fl::box_dx(FL_THIN_UP_BOX);
	for (int i = 0;; i++) {
		int tab_width = widths[{labels[i], size}] + FL_TABS_EXTRASPACE;
		if (i == index)
			return x + tab_width / 2;
		x += tab_width + FL_TABS_BORDER;
	}
}

void click_main_tab(const ProgramRun &run, int index, double factor)
{
	click(run, tab_center_x(run, main_tab_labels, index, 0, factor), (int)std::lround(25 * factor) / 2);
}

void click_sheet_tab(const ProgramRun &run, int index)
{
	click(run, tab_center_x(run, sheet_tab_labels, index), sheet_tab_row_y);
}

Box scaled_box(const Box &box, double factor)
{
	auto times = [factor](int size) { return (int)std::lround(size * factor); };
	return {times(box.x), times(box.y), times(box.w), times(box.h)};
}

void click_box(const ProgramRun &run, const Box &box)
{
	click(run, box.x + box.w / 2, box.y + box.h / 2);
}

void pick_item(const ProgramRun &run, const Box &box, int index, int item_count)
{
	pick_choice_item(run, box.x, box.y, box.w, box.h, index, item_count);
}
