// Clicking the widgets and the tabs of the layout.
#include "support/layout.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <map>

// How Fl_Tabs (FLTK 1.3, Fl_Tabs.cxx) lays out a row of tabs, in the private
// macros of that file: the first tab starts inside the frame of FL_THIN_UP_BOX,
// each tab is its label's width and EXTRASPACE wide, and BORDER lies between two tabs.
const int FL_TABS_EXTRASPACE = 10;
const int FL_TABS_BORDER = 2;

const std::vector<std::string> main_tab_labels = {"Actions", "Edit", "System", "Spells", "Session Logs"};
const std::vector<std::string> sheet_tab_labels = {"Character", "Spells", "Skills"};

int tab_center_x(const ProgramRun &run, const std::vector<std::string> &labels, int index, int tabs_x)
{
	static std::map<std::string, int> widths;
	if (widths.empty()) {
		Fl::display(run.display.c_str());
		fl_open_display();
		Fl::set_font(FL_HELVETICA, "Verdana");
		for (const std::vector<std::string> *row : {&main_tab_labels, &sheet_tab_labels}) {
			for (const std::string &label : *row) {
				int w = 0, h = 0;
				fl_font(FL_HELVETICA, 8);
				fl_measure(label.c_str(), w, h);
				widths[label] = w;
			}
		}
	}
	int x = tabs_x + Fl::box_dx(FL_THIN_UP_BOX);
	for (int i = 0;; i++) {
		int tab_width = widths[labels[i]] + FL_TABS_EXTRASPACE;
		if (i == index)
			return x + tab_width / 2;
		x += tab_width + FL_TABS_BORDER;
	}
}

void click_main_tab(const ProgramRun &run, int index)
{
	click(run, tab_center_x(run, main_tab_labels, index), main_tab_row_y);
}

void click_sheet_tab(const ProgramRun &run, int index)
{
	click(run, tab_center_x(run, sheet_tab_labels, index), sheet_tab_row_y);
}

void click_box(const ProgramRun &run, const Box &box)
{
	click(run, box.x + box.w / 2, box.y + box.h / 2);
}

void pick_item(const ProgramRun &run, const Box &box, int index, int item_count)
{
	pick_choice_item(run, box.x, box.y, box.w, box.h, index, item_count);
}
