// The log's view beside the toolkit's select browser set up as the log page's
// browser was: the same lines, the same steps (scrolls, picks, clicks, drags,
// lines added and corrected), and after every step the same pixels, the same
// scroll positions, the same current line and the same lines in view.
#include <gtest/gtest.h>

#include "log/log_lines.h"
#include "log/log_view.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <functional>
#include <string>
#include <vector>

namespace {

// The browser and the view side by side in windows of their own, each in a group
// of the log page's colours, at the log page's place.
struct Pair {
	Fl_Window *browser_window, *view_window;
	Fl_Browser *browser;
	LogView *view;
	LogLines lines;
	bool focused = false;   // a click gave the widget clicked the focus

	Pair()
	{
		browser_window = new Fl_Window(320, 219);
		browser = new Fl_Browser(3, 29, 315, 139);
		browser->type(FL_SELECT_BROWSER);
		browser->labelsize(7);
		browser->textsize(8);
		browser->format_char('\n');
		browser_window->end();
		view_window = new Fl_Window(320, 219);
		view = new LogView(3, 29, 315, 139);
		view->labelsize(7);
		view->textsize(8);
		view_window->end();
		browser_window->show();
		view_window->show();
		browser_window->wait_for_expose();
		view_window->wait_for_expose();
		view->show_lines(&lines);
	}
	~Pair()
	{
		Fl::focus(nullptr);
		delete browser_window;
		delete view_window;
		Fl::check();
	}

