// The window at a scale factor: a table of every widget's sizes at factor 1,
// captured once, from which each factor's sizes are set.
#include "app/window_scale.h"

#include "base/ui_scale.h"
#include "log/log_view.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Counter.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Menu_.H>
#include <FL/Fl_Scroll.H>
#include <FL/Fl_Tooltip.H>
#include <FL/x.H>
#include <algorithm>
#include <cstdlib>
#include <vector>

// One widget at factor 1.
struct WidgetLayout {
	Fl_Widget *widget;
	int x, y, w, h;
	int label_size;
	int text_size;            // 0: the widget shows no text of its own
	const int *columns;       // a list's column widths, 0-ended; null for none
	std::vector<int> scaled_columns;
};

static ScaledWindow *scaled_window;
static std::vector<WidgetLayout> layout;
static int tooltip_size;
static int scrollbar_size;
// The factor the widgets are laid out at now.
static double laid_out_scale = 1;

// The text size of a widget that shows a text of its own; 0 for any other.
static int text_size(Fl_Widget *widget)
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
	return 0;
}

// Sets the text size of a widget that shows a text of its own. A list measures
// its lines again, which forgets its picked line and its scroll position: both
// are given back, the position at the new size, as the log's view has its own.
static void set_text_size(Fl_Widget *widget, int size)
{
	if (auto *browser = dynamic_cast<Fl_Browser *>(widget)) {
		if (browser->textsize() == size)
			return;
		int picked = browser->value();
		double ratio = ui_scale / laid_out_scale;
		int position = browser->position(), hposition = browser->hposition();
		browser->textsize(size);
		if (picked)
			browser->select(picked);
		browser->position((int)std::lround(position * ratio));
		browser->hposition((int)std::lround(hposition * ratio));
	} else if (auto *view = dynamic_cast<LogView *>(widget)) {
		double ratio = ui_scale / laid_out_scale;
		int position = view->position(), hposition = view->hposition();
		view->textsize(size);
		view->position((int)std::lround(position * ratio));
		view->hposition((int)std::lround(hposition * ratio));
	} else if (auto *input = dynamic_cast<Fl_Input_ *>(widget)) {
		input->textsize(size);
	} else if (auto *menu = dynamic_cast<Fl_Menu_ *>(widget)) {
		menu->textsize(size);
	} else if (auto *counter = dynamic_cast<Fl_Counter *>(widget)) {
		counter->textsize(size);
	}
}

// Records widget and, for a group, everything inside it.
static void capture_widget(Fl_Widget *widget)
{
	WidgetLayout entry{widget, widget->x(), widget->y(), widget->w(), widget->h(), widget->labelsize(),
		text_size(widget), nullptr, {}};
	if (auto *browser = dynamic_cast<Fl_Browser *>(widget)) {
		entry.columns = browser->column_widths();
		for (const int *column = entry.columns; column && *column; column++)
			entry.scaled_columns.push_back(*column);
		entry.scaled_columns.push_back(0);
	}
	layout.push_back(entry);
	Fl_Group *group = widget->as_group();
	for (int i = 0; group && i < group->children(); i++)
		capture_widget(group->child(i));
}

void capture_layout(ScaledWindow *window)
{
	scaled_window = window;
	layout.clear();
	Fl_Group *group = window->as_group();
	for (int i = 0; i < group->children(); i++)
		capture_widget(group->child(i));
	tooltip_size = Fl_Tooltip::size();
	scrollbar_size = Fl::scrollbar_size();
	laid_out_scale = ui_scale = 1;
}

// Sets one widget's sizes at ui_scale. Only its own box: what lies inside a
// group has an entry of its own.
static void lay_out_widget(WidgetLayout &entry)
{
	entry.widget->Fl_Widget::resize(scaled(entry.x), scaled(entry.y), scaled(entry.w), scaled(entry.h));
	entry.widget->labelsize(scaled(entry.label_size));
	if (entry.text_size)
		set_text_size(entry.widget, scaled(entry.text_size));
	if (!entry.columns)
		return;
	for (size_t i = 0; entry.columns[i]; i++)
		entry.scaled_columns[i] = scaled(entry.columns[i]);
	static_cast<Fl_Browser *>(entry.widget)->column_widths(entry.scaled_columns.data());
}

