// Text input on the built program in a UTF-8 locale, as a person gives it: accents
// composed with dead keys and the compose key, and UTF-8 text pasted from the
// clipboard, each arriving whole in the "Name:" input of the Spells page (whose
// trace line shows the text) after pop-up menus have opened and closed; and in
// the text input of every page, each the first one a fresh program's focus goes
// to, where the input method opens (the text read back through the clipboard).
#include "support/layout.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
// After the test framework: the toolkit's headers bring in X11's macros.
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xlibint.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const int CLASS_ITEMS = 3, CLERIC = 0, MAGE = 1;
// The keys of the cases below that the virtual X server's keyboard lacks.
const char *const missing_keys[] = {"dead_acute", "dead_diaeresis", "dead_grave", "dead_circumflex", "Multi_key"};

// Gives each of these keys a key code of its own on the display. Otherwise xdotool
// maps a spare key code to the key just before pressing it and maps it back just
// after, and a busy program that looks the key code up only after that takes it
// for no key at all.
void add_missing_keys(const std::string &display_name)
{
	Display *display = XOpenDisplay(display_name.c_str());
	if (!display)
		return;
	int first, last, per_code;
	XDisplayKeycodes(display, &first, &last);
	KeySym *map = XGetKeyboardMapping(display, (KeyCode)first, last - first + 1, &per_code);
	size_t added = 0;
	for (int code = last; code >= first && added < std::size(missing_keys); code--) {
		const KeySym *row = map + (code - first) * per_code;
		if (std::any_of(row, row + per_code, [](KeySym sym) { return sym != NoSymbol; }))
			continue;
		KeySym sym = XStringToKeysym(missing_keys[added++]);
		XChangeKeyboardMapping(display, code, 1, &sym, 1);
	}
	XFree(map);
	XSync(display, False);
	XCloseDisplay(display);
}

// True for a window of the test process's own toolkit connection, which owns the
// clipboard once the test has copied text.
bool is_test_window(Window window)
{
	return fl_display && (window & ~fl_display->resource_mask) == fl_display->resource_base;
}

// The text the program offers as the clipboard, read on a connection of the
// test's own; empty while the clipboard is this test's or nobody's.
std::string program_clipboard(const std::string &display_name)
{
	Display *display = XOpenDisplay(display_name.c_str());
	if (!display)
		return "";
	std::string text;
	Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
	Window owner = XGetSelectionOwner(display, clipboard);
	if (owner != None && !is_test_window(owner)) {
		Window requestor = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
		Atom property = XInternAtom(display, "GORM_TEST_CLIPBOARD", False);
		XConvertSelection(display, clipboard, XInternAtom(display, "UTF8_STRING", False), property, requestor,
			CurrentTime);
		XEvent answer;
		bool answered = wait_until([&] {
			return XCheckTypedWindowEvent(display, requestor, SelectionNotify, &answer) == True;
		});
		Atom type;
		int format;
		unsigned long count, left;
		unsigned char *bytes = nullptr;
		if (answered && answer.xselection.property != None
			&& XGetWindowProperty(display, requestor, property, 0, 1 << 20, False, AnyPropertyType, &type, &format,
				&count, &left, &bytes) == Success && bytes)
			text.assign(reinterpret_cast<char *>(bytes), count);
		if (bytes)
			XFree(bytes);
	}
	XCloseDisplay(display);
	return text;
}

class TextInput : public ProgramTest {
protected:
	std::string saved_locale;
	bool had_locale = false;

	void SetUp() override
	{
		const char *locale = getenv("LC_ALL");
		had_locale = locale != nullptr;
		saved_locale = locale ? locale : "";
		setenv("LC_ALL", "C.UTF-8", 1);
		ProgramTest::SetUp();
		add_missing_keys(display.name);
		start();
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, debug_button_box);
		click_main_tab(run, SPELLS_PAGE);
		// Menus open and close first: each closed menu is a window the toolkit destroys.
		pick_item(run, class_choice_box, MAGE, CLASS_ITEMS);
		pick_item(run, class_choice_box, CLERIC, CLASS_ITEMS);
		EXPECT_TRUE(wait_for_output(run, "dASC: 1\ndASC: 0\n")) << read_file(run.stdout_path);
	}

	void TearDown() override
	{
		ProgramTest::TearDown();
		if (had_locale)
			setenv("LC_ALL", saved_locale.c_str(), 1);
		else
			unsetenv("LC_ALL");
	}

	// Empties "Name:" and leaves the keyboard focus in it.
	void clear_search()
	{
		click_box(run, spell_search_input_box);
		key(run, "ctrl+a");
		key(run, "BackSpace");
	}

	// Waits for the trace of a name search for text.
	bool wait_for_search(const std::string &text)
	{
		return wait_for_output(run, "dASN: " + text + "\n");
	}

	// Waits until the input with the focus holds text: "ctrl+a" and "ctrl+c" copy
	// all of it to the clipboard, again until the program's clipboard is that.
	bool wait_for_input_text(const std::string &text)
	{
		return wait_until([&] {
			Fl::wait(0.02);
			key(run, "ctrl+a");
			key(run, "ctrl+c");
			return program_clipboard(run.display) == text;
		});
	}

	// Hands the program text through the clipboard, as "ctrl+v" in the focused input.
	void paste(const std::string &text)
	{
		// The test process owns the clipboard on the program's display and hands it over.
		Fl::display(run.display.c_str());
		Fl::copy(text.c_str(), (int)text.size(), 1);
		Fl::flush();
		key(run, "ctrl+v");
	}
};

