// The main window's pointer, the debug switch, the trace and the shared text buffer.
#include "base/basics.h"
#include "base/ui_scale.h"

#include <cstdarg>
#include <cstdio>

Fl_Window *main_window = nullptr;
int debug_flag = 0;
char text_buffer[TEXT_BUFFER_SIZE];
double ui_scale = 1;

void set_debug(int value)
{
	trace("dASD: %d\n", value);
	debug_flag = value;
}

void trace(const char *format, ...)
{
	if (debug_flag != 1)
		return;
	va_list arguments;
	va_start(arguments, format);
	vprintf(format, arguments);
	va_end(arguments);
}
