// Text input on the built program in a UTF-8 locale, as a person gives it: accents
// composed with dead keys and the compose key, and UTF-8 text pasted from the
// clipboard, each arriving whole in the "Name:" input of the Spells page (whose
// trace line shows the text) after pop-up menus have opened and closed.
#include "support/layout.h"
#include "support/program_test.h"

#include <gtest/gtest.h>
// After the test framework: the toolkit's headers bring in X11's macros.
#include <FL/Fl.H>
#include <X11/Xlib.h>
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
	// The test process owns the clipboard on the program's display and hands it over.
	Fl::display(run.display.c_str());
	Fl::copy(pasted.c_str(), (int)pasted.size(), 1);
	Fl::flush();
	key(run, "ctrl+v");
	EXPECT_TRUE(wait_until([&] {
		Fl::wait(0.02);
		return read_file(run.stdout_path).find("dASN: " + pasted + "\n") != std::string::npos;
	})) << read_file(run.stdout_path);
}

}