TEST_F(TextInput, DeadKeysAndTheComposeKeyComposeAccentedLetters)
{
	struct Case {
		std::vector<std::string> keys;
		const char *composed;
	} cases[] = {
		{{"dead_acute", "e"},                     "\xc3\xa9"},          // é
		{{"dead_diaeresis", "u"},                 "\xc3\xbc"},          // ü
		{{"dead_grave", "a"},                     "\xc3\xa0"},          // à
		{{"dead_circumflex", "o"},                "\xc3\xb4"},          // ô
		{{"Multi_key", "o", "slash"},             "\xc3\xb8"},          // ø
		{{"Multi_key", "s", "s"},                 "\xc3\x9f"},          // ß
		{{"Multi_key", "1", "2"},                 "\xc2\xbd"},          // ½
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.composed);
		clear_search();
		key(run, "A");
		for (const std::string &name : c.keys)
			key(run, name);
		EXPECT_TRUE(wait_for_search(std::string("A") + c.composed)) << read_file(run.stdout_path);
	}
}

TEST_F(TextInput, PastedUtf8ArrivesWhole)
{
	const std::string pasted = "\xc3\x86r\xc3\xb8sk\xc3\xb8" "bing \xe2\x80\x94 \xc2\xbd \xe2\x9c\x93 \xce\xbb";
	click_box(run, spell_search_input_box);
	paste(pasted);
	EXPECT_TRUE(wait_until([&] {
		Fl::wait(0.02);
		return read_file(run.stdout_path).find("dASN: " + pasted + "\n") != std::string::npos;
	})) << read_file(run.stdout_path);
}

// A text input of a page, by its tab and its box. The "Actions" page has only
// number inputs, which take digits alone.
struct TextField {
	const char *name;
	Page page;
	const Box *box;
};

void PrintTo(const TextField &field, std::ostream *out)
{
	*out << field.name;
}

class EveryTextInput : public TextInput, public ::testing::WithParamInterface<TextField> {};

TEST_P(EveryTextInput, TakesComposedAndPastedTextAsTheFirstFocus)
{
	const TextField &field = GetParam();
	const std::string pasted = "\xc3\x86r\xc3\xb8 \xe2\x80\x94 \xc2\xbd \xce\xbb";     // Ærø — ½ λ
	click_main_tab(run, field.page);
	click_box(run, *field.box);
	key(run, "ctrl+a");
	key(run, "BackSpace");
	// Pasted into the empty input: a select-all before the text arrives replaces
	// nothing, and an empty input copies nothing, leaving the clipboard the test's.
	paste(pasted);
	EXPECT_TRUE(wait_for_input_text(pasted)) << program_clipboard(run.display);
	key(run, "BackSpace");
	for (const char *name : {"A", "dead_acute", "e", "Multi_key", "o", "slash"})
		key(run, name);
	EXPECT_TRUE(wait_for_input_text("A\xc3\xa9\xc3\xb8")) << program_clipboard(run.display);     // Aéø
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryTextInput, ::testing::Values(
	//        name               page               box
	TextField{"CharacterName",   EDIT_PAGE,         &name_input_box},
	TextField{"PartyFile",       SYSTEM_PAGE,       &party_file_input_box},
	TextField{"SpellName",       SPELLS_PAGE,       &spell_search_input_box},
	TextField{"LogLine",         SESSION_LOGS_PAGE, &log_line_input_box}),
	[](const ::testing::TestParamInfo<TextField> &info) { return std::string(info.param.name); });

}
