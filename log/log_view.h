// The view of the open log: the lines of one log, all of one height, drawn,
// scrolled and picked as the toolkit's select browser does it, pixel for pixel,
// but with every line numbered and placed from its position alone, so that no
// action walks the lines and a view of five million lines answers as one of ten.
#pragma once

#include "log/log_lines.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Scrollbar.H>
#include <string>

class LogView : public Fl_Group {
public:
	// Public, as the toolkit's browser has them.
	Fl_Scrollbar scrollbar;
	Fl_Scrollbar hscrollbar;

	LogView(int x, int y, int w, int h, const char *label = nullptr);

	// Shows lines (none for null) from the top with no line current, as a browser just filled.
	void show_lines(const LogLines *lines);
	// What changed in the lines shown: lines added at the end, line n's bytes,
	// a line inserted before line n, line n taken away.
	void appended_lines();
	void changed_line(int n, size_t old_shown_size);
	void inserted_line(int n);
	void removed_line(int n);

	// The number of lines.
	int size() const;
	// The current line, the one last picked, 0 when there is none.
	int value() const { return selection_; }
	void value(int n) { select(n); }
	// Makes line n current and shown picked, scrolled into view; with on 0, no line current.
	int select(int n, int on = 1);
	int deselect();
	// The part of line n the view draws, as one C string; valid until the next call.
	const char *text(int n) const;
	// The scroll positions in pixels, and the ways to scroll a line to the top, bottom or middle.
	int position() const { return position_; }
	void position(int pixels);
	int hposition() const { return hposition_; }
	void hposition(int pixels);
	void topline(int n);
	void bottomline(int n);
	void middleline(int n);
	// 1 while line n shows in the view.
	int displayed(int n) const;

	Fl_Font textfont() const { return textfont_; }
	void textfont(Fl_Font font) { textfont_ = font; }
	Fl_Fontsize textsize() const { return textsize_; }
	void textsize(Fl_Fontsize size) { textsize_ = size; }
	Fl_Color textcolor() const { return textcolor_; }
	void textcolor(Fl_Color color) { textcolor_ = color; }
	int scrollbar_size() const { return scrollbar_size_; }
	void scrollbar_size(int size) { scrollbar_size_ = size; }

	int handle(int event) override;
	void resize(int x, int y, int w, int h) override;

protected:
	void draw() override;

private:
	enum Place { TOP, BOTTOM, MIDDLE };

	const LogLines *lines_ = nullptr;
	int position_ = 0, real_position_ = 0;     // the scroll asked for, and the one shown
	int hposition_ = 0, real_hposition_ = 0;
	int top_ = 0;                              // the line at the top of the view, 0 before it is known
	int offset_ = 0;                           // how far the view starts down that line
	int selection_ = 0;                        // the current line
	bool picked_ = false;                      // the current line is shown picked
	int max_width_ = 0, max_width_line_ = 0;   // the widest line drawn so far
	int scrollbar_size_ = 0;
	Fl_Font textfont_ = FL_HELVETICA;
	Fl_Fontsize textsize_ = FL_NORMAL_SIZE;
	Fl_Color textcolor_ = FL_FOREGROUND_COLOR;
	char change_ = 0;                          // a press changed the current line
	int press_y_ = 0;
	mutable std::string shown_;

	int line_height() const;
	int full_height() const;
	void bbox(int &x, int &y, int &w, int &h) const;
	void update_top();
	void display(int n);
	int find_line(int y);
	int select_only(int n);
	void place(int n, Place where);
	bool wants_scrollbar(int height) const;
	bool wants_hscrollbar(int width) const;
	void draw_lines(int x, int y, int w, int h);
	int line_width(int n) const;
	static void scrolled(Fl_Widget *bar, void *);
	static void hscrolled(Fl_Widget *bar, void *);
};
