// The window's scale factor: every box, text size and pixel the program draws
// is its size at factor 1 times ui_scale. At factor 1 nothing changes.
#pragma once

#include <cmath>

// The factor the window is drawn at; 1 until it is chosen at start-up.
extern double ui_scale;

// A length or text size given at factor 1, at the window's factor, rounded.
inline int scaled(int size)
{
	return (int)std::lround(size * ui_scale);
}
