// The toolkit takes the server's notice that a window is destroyed, for a window
// it no longer knows, as a sign that the input method's server may have died, and
// opens the input method once more to see. In a UTF-8 locale without such a
// server, Xlib's own input method then reads and parses the locale's whole
// compose table, some 15 to 30 ms, after every pop-up menu and every tooltip,
// whose windows the toolkit destroys and forgets before the notice arrives. A
// window this connection created is never the input method server's: its
// notices are dropped as they come off the wire, all others pass as before.
#include "app/input_method.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlibint.h>

// Xlib's own conversion of the DestroyNotify event off the wire.
static Bool (*convert_destroy_notify)(Display *, XEvent *, xEvent *);

// True for a window whose id lies in this connection's own range of resource ids.
static bool created_by_this_connection(Display *display, Window window)
{
	return (window & ~display->resource_mask) == display->resource_base;
}

// Converts a DestroyNotify as Xlib does; drops it for a window of ours the toolkit has forgotten.
static Bool convert_unless_forgotten_own_window(Display *display, XEvent *event, xEvent *wire)
{
	Bool keep = convert_destroy_notify(display, event, wire);
	Window window = event->xdestroywindow.window;
	if (keep && created_by_this_connection(display, window) && !fl_find(window))
		return False;
	return keep;
}

void keep_input_method_open()
{
	if (!fl_display || convert_destroy_notify)
		return;
	convert_destroy_notify = XESetWireToEvent(fl_display, DestroyNotify, convert_unless_forgotten_own_window);
}
