// The reference for start-up time and memory: a bare FLTK window of Gorm's size,
// with nothing in it, shown with the command line as Gorm shows its own.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>

int main(int argc, char **argv)
{
	Fl_Window *window = new Fl_Window(320, 219, "Gorm bare window");
	window->end();
	window->show(argc, argv);
	return Fl::run();
}
