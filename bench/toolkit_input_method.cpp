// Preloaded into Gorm for the benchmark's reference runs: leaves Xlib's own
// conversion of DestroyNotify in place, so that the toolkit reopens the X input
// method after every closed menu, as it does when nothing stops it.
#include <X11/Xlibint.h>
#include <dlfcn.h>

using WireToEvent = Bool (*)(Display *, XEvent *, xEvent *);

extern "C" WireToEvent XESetWireToEvent(Display *display, int event, WireToEvent convert)
{
	static auto real = reinterpret_cast<WireToEvent (*)(Display *, int, WireToEvent)>(
		dlsym(RTLD_NEXT, "XESetWireToEvent"));
	WireToEvent previous = real(display, event, convert);
	if (event == DestroyNotify)
		real(display, event, previous);
	return previous;
}
