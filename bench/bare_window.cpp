// The reference for start-up time and memory: a bare FLTK window of Gorm's size
// that draws one line of text in Gorm's font and size, shown with the command
// line as Gorm shows its own.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

int main(int argc, char **argv)
{
	Fl::set_font(FL_HELVETICA, "Verdana");
	Fl_Window *window = new Fl_Window(320, 219, "Gorm bare window");
	Fl_Box *text = new Fl_Box(10, 10, 300, 20, "The party fords the river at dawn");
	text->labelsize(9);
	window->end();
	window->show(argc, argv);
	return Fl::run();
}
