// The toolkit takes the server's notice that a window is destroyed, for a window
// it no longer knows, as a sign that the input method's server may have died, and
// opens the input method once more to see. In a UTF-8 locale without such a
// server, Xlib's own input method then reads and parses the locale's whole
// compose table, some 15 to 30 ms, after every pop-up menu and every tooltip,
// whose windows the toolkit destroys and forgets before the notice arrives. A
// window this connection created is never the input method server's: its
// notices are dropped as they come off the wire, all others pass as before.
//
// The toolkit also opens the input method as it opens the display, before the
// window is mapped: that parse and the input context after it are half of what
// start-up takes. Its only way to open it is Xlib's XOpenIM, defined here in its
// place: until a text input first has the focus every call is turned away, as
// when no input method is there, and the toolkit tries again each time the
// pointer enters one of its windows. Then the toolkit is handed such an entry,
// and the window's focus, ahead of the keys typed next.
#include "app/input_method.h"

#include <FL/Fl.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xlibint.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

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

// True once a text input has had the focus: XOpenIM opens the input method from then on.
static bool input_method_wanted;
// The toolkit's warning, while warn_but_for_turned_away_open stands in for it.
static void (*toolkit_warning)(const char *, ...);
// What the toolkit warns, once, when its first attempt to open the input method fails.
static const char *const TURNED_AWAY_OPEN_WARNING = "XOpenIM() failed";

// Passes a warning on to the toolkit's own, but for the one a turned-away open
// brings, which is no fault; then steps aside.
static void warn_but_for_turned_away_open(const char *format, ...)
{
	Fl::warning = toolkit_warning;
	if (strcmp(format, TURNED_AWAY_OPEN_WARNING) == 0)
		return;
	char message[1024];
	va_list arguments;
	va_start(arguments, format);
	vsnprintf(message, sizeof message, format, arguments);
	va_end(arguments);
	toolkit_warning("%s", message);
}

using OpenInputMethod = XIM (*)(Display *, struct _XrmHashBucketRec *, char *, char *);

// Xlib's XOpenIM, as the toolkit calls it: the program's own definition comes
// before the library's. Xlib's, once a text input has had the focus.
extern "C" XIM XOpenIM(Display *display, struct _XrmHashBucketRec *database, char *name, char *class_name)
{
	static OpenInputMethod xlib_open = reinterpret_cast<OpenInputMethod>(dlsym(RTLD_NEXT, "XOpenIM"));
	if (input_method_wanted && xlib_open)
		return xlib_open(display, database, name, class_name);
	if (!toolkit_warning) {
		toolkit_warning = Fl::warning;
		Fl::warning = warn_but_for_turned_away_open;
	}
	return nullptr;
}

// Puts an event at the head of the queue: the toolkit handles it before any event waiting.
static void put_back(XEvent event)
{
	XPutBackEvent(fl_display, &event);
}

// Hands the toolkit, ahead of every event waiting, the pointer's entry into the
// window, where it opens the input method; a leave again when the pointer is
// outside; and the keyboard focus the window has, where it gives the input
// method the window.
static void hand_entry_and_focus(Fl_Window *window)
{
	Window xid = fl_xid(window);
	XEvent focus = {};
	focus.xfocus.type = FocusIn;
	focus.xfocus.display = fl_display;
	focus.xfocus.window = xid;
	focus.xfocus.mode = NotifyNormal;
	focus.xfocus.detail = NotifyNonlinear;
	XEvent crossing = {};
	XCrossingEvent &entry = crossing.xcrossing;
	Window child;
	unsigned state = 0;
	if (!XQueryPointer(fl_display, xid, &entry.root, &child, &entry.x_root, &entry.y_root, &entry.x, &entry.y, &state))
		entry.x = entry.y = -1;
	entry.type = EnterNotify;
	entry.display = fl_display;
	entry.window = xid;
	entry.time = fl_event_time;
	entry.mode = NotifyNormal;
	entry.detail = NotifyNonlinear;
	entry.same_screen = True;
	entry.focus = True;
	entry.state = state;
	put_back(focus);
	if (entry.x < 0 || entry.y < 0 || entry.x >= window->w() || entry.y >= window->h()) {
		XEvent leave = crossing;
		leave.xcrossing.type = LeaveNotify;
		put_back(leave);
	}
	put_back(crossing);
}

void open_input_method_for_text_focus()
{
	Fl_Widget *focus = Fl::focus();
	if (input_method_wanted || !fl_display || !dynamic_cast<Fl_Input_ *>(focus))
		return;
	Fl_Window *window = focus->top_window();
	if (!window || !window->shown())
		return;
	input_method_wanted = true;
	hand_entry_and_focus(window);
}
