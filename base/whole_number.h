// The one rule for every whole number typed into the program: it is read as the
// C function atoi reads it (leading white space skipped, an optional sign, the
// digits up to the first other character; text without leading digits gives 0),
// and a number beyond the int32 range is refused rather than wrapped. And the one
// rule for a number the program works out beyond int32: it stops at the nearer end.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Input.H>
#include <cstdint>

// The colour of the text of an input while its number is refused.
constexpr Fl_Color REFUSED_NUMBER_COLOR = FL_RED;

// The number a text gives; false, with value left as it was, when it lies
// beyond the int32 range.
bool parse_whole_number(const char *text, int32_t &value);

// A wider whole number brought inside int32: beyond either end it is that end.
int32_t clamped_to_int32(int64_t value);
// A number's whole part (its fraction dropped toward zero) brought inside
// int32 as clamped_to_int32 brings a whole number; NaN gives 0.
int32_t whole_clamped_to_int32(double value);

// An input of whole numbers that shows whether the program takes its text: the
// text is drawn in REFUSED_NUMBER_COLOR while the number is refused, however
// the text came there (typed, pasted or set).
class WholeNumberInput : public Fl_Input {
public:
	WholeNumberInput(int x, int y, int w, int h, const char *label = nullptr);
	int handle(int event) override;
	void draw() override;

private:
	// The colour the text calls for.
	Fl_Color wanted_text_color() const;
};

// True when an input's text is a number the program takes.
bool whole_number_taken(const Fl_Input *input);
