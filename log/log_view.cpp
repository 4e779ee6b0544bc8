// The log's view, drawn and handled step for step as the toolkit's browser of
// the FL_SELECT_BROWSER type does it, where that browser walks its lines one by
// one: here every line is one text line of the view's font high, so the line at
// a position, and the position of a line, are a division and a product.
#include "log/log_view.h"

#include "base/ui_scale.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>

// The space left of a line's text, and that left and right of it together.
static int text_margin()
{
	return scaled(3);
}
static int text_margins()
{
	return scaled(6);
}

// a / b rounded up, for any a and a positive b.
static int ceil_div(int a, int b)
{
	return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

LogView::LogView(int x, int y, int w, int h, const char *label)
	: Fl_Group(x, y, w, h, label), scrollbar(0, 0, 0, 0), hscrollbar(0, 0, 0, 0)
{
	box(FL_NO_BOX);
	align(FL_ALIGN_BOTTOM);
	when(FL_WHEN_RELEASE_ALWAYS);
	color(FL_BACKGROUND2_COLOR, FL_SELECTION_COLOR);
	scrollbar.callback(scrolled);
	hscrollbar.callback(hscrolled);
	hscrollbar.type(FL_HORIZONTAL);
	end();
}

void LogView::scrolled(Fl_Widget *bar, void *)
{
	static_cast<LogView *>(bar->parent())->position((int)static_cast<Fl_Scrollbar *>(bar)->value());
}

void LogView::hscrolled(Fl_Widget *bar, void *)
{
	static_cast<LogView *>(bar->parent())->hposition((int)static_cast<Fl_Scrollbar *>(bar)->value());
}

int LogView::size() const
{
	return lines_ ? line_count(*lines_) : 0;
}

int LogView::line_height() const
{
	fl_font(textfont_, textsize_);
	return std::max(fl_height(), scaled(2));
}

int LogView::full_height() const
{
	return size() * line_height();
}

const char *LogView::text(int n) const
{
	shown_.clear();
	if (n < 1 || n > size())
		return shown_.c_str();
	size_t size;
	const char *bytes = line_bytes(*lines_, n, size);
	shown_.assign(bytes, shown_size(bytes, size));
	return shown_.c_str();
}

int LogView::line_width(int n) const
{
	const char *shown = text(n);
	fl_font(textfont_, textsize_);
	return (int)fl_width(shown) + text_margins();
}

void LogView::show_lines(const LogLines *lines)
{
	lines_ = lines;
	top_ = 0;
	position_ = real_position_ = 0;
	hposition_ = real_hposition_ = 0;
	selection_ = 0;
	picked_ = false;
	offset_ = 0;
	max_width_ = max_width_line_ = 0;
	damage(FL_DAMAGE_SCROLL);
}

void LogView::appended_lines()
{
	damage(FL_DAMAGE_SCROLL);
}

void LogView::changed_line(int n, size_t old_shown_size)
{
	// The toolkit forgets the widest line when a line grows out of its room.
	size_t size;
	const char *bytes = line_bytes(*lines_, n, size);
	if (n == max_width_line_ && shown_size(bytes, size) > old_shown_size)
		max_width_ = max_width_line_ = 0;
	damage(FL_DAMAGE_SCROLL);
}

void LogView::inserted_line(int n)
{
	// The lines at and below n move down one; the current, the top and the
	// widest line stay the lines they were, but a line put in the top's place
	// becomes the top.
	if (selection_ >= n)
		selection_++;
	if (max_width_line_ >= n)
		max_width_line_++;
	if (top_ > n)
		top_++;
	damage(FL_DAMAGE_SCROLL);
}

void LogView::removed_line(int n)
{
	// As the toolkit does: a line taken from the top leaves the next one there,
	// one taken from out of view has the top found again from the position.
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	if (top_ && n >= top_ && h_ + offset_ - (n - top_) * line_height() > 0) {
		if (n == top_) {
			real_position_ -= offset_;
			offset_ = 0;
			top_ = std::min(n, size());
		}
	} else {
		real_position_ = offset_ = top_ = 0;
	}
	if (selection_ == n) {
		selection_ = 0;
		picked_ = false;
	} else if (selection_ > n) {
		selection_--;
	}
	if (max_width_line_ == n)
		max_width_ = max_width_line_ = 0;
	else if (max_width_line_ > n)
		max_width_line_--;
	damage(FL_DAMAGE_SCROLL);
}

void LogView::bbox(int &x_, int &y_, int &w_, int &h_) const
{
	int bar = scrollbar_size_ ? scrollbar_size_ : Fl::scrollbar_size();
	Fl_Boxtype frame = box() ? box() : FL_DOWN_BOX;
	x_ = x() + Fl::box_dx(frame);
	y_ = y() + Fl::box_dy(frame);
	w_ = w() - Fl::box_dw(frame);
	h_ = h() - Fl::box_dh(frame);
	if (scrollbar.visible())
		w_ -= bar;
	w_ = std::max(w_, 0);
	if (hscrollbar.visible())
		h_ -= bar;
	h_ = std::max(h_, 0);
}

void LogView::resize(int x_, int y_, int w_, int h_)
{
	int bar = scrollbar_size_ ? scrollbar_size_ : Fl::scrollbar_size();
	Fl_Widget::resize(x_, y_, w_, h_);
	bbox(x_, y_, w_, h_);
	scrollbar.resize(x_ + w_, y_, bar, h_);
	hscrollbar.resize(x_, y_ + h_, w_, bar);
}

void LogView::update_top()
{
	int lines = size();
	if (!top_)
		top_ = lines > 0 ? 1 : 0;
	if (position_ == real_position_)
		return;
	if (lines == 0) {
		top_ = offset_ = real_position_ = 0;
		damage(FL_DAMAGE_SCROLL);
		return;
	}
	// The toolkit counts from the first line, or from the top line when the new
	// position is nearer to it, taking the top line to stand where the last
	// position put it (lines put in above it since move the lines shown, not
	// the position); past the last line the view stops one pixel above its bottom.
	int height = line_height(), shown = position_, line = 1, line_y = 0;
	if (shown > real_position_ / 2) {
		line = top_;
		line_y = real_position_ - offset_;
	}
	if (line_y > shown) {
		int up = ceil_div(line_y - shown, height);
		if (up <= line - 1) {
			line -= up;
			line_y -= up * height;
		} else {
			line = 1;
			line_y = 0;
		}
	}
	if (line_y + height <= shown) {
		int down = (shown - line_y) / height;
		if (line + down > lines) {
			line_y += (lines - line) * height;
			line = lines;
			shown = line_y + height - 1;
		} else {
			line += down;
			line_y += down * height;
		}
	}
	top_ = line;
	offset_ = shown - line_y;
	real_position_ = shown;
	damage(FL_DAMAGE_SCROLL);
}

void LogView::position(int pixels)
{
	pixels = std::max(pixels, 0);
	if (pixels == position_)
		return;
	position_ = pixels;
	if (position_ != real_position_)
		damage(FL_DAMAGE_SCROLL);
}

void LogView::hposition(int pixels)
{
	pixels = std::max(pixels, 0);
	if (pixels == hposition_)
		return;
	hposition_ = pixels;
	if (pixels != real_hposition_)
		damage(FL_DAMAGE_SCROLL);
}

int LogView::displayed(int n) const
{
	if (!top_ || n < top_ || n > size())
		return 0;
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	return h_ + offset_ - (n - top_) * line_height() > 0;
}

void LogView::display(int n)
{
	update_top();
	if (n == 1) {
		position(0);
		return;
	}
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	int height = line_height(), top_edge = -offset_;
	if (n == top_) {
		position(real_position_ + top_edge);
		return;
	}
	if (n == top_ - 1) {
		position(real_position_ + top_edge - height);
		return;
	}
	if (n > top_) {
		int edge = top_edge + (n - top_) * height;
		if (edge > h_)
			position(real_position_ + edge - (h_ - height) / 2);
		else if (edge + height - h_ > 0)
			position(real_position_ + edge + height - h_);
		return;
	}
	int edge = top_edge - (top_ - n) * height;
	position(real_position_ + edge - (edge + height >= 0 ? 0 : (h_ - height) / 2));
}

int LogView::find_line(int y_pixel)
{
	update_top();
	if (!top_)
		return 0;
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	int height = line_height();
	int below = std::min(ceil_div(y_pixel - y_ + offset_, height), ceil_div(h_ + offset_, height)) - 1;
	int n = top_ + std::max(below, 0);
	return n <= size() ? n : 0;
}

int LogView::select(int n, int on)
{
	if (n < 1 || n > size())
		return 0;
	if (on && n == selection_)
		return 0;
	if (!on && !selection_)
		return 0;
	if (selection_) {
		picked_ = false;
		selection_ = 0;
		damage(FL_DAMAGE_SCROLL);
	}
	if (on) {
		selection_ = n;
		picked_ = true;
		damage(FL_DAMAGE_SCROLL);
		display(n);
	}
	return 1;
}

int LogView::deselect()
{
	if (!selection_)
		return 0;
	picked_ = false;
	selection_ = 0;
	damage(FL_DAMAGE_SCROLL);
	return 1;
}

int LogView::select_only(int n)
{
	if (!n)
		return deselect();
	int change = select(n, 1) ? 1 : 0;
	display(n);
	return change;
}

void LogView::place(int n, Place where)
{
	n = std::min(std::max(n, 1), size());
	int height = line_height();
	int pixels = n > 0 ? (n - 1) * height + (where == BOTTOM ? height : 0) : 0;
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	if (where == BOTTOM)
		pixels -= h_;
	if (where == MIDDLE)
		pixels -= h_ / 2;
	position(std::min(pixels, full_height() - h_));
}

void LogView::topline(int n)
{
	place(n, TOP);
}

void LogView::bottomline(int n)
{
	place(n, BOTTOM);
}

void LogView::middleline(int n)
{
	place(n, MIDDLE);
}

int LogView::handle(int event)
{
	if (event == FL_ENTER || event == FL_LEAVE)
		return 1;
	if (Fl_Group::handle(event))
		return 1;
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	switch (event) {
	case FL_PUSH:
		if (!Fl::event_inside(x_, y_, w_, h_))
			return 0;
		if (Fl::visible_focus()) {
			Fl::focus(this);
			redraw();
		}
		press_y_ = Fl::event_y();
		change_ = 0;
		if (top_) {
			change_ = (char)select_only(find_line(press_y_));
			if (change_ && (when() & FL_WHEN_CHANGED)) {
				set_changed();
				do_callback();
			}
		}
		return 1;
	case FL_DRAG: {
		int y_pixel = Fl::event_y();
		if (y_pixel < y_ && y_pixel < press_y_)
			position(std::max(real_position_ + y_pixel - y_, 0));
		else if (y_pixel > y_ + h_ && y_pixel > press_y_)
			position(std::max(std::min(real_position_ + y_pixel - (y_ + h_), full_height() - h_), 0));
		if (top_) {
			change_ |= (char)select_only(find_line(y_pixel));
			if (change_ && (when() & FL_WHEN_CHANGED)) {
				set_changed();
				do_callback();
			}
		}
		press_y_ = y_pixel;
		return 1;
	}
	case FL_RELEASE: {
		// The line stays current but no longer shows picked.
		int current = selection_;
		deselect();
		selection_ = current;
		if (change_) {
			set_changed();
			if (when() & FL_WHEN_RELEASE)
				do_callback();
		} else if (when() & FL_WHEN_NOT_CHANGED) {
			do_callback();
		}
		if (Fl::event_clicks() && (when() & FL_WHEN_ENTER_KEY)) {
			set_changed();
			do_callback();
		}
		return 1;
	}
	}
	return 0;
}

bool LogView::wants_scrollbar(int height) const
{
	return position_ || full_height() > height;
}

bool LogView::wants_hscrollbar(int width) const
{
	return hposition_ || max_width_ > width;
}

void LogView::draw_lines(int x_, int y_, int w_, int h_)
{
	int height = line_height();
	fl_push_clip(x_, y_, w_, h_);
	for (int n = top_, edge = -offset_; n && n <= size() && edge < h_; n++, edge += height) {
		bool picked = picked_ && n == selection_;
		if (picked) {
			fl_color(active_r() ? selection_color() : fl_inactive(selection_color()));
			fl_rectf(x_, edge + y_, w_, height);
		}
		int text_x = x_ - hposition_, text_w = w_ + hposition_;
		if (text_w > text_margins()) {
			const char *shown = text(n);
			Fl_Color color = textcolor_;
			fl_font(textfont_, textsize_);
			if (picked)
				color = fl_contrast(color, selection_color());
			if (!active_r())
				color = fl_inactive(color);
			fl_color(color);
			fl_draw(shown, text_x + text_margin(), edge + y_, text_w - text_margins(), height, FL_ALIGN_LEFT, 0, 0);
		}
		if (n == selection_ && Fl::focus() == this) {
			draw_box(FL_BORDER_FRAME, x_, edge + y_, w_, height, color());
			draw_focus(FL_NO_BOX, x_, edge + y_, w_ + 1, height + 1);
		}
		int width = line_width(n);
		if (width > max_width_) {
			max_width_ = width;
			max_width_line_ = n;
		}
	}
	fl_pop_clip();
}

void LogView::draw()
{
	update_top();
	Fl_Boxtype frame = box() ? box() : FL_DOWN_BOX;
	int x_, y_, w_, h_;
	bbox(x_, y_, w_, h_);
	// Whether each scrollbar shows depends on the other, and the width on the
	// lines drawn: decided, and drawn once more when the drawing changed it.
	for (int pass = 0; pass < 2; pass++) {
		draw_box(frame, x(), y(), w(), h(), color());
		for (int check = 0; check < 2; check++) {
			if (wants_scrollbar(h_)) {
				if (!scrollbar.visible()) {
					scrollbar.set_visible();
					bbox(x_, y_, w_, h_);
				}
			} else {
				top_ = size() > 0 ? 1 : 0;
				real_position_ = offset_ = 0;
				scrollbar.clear_visible();
			}
			if (check == 1)
				break;
			if (wants_hscrollbar(w_)) {
				if (!hscrollbar.visible()) {
					hscrollbar.set_visible();
					bbox(x_, y_, w_, h_);
				}
			} else {
				real_hposition_ = 0;
				hscrollbar.clear_visible();
			}
		}
		bbox(x_, y_, w_, h_);
		draw_lines(x_, y_, w_, h_);
		if (wants_scrollbar(h_) == (scrollbar.visible() != 0) && wants_hscrollbar(w_) == (hscrollbar.visible() != 0))
			break;
	}
	int bar = scrollbar_size_ ? scrollbar_size_ : Fl::scrollbar_size();
	int step = std::max(top_ ? line_height() : 0, scaled(10));
	if (scrollbar.visible()) {
		scrollbar.damage_resize(x_ + w_, y_, bar, h_);
		scrollbar.value(position_, h_, 0, full_height());
		scrollbar.linesize(step);
		draw_child(scrollbar);
	}
	if (hscrollbar.visible()) {
		hscrollbar.damage_resize(x_, y_ + h_, w_, bar);
		hscrollbar.value(hposition_, w_, 0, max_width_);
		hscrollbar.linesize(step);
		draw_child(hscrollbar);
	}
	if (scrollbar.visible() && hscrollbar.visible()) {
		fl_color(parent()->color());
		fl_rectf(scrollbar.x(), hscrollbar.y(), bar, bar);
	}
	real_hposition_ = hposition_;
}