// Lays every recorded widget out at ui_scale. A scrolled group is laid out
// unscrolled and then scrolled to the same place at the new size.
static void lay_out_widgets()
{
	double ratio = ui_scale / laid_out_scale;
	std::vector<Fl_Scroll *> scrolls;
	std::vector<int> scrolled;
	for (WidgetLayout &entry : layout) {
		auto *scroll = dynamic_cast<Fl_Scroll *>(entry.widget);
		if (!scroll)
			continue;
		scrolls.push_back(scroll);
		scrolled.push_back(scroll->xposition());
		scrolled.push_back(scroll->yposition());
		scroll->scroll_to(0, 0);
	}
	Fl::scrollbar_size(scaled(scrollbar_size));
	Fl_Tooltip::size((Fl_Fontsize)scaled(tooltip_size));
	for (WidgetLayout &entry : layout)
		lay_out_widget(entry);
	for (size_t i = 0; i < scrolls.size(); i++)
		scrolls[i]->scroll_to((int)std::lround(scrolled[2 * i] * ratio), (int)std::lround(scrolled[2 * i + 1] * ratio));
	for (WidgetLayout &entry : layout)
		if (Fl_Group *group = entry.widget->as_group())
			group->init_sizes();
	scaled_window->init_sizes();
	laid_out_scale = ui_scale;
	scaled_window->redraw();
}

void ScaledWindow::resize(int x, int y, int w, int h)
{
	Fl_Window::resize(x, y, w, h);
	if (this != scaled_window || layout.empty())
		return;
	if (w != scaled(LAYOUT_WIDTH) || h != scaled(LAYOUT_HEIGHT)) {
		double fit = std::min((double)w / LAYOUT_WIDTH, (double)h / LAYOUT_HEIGHT);
		ui_scale = std::max(MIN_SCALE, std::min(fit, MAX_SCALE));
	}
	lay_out_widgets();
}

void apply_scale(double factor)
{
	ui_scale = factor;
	int w = scaled(LAYOUT_WIDTH), h = scaled(LAYOUT_HEIGHT);
	int x = scaled_window->x(), y = scaled_window->y();
	if (scaled_window->shown()) {
		int screen_x, screen_y, screen_w, screen_h;
		Fl::screen_work_area(screen_x, screen_y, screen_w, screen_h, x, y);
		x = std::max(screen_x, std::min(x, screen_x + screen_w - w));
		y = std::max(screen_y, std::min(y, screen_y + screen_h - h));
	}
	scaled_window->resize(x, y, w, h);
}

double parse_scale(const char *text)
{
	if (!text || !*text)
		return 0;
	char *end = nullptr;
	double factor = strtod(text, &end);
	if (*end != '\0' || !(factor >= MIN_SCALE && factor <= MAX_SCALE))
		return 0;
	return factor;
}

double scale_for_dpi(const char *dpi)
{
	if (!dpi || !*dpi)
		return 0;
	char *end = nullptr;
	double factor = strtod(dpi, &end) / 96;
	if (*end != '\0' || !(factor >= MIN_SCALE && factor <= MAX_SCALE))
		return 0;
	return factor;
}

double scale_for_screen(int screen_w, int screen_h)
{
	double factor = MIN_SCALE;
	for (double step : SCALE_STEPS)
		if (LAYOUT_WIDTH * step * 3 <= screen_w && LAYOUT_HEIGHT * step * 3 <= screen_h)
			factor = step;
	return factor;
}

double next_scale_step(double factor, int direction)
{
	if (direction > 0) {
		for (double step : SCALE_STEPS)
			if (step > factor + 1e-9)
				return step;
		return factor;
	}
	for (int i = SCALE_STEP_COUNT - 1; i >= 0; i--)
		if (SCALE_STEPS[i] < factor - 1e-9)
			return SCALE_STEPS[i];
	return factor;
}

double start_scale()
{
	if (double factor = parse_scale(getenv("GORM_SCALE")))
		return factor;
	fl_open_display();
	if (double factor = scale_for_dpi(XGetDefault(fl_display, "Xft", "dpi")))
		return factor;
	int x, y, w, h;
	Fl::screen_xywh(x, y, w, h, 0);
	return scale_for_screen(w, h);
}

// The factor a key pressed with Ctrl asks for; 0 when it asks for none.
static double scale_for_key(int key)
{
	switch (key) {
	case '=':
	case '+':
	case FL_KP + '+':
		return next_scale_step(ui_scale, 1);
	case '-':
	case FL_KP + '-':
		return next_scale_step(ui_scale, -1);
	case '0':
	case FL_KP + '0':
		return MIN_SCALE;
	}
	return 0;
}

// True when the window at factor fits inside the work area of its screen.
static bool fits_screen(double factor)
{
	int screen_x, screen_y, screen_w, screen_h;
	Fl::screen_work_area(screen_x, screen_y, screen_w, screen_h, scaled_window->x(), scaled_window->y());
	return std::lround(LAYOUT_WIDTH * factor) <= screen_w && std::lround(LAYOUT_HEIGHT * factor) <= screen_h;
}

bool take_scale_key(int event)
{
	if (event != FL_KEYBOARD || !Fl::event_state(FL_CTRL) || Fl::grab() || !scaled_window)
		return false;
	double factor = scale_for_key(Fl::event_key());
	if (factor == 0)
		return false;
	if (factor != ui_scale && fits_screen(factor))
		apply_scale(factor);
	return true;
}
