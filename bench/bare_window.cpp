// The reference for start-up time, memory and a menu: a bare FLTK window of
// Gorm's size that draws one line of text in Gorm's font and size and holds a
// choice of ten names where Gorm's "Plyr:" is, shown with the command line as
// Gorm shows its own.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Window.H>

static const char *const NAMES[] = {"Player-0", "Player-1", "Player-2", "Player-3", "Player-4", "Player-5",
	"Player-6", "Player-7", "Player-8", "Player-9"};

int main(int argc, char **argv)
{
	Fl::set_font(FL_HELVETICA, "Verdana");
	Fl_Window *window = new Fl_Window(320, 219, "Gorm bare window");
	Fl_Choice *names = new Fl_Choice(26, 30, 70, 20);
	for (const char *name : NAMES)
		names->add(name);
	names->value(0);
	Fl_Box *text = new Fl_Box(10, 60, 300, 20, "The party fords the river at dawn");
	text->labelsize(9);
	window->end();
	window->show(argc, argv);
	return Fl::run();
}