	void add(const std::string &line)
	{
		std::string cut = line.substr(0, shown_size(line.data(), line.size()));
		browser->add(cut.c_str());
		append_line(lines, line.data(), line.size());
		view->appended_lines();
	}
	void replace(int n, const std::string &line)
	{
		size_t size;
		const char *old = line_bytes(lines, n, size);
		size_t old_shown = shown_size(old, size);
		browser->text(n, line.c_str());
		replace_line(lines, n, line.data(), line.size());
		view->changed_line(n, old_shown);
	}
	void insert(int n, const std::string &line)
	{
		browser->insert(n, line.c_str());
		insert_line(lines, n, line.data(), line.size());
		view->inserted_line(n);
	}
};

// A press and a release of the left button at a point of a widget's window, with a drag to drag_to_y between unless it is -1.
template <class Widget> void click(Widget *widget, int x, int y, int drag_to_y)
{
	Fl::e_x = Fl::e_x_root = x;
	Fl::e_y = Fl::e_y_root = y;
	Fl::e_keysym = FL_Button + 1;
	Fl::e_state = FL_BUTTON1;
	Fl::e_clicks = 0;
	Fl::e_is_click = 1;
	widget->handle(FL_PUSH);
	if (drag_to_y >= 0) {
		Fl::e_y = Fl::e_y_root = drag_to_y;
		widget->handle(FL_DRAG);
	}
	Fl::e_state = 0;
	widget->handle(FL_RELEASE);
}

// The pixels of a widget as it draws itself now, with or without the focus.
std::vector<unsigned char> pixels_of(Fl_Widget *widget, bool focused)
{
	Fl::focus(focused ? widget : nullptr);
	Fl_Image_Surface surface(widget->w(), widget->h());
	surface.set_current();
	surface.draw(widget, 0, 0);
	Fl_RGB_Image *image = surface.image();
	Fl_Display_Device::display_device()->set_current();
	const unsigned char *rgb = (const unsigned char *)image->data()[0];
	std::vector<unsigned char> pixels(rgb, rgb + (size_t)image->w() * image->h() * image->d());
	delete image;
	return pixels;
}

struct Step {
	const char *what;
	std::function<void(Pair &)> step;
};

int line_height()
{
	fl_font(FL_HELVETICA, 8);
	return fl_height();
}

// Does the same to both, the browser first: a call on each, w, that may read w's own state.
#define BOTH(call) [](Pair &p) { auto act = [](auto *w) { w->call; }; act(p.browser); act(p.view); }

void click_both(Pair &p, int y, int drag_to_y)
{
	click(p.browser, 40, y, drag_to_y);
	click(p.view, 40, y, drag_to_y);
	p.focused = true;
}

const Step steps[] = {
	// what                                  step
	{"filled",                               [](Pair &) {}},
	{"middleline on the last line",          BOTH(middleline(w->size()))},
	{"a click in the view",                  [](Pair &p) { click_both(p, 29 + 2 + 3 * line_height() + 2, -1); }},
	{"scrolled to the top",                  BOTH(position(0))},
	{"a click on the first band's edge",     [](Pair &p) { click_both(p, 29 + 2 + line_height(), -1); }},
	{"scrolled half way",                    BOTH(position(w->position() / 2 + 37))},
	{"a line selected far below",            BOTH(select(w->size()))},
	{"the first line selected",              BOTH(select(1))},
	{"deselected",                           BOTH(deselect())},
	{"scrolled past the end",                BOTH(position(1 << 24))},
	{"a line selected above",                BOTH(select(w->size() / 2 + 1))},
	{"the line above the top selected",      BOTH(select(std::max(w->size() / 2, 1)))},
	{"panned",                               BOTH(hposition(45))},
	{"topline 3",                            BOTH(topline(3))},
	{"bottomline of the last",               BOTH(bottomline(w->size()))},
	{"a click near the view's bottom",       [](Pair &p) { click_both(p, 29 + 139 - 6, -1); }},
	{"a click and a drag above the view",    [](Pair &p) { click_both(p, 29 + 40, 20); }},
	{"a click and a drag below the view",    [](Pair &p) { click_both(p, 29 + 40, 190); }},
	{"a line added",                         [](Pair &p) { p.add("added at the end"); }},
	{"middleline again",                     BOTH(middleline(w->size()))},
	{"a line made wide",                     [](Pair &p) { if (p.browser->size() > 1) p.replace(p.browser->size() - 1, std::string(300, 'M')); }},
	{"a line made short",                    [](Pair &p) { if (p.browser->size() > 0) p.replace(p.browser->size(), "short"); }},
	{"a line inserted at the top's place",   [](Pair &p) { if (p.browser->size() > 2) p.insert(2, "inserted"); }},
	{"scrolled to the middle line",          BOTH(middleline(w->size() / 2))},
	{"a click on the top band",              [](Pair &p) { click_both(p, 29 + 3, -1); }},
};

// The lines of one case: n numbered lines, one of them wide, long, empty or odd.
std::vector<std::string> lines_of_case(int n, bool wide)
{
	std::vector<std::string> lines;
	const std::string odd[] = {"", "tab\there", "carriage\rreturn", "Dr\xc3\xa1gon", std::string(5000, 'x'),
		std::string("zero\0byte", 9), "@C1 not a code"};
	for (int i = 0; i < n; i++)
		lines.push_back(i % 9 == 4 ? odd[(i / 9) % 7] : "line " + std::to_string(i) + std::string((size_t)(i % 13), '#'));
	if (wide && n > 0)
		lines.back() = std::string(400, 'W');
	return lines;
}

TEST(LogView, ActsAndDrawsAsTheToolkitsBrowserPixelForPixel)
{
	const struct {
		int lines;
		bool wide;
	} cases[] = {
		// lines  wide last line
		{0, false}, {1, false}, {2, false}, {12, false}, {13, false}, {14, false}, {15, false}, {40, false},
		{500, false}, {1, true}, {13, true}, {14, true}, {40, true}, {500, true},
	};
	for (const auto &c : cases) {
		Pair pair;
		for (const std::string &line : lines_of_case(c.lines, c.wide))
			pair.add(line);
		for (const Step &step : steps) {
			SCOPED_TRACE(std::to_string(c.lines) + (c.wide ? " lines, the last wide: " : " lines: ") + step.what);
			step.step(pair);
			std::vector<unsigned char> browser = pixels_of(pair.browser, pair.focused);
			std::vector<unsigned char> view = pixels_of(pair.view, pair.focused);
			EXPECT_TRUE(browser == view) << "the pixels differ";
			EXPECT_EQ(pair.view->position(), pair.browser->position());
			EXPECT_EQ(pair.view->hposition(), pair.browser->hposition());
			EXPECT_EQ(pair.view->value(), pair.browser->value());
			EXPECT_EQ(pair.view->size(), pair.browser->size());
			EXPECT_EQ(pair.view->scrollbar.visible(), pair.browser->scrollbar.visible());
			EXPECT_EQ(pair.view->hscrollbar.visible(), pair.browser->hscrollbar.visible());
			for (int n = 1; n <= pair.browser->size(); n++)
				ASSERT_EQ(pair.view->displayed(n), pair.browser->displayed(n)) << "line " << n;
			for (int n = 1; n <= pair.browser->size(); n++)
				ASSERT_STREQ(pair.view->text(n), pair.browser->text(n)) << "line " << n;
		}
	}
}

TEST(LogView, StartsAsTheToolkitsBrowser)
{
	Fl_Group group(0, 0, 320, 219);
	Fl_Browser browser(3, 29, 315, 139);
	LogView view(3, 29, 315, 139);
	group.end();
	EXPECT_EQ(view.box(), browser.box());
	EXPECT_EQ(view.color(), browser.color());
	EXPECT_EQ(view.selection_color(), browser.selection_color());
	EXPECT_EQ(view.when(), browser.when());
	EXPECT_EQ(view.align(), browser.align());
	EXPECT_EQ(view.textfont(), browser.textfont());
	EXPECT_EQ(view.textsize(), browser.textsize());
	EXPECT_EQ(view.textcolor(), browser.textcolor());
	EXPECT_EQ(view.children(), browser.children());
	EXPECT_EQ(view.scrollbar.visible(), browser.scrollbar.visible());
	EXPECT_EQ(view.hscrollbar.visible(), browser.hscrollbar.visible());
	EXPECT_EQ(view.hscrollbar.type(), browser.hscrollbar.type());
}

}
