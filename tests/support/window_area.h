// What a rectangle of the program's window shows, for tests that need to see a
// widget change without knowing how the toolkit draws it.
#pragma once

#include "support/e2e.h"

#include <vector>

// The colours (0xRRGGBB) of a rectangle in window coordinates, row by row;
// empty when the window cannot be read.
std::vector<long> window_area(const ProgramRun &run, int x, int y, int w, int h);
