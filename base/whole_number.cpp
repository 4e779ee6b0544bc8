// Typed whole numbers: atoi's reading, with every number beyond int32 refused;
// numbers worked out beyond int32 brought inside it.
#include "base/whole_number.h"

#include <cctype>
#include <cmath>

bool parse_whole_number(const char *text, int32_t &value)
{
	while (isspace((unsigned char)*text))
		text++;
	bool negative = *text == '-';
	if (*text == '-' || *text == '+')
		text++;
	const int64_t limit = negative ? -(int64_t)INT32_MIN : (int64_t)INT32_MAX;
	int64_t magnitude = 0;
	for (; isdigit((unsigned char)*text); text++) {
		magnitude = magnitude * 10 + (*text - '0');
		if (magnitude > limit)
			return false;
	}
	value = (int32_t)(negative ? -magnitude : magnitude);
	return true;
}

int32_t clamped_to_int32(int64_t value)
{
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return (int32_t)value;
}

int32_t whole_clamped_to_int32(double value)
{
	if (std::isnan(value))
		return 0;
	if (value >= INT32_MAX)
		return INT32_MAX;
	if (value <= INT32_MIN)
		return INT32_MIN;
	return (int32_t)value;
}

WholeNumberInput::WholeNumberInput(int x, int y, int w, int h, const char *label) : Fl_Input(x, y, w, h, label)
{
	type(FL_INT_INPUT);
}

Fl_Color WholeNumberInput::wanted_text_color() const
{
	return whole_number_taken(this) ? FL_FOREGROUND_COLOR : REFUSED_NUMBER_COLOR;
}

// A key that changes what the number is draws the whole text anew, and not
// only the characters after the change, so that all of it takes the new colour.
int WholeNumberInput::handle(int event)
{
	int used = Fl_Input::handle(event);
	if (textcolor() != wanted_text_color())
		redraw();
	return used;
}

void WholeNumberInput::draw()
{
	textcolor(wanted_text_color());
	Fl_Input::draw();
}

bool whole_number_taken(const Fl_Input *input)
{
	int32_t value;
	return parse_whole_number(input->value(), value);
}
