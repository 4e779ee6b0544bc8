// The program's options and the toolkit's, read before any display is opened.
#include "app/command_line.h"

#include "app/window_scale.h"

#include <FL/Fl.H>
#include <cstdio>
#include <cstring>

double command_line_scale;

// What the program's own options asked for.
static bool help_asked, version_asked;
static const char *bad_scale;

// The usage: the program's options, then the toolkit's.
static void print_usage(FILE *out)
{
	fputs("Usage: gorm [options]\n"
		"Options:\n"
		" --scale N    draw the window N times as large, N from 1 to 4 (also: GORM_SCALE=N;\n"
		"              Ctrl and + / - / 0 while it runs)\n"
		" --help       print this help and exit\n"
		" --version    print the program's name and version and exit\n"
		"Toolkit options (each may be cut short to the part before the brackets):\n", out);
	fputs(Fl::help, out);
	fputs("\n", out);
}

// Takes one of the program's own options at argv[i]; returns how many arguments it used, 0 for none.
static int take_option(int argc, char **argv, int &i)
{
	const char *option = argv[i];
	if (strcmp(option, "--help") == 0 || strcmp(option, "-h") == 0) {
		help_asked = true;
		i++;
		return 1;
	}
	if (strcmp(option, "--version") == 0) {
		version_asked = true;
		i++;
		return 1;
	}
	const char *value = nullptr;
	int used = 0;
	if (strncmp(option, "--scale=", 8) == 0) {
		value = option + 8;
		used = 1;
	} else if (strcmp(option, "--scale") == 0 && i + 1 < argc) {
		value = argv[i + 1];
		used = 2;
	}
	if (!value)
		return 0;
	command_line_scale = parse_scale(value);
	if (command_line_scale == 0)
		bad_scale = value;
	i += used;
	return used;
}

int answer_command_line(int argc, char **argv)
{
	int i = 1;
	bool read_all = Fl::args(argc, argv, i, take_option) != 0 && i == argc;
	if (help_asked) {
		print_usage(stdout);
		return 0;
	}
	if (version_asked) {
		printf("gorm %s\n", GORM_VERSION);
		return 0;
	}
	if (bad_scale) {
		fprintf(stderr, "gorm: \"%s\" is not a scale factor from 1 to 4\n", bad_scale);
		print_usage(stderr);
		return 2;
	}
	if (!read_all) {
		fprintf(stderr, "gorm: unknown or incomplete option \"%s\"\n", i < argc ? argv[i] : "");
		print_usage(stderr);
		return 2;
	}
	return OPEN_WINDOW;
}
