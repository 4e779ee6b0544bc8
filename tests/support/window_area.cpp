// Reading a rectangle of the program's window in one request.
#include "support/window_area.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Each call opens its own connection to the run's display, copies the rectangle as one image and
// unpacks it.
std::vector<long> window_area(const ProgramRun &run, int x, int y, int w, int h)
{
	std::vector<long> pixels;
	Display *display = XOpenDisplay(run.display.c_str());
	if (!display)
		return pixels;
	XImage *image = XGetImage(display, run.window, x, y, w, h, AllPlanes, ZPixmap);
	if (image) {
		// Rows are the outer loop: with w = 10, column 3 of row 2 lands at index 23.
		for (int row = 0; row < h; row++)
			for (int column = 0; column < w; column++)
				pixels.push_back((long)(XGetPixel(image, column, row) & 0xffffff));
		XDestroyImage(image);
	}
	XCloseDisplay(display);
	return pixels;
}
