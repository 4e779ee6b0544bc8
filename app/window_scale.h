// The window drawn at a scale factor: every widget's box and text size, the
// lists' columns, the scrollbars and the tooltips, at factor 1 times ui_scale.
// How the factor is chosen: Ctrl and + / - / 0 while the program runs, else
// --scale N, else GORM_SCALE, else the X server's Xft.dpi, else the screen's size.
#pragma once

#include <FL/Fl_Window.H>

// The window's size at factor 1.
constexpr int LAYOUT_WIDTH = 320;
constexpr int LAYOUT_HEIGHT = 219;

// The factors Ctrl and + / - step through, smallest first.
constexpr double SCALE_STEPS[] = {1, 1.25, 1.5, 2, 2.5, 3, 4};
constexpr int SCALE_STEP_COUNT = sizeof SCALE_STEPS / sizeof SCALE_STEPS[0];
static_assert(SCALE_STEP_COUNT == 7, "the steps of the README and the manual page");
constexpr double MIN_SCALE = SCALE_STEPS[0];
constexpr double MAX_SCALE = SCALE_STEPS[SCALE_STEP_COUNT - 1];

// The main window: a drag of its frame scales the content to fit, keeping its proportions.
class ScaledWindow : public Fl_Window {
public:
	ScaledWindow(int w, int h, const char *title) : Fl_Window(w, h, title) {}
	void resize(int x, int y, int w, int h) override;
};

// Records the box, label size and text size of every widget of window, the
// lists' column widths and the tooltips' and scrollbars' sizes, as they are
// built: at factor 1. Done once, after the pages are built.
void capture_layout(ScaledWindow *window);
// Draws the window at factor: the window resized about its top-left corner
// (kept on its screen), each recorded size times factor, rounded.
void apply_scale(double factor);

// A factor written as a number from MIN_SCALE to MAX_SCALE; 0 for any other text.
double parse_scale(const char *text);
// The factor of an Xft.dpi resource's value: 96 dots per inch is 1; 0 when it
// gives no factor in range.
double scale_for_dpi(const char *dpi);
// The largest step at which the window covers at most a third of a screen of
// that size, across and down; 1 on a screen too small for any.
double scale_for_screen(int screen_w, int screen_h);
// The next step above (direction 1) or below (-1) factor, factor itself at either end.
double next_scale_step(double factor, int direction);
// The factor the window starts at when the command line names none: GORM_SCALE,
// else the display's Xft.dpi, else the size of its screen. Opens the display.
double start_scale();

// Ctrl and +, - or 0 pressed: steps the factor up or down, or back to 1. True
// when the event was one of those keys.
bool take_scale_key(int event);
