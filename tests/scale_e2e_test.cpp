// The built program drawn at a scale factor, driven as a person would: clicks at
// the layout's places times the factor, the factor's keys, and the ways it is
// chosen at start-up (--scale, GORM_SCALE, the X server's Xft.dpi).
#include "support/layout.h"
#include "support/program_test.h"

#include "roster/character_record.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The program window's place on the screen and its size.
struct Placement {
	int x = -1, y = -1, w = -1, h = -1;
	bool operator==(const Placement &other) const
	{
		return x == other.x && y == other.y && w == other.w && h == other.h;
	}
};

std::ostream &operator<<(std::ostream &out, const Placement &p)
{
	return out << p.w << "x" << p.h << "+" << p.x << "+" << p.y;
}

Placement placement(const ProgramRun &run)
{
	Placement p;
	Display *display = XOpenDisplay(run.display.c_str());
	if (!display)
		return p;
	XWindowAttributes attributes;
	Window child;
	if (XGetWindowAttributes(display, run.window, &attributes) &&
		XTranslateCoordinates(display, run.window, DefaultRootWindow(display), 0, 0, &p.x, &p.y, &child)) {
		p.w = attributes.width;
		p.h = attributes.height;
	}
	XCloseDisplay(display);
	return p;
}

// Gives the X server of display its resources, as xrdb does for a desktop: the
// root window's RESOURCE_MANAGER property.
void set_resources(const VirtualDisplay &display, const std::string &resources)
{
	Display *x = XOpenDisplay(display.name.c_str());
	ASSERT_NE(x, nullptr) << display.name;
	XChangeProperty(x, DefaultRootWindow(x), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
		reinterpret_cast<const unsigned char *>(resources.c_str()), (int)resources.size());
	XCloseDisplay(x);
}

class ScaledProgram : public ProgramTest {
protected:
	CharacterRecord party[PLAYER_COUNT];

	void SetUp() override
	{
		ProgramTest::SetUp();
		unsetenv("GORM_SCALE");
		memset(party, 0, sizeof party);
		for (int k = 0; k < PLAYER_COUNT; k++) {
			snprintf(party[k].name, sizeof party[k].name, "Hero-%d", k);
			party[k].hits_max = 30 + k;
			party[k].hits_cur = 20 + k;
		}
		std::ofstream(path("test.pty"), std::ios::binary).write(reinterpret_cast<const char *>(party), sizeof party);
	}

	void TearDown() override
	{
		unsetenv("GORM_SCALE");
		ProgramTest::TearDown();
	}

	void expect_trace(const std::string &line)
	{
		EXPECT_TRUE(wait_for_output(run, line + "\n")) << "waiting for \"" << line << "\" in:\n"
			<< read_file(run.stdout_path);
	}

	bool wait_for_size(int w, int h)
	{
		return wait_until([&] {
			Placement p = placement(run);
			return p.w == w && p.h == h;
		});
	}
};

TEST_F(ScaledProgram, AtFactorTwoALogEntryASheetEditAndASpellLookUpByClicksAtTheDoubledPlaces)
{
	const double f = 2;
	start({"--scale", "2"});
	ASSERT_TRUE(wait_for_size(640, 438)) << placement(run);
	click_main_tab(run, SYSTEM_PAGE, f);
	click_box(run, scaled_box(debug_button_box, f));

	// A sheet edit: a new name for the third player, accepted and saved by "Qk Save".
	click_main_tab(run, EDIT_PAGE, f);
	pick_item(run, scaled_box(player_choice_box, f), 2, PLAYER_COUNT);
	expect_trace("dAE: 2");
	click_box(run, scaled_box(name_input_box, f));
	key(run, "ctrl+a");
	type_text(run, "Gimli");
	click_box(run, scaled_box(accept_button_box, f));
	click_main_tab(run, SYSTEM_PAGE, f);
	click_box(run, scaled_box(quick_save_button_box, f));
	EXPECT_TRUE(wait_until([&] {
		std::string file = read_file(path("test.pty"));
		return file.size() == sizeof party &&
			strcmp(reinterpret_cast<const CharacterRecord *>(file.data())[2].name, "Gimli") == 0;
	})) << "the party file holds the new name";

	// A session log entry for the fourth player, saved by the log's "Save".
	click_main_tab(run, SESSION_LOGS_PAGE, f);
	pick_item(run, scaled_box(log_choice_box, f), 3, PLAYER_COUNT);
	Box line = scaled_box(log_line_input_box, f);
	click(run, line.x + line.w / 4, line.y + line.h / 2);
	type_text(run, "Goblin ambush at the ford");
	pick_item(run, scaled_box(action_choice_box, f), 0, 4);
	click_box(run, scaled_box(log_save_button_box, f));
	EXPECT_TRUE(wait_until([&] { return read_file(path("Hero-3.log")) == "Goblin ambush at the ford\n"; }))
		<< "Hero-3.log holds:\n" << read_file(path("Hero-3.log"));

	// A spell looked up by name and its details picked from the list.
	click_main_tab(run, SPELLS_PAGE, f);
	click_box(run, scaled_box(spell_search_input_box, f));
	type_text(run, "cure");
	expect_trace("dASN: cure");
	tab_center_x(run, main_tab_labels, 0);
	fl_font(FL_HELVETICA, 18);
	const int line_height = fl_height(), frame = 2;
	Box list = scaled_box(spell_list_box, f);
	click(run, list.x + list.w / 2, list.y + frame + 2 * line_height + line_height / 2);
	expect_trace("dASS: Cure Minor Wounds (3)");

	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
	EXPECT_EQ(read_file(run.stderr_path), "");
}

// A spell name's tooltip over its line of the list: one line of text at the
// tooltips' size times the factor, inside the toolkit's 3-pixel margins.
TEST_F(ScaledProgram, AToolTipIsDrawnAtTheFactorsTextSize)
{
	for (double f : {1.0, 2.0}) {
		SCOPED_TRACE(f);
		start({"--scale", f == 1 ? "1" : "2"});
		click_main_tab(run, SPELLS_PAGE, f);
		click_box(run, scaled_box(spell_search_input_box, f));
		type_text(run, "cure");
		tab_center_x(run, main_tab_labels, 0);
		fl_font(FL_HELVETICA, (int)std::lround(9 * f));
		const int line_height = fl_height(), frame = 2;
		Box list = scaled_box(spell_list_box, f);
		move_pointer(run, list.x + list.w / 4, list.y + frame + line_height / 2);
		int x, y, w, h;
		ASSERT_TRUE(wait_until([&] { return find_popup(run, x, y, w, h); })) << "a tooltip over the first name";
		fl_font(FL_HELVETICA, (int)std::lround(10 * f));
		EXPECT_NEAR(w, fl_width("Cure Critical Wounds") + 2 * 3, 2);
		EXPECT_EQ(h, fl_height() + 2 * 3);
		close_window(run);
		EXPECT_EQ(wait_for_exit(run), 0);
	}
}

// Ctrl and + / - step through the factors about the window's top-left corner,
// keeping the window on the 640 by 480 screen; a step it cannot hold is not taken.
TEST_F(ScaledProgram, CtrlPlusAndMinusStepTheFactorAndKeepTheWindowOnTheScreen)
{
	struct Step {
		const char *key;
		Placement after;
	};
	const Step steps[] = {
		// key          x    y    w    h
		{"ctrl+plus",  {200, 100, 400, 274}},
		{"ctrl+equal", {160, 100, 480, 329}},
		{"ctrl+plus",  {0,   42,  640, 438}},
		{"ctrl+plus",  {0,   42,  640, 438}},
		{"ctrl+minus", {0,   42,  480, 329}},
		{"ctrl+minus", {0,   42,  400, 274}},
		{"ctrl+minus", {0,   42,  320, 219}},
		{"ctrl+minus", {0,   42,  320, 219}},
		{"ctrl+plus",  {0,   42,  400, 274}},
		{"ctrl+0",     {0,   42,  320, 219}},
	};
	start({"--scale", "1", "-geometry", "+200+100"});
	ASSERT_TRUE(wait_until([&] { return placement(run) == Placement{200, 100, 320, 219}; })) << placement(run);
	for (const Step &step : steps) {
		SCOPED_TRACE(step.key);
		click(run, 300, 10);
		key(run, step.key);
		EXPECT_TRUE(wait_until([&] { return placement(run) == step.after; })) << placement(run);
	}
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
}

// Which factor the window starts at, in the order the manual page gives.
TEST_F(ScaledProgram, TheStartFactorComesFromTheCommandLineTheEnvironmentXftDpiOrTheScreen)
{
	struct Case {
		std::vector<std::string> arguments;
		const char *gorm_scale;
		const char *xft_dpi;
		int w, h;
	};
	const Case cases[] = {
		// arguments          GORM_SCALE  Xft.dpi  w    h
		{{},                  nullptr,    nullptr, 320, 219},
		{{},                  nullptr,    "192",   640, 438},
		{{},                  nullptr,    "144",   480, 329},
		{{},                  "1.25",     "192",   400, 274},
		{{"--scale", "1.5"},  "1.25",     "192",   480, 329},
		{{"--scale=2"},       nullptr,    nullptr, 640, 438},
		{{},                  "junk",     nullptr, 320, 219},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
		stop_virtual_display(display);
		display = start_virtual_display();
		if (c.xft_dpi)
			set_resources(display, std::string("Xft.dpi:\t") + c.xft_dpi + "\n");
		if (c.gorm_scale)
			setenv("GORM_SCALE", c.gorm_scale, 1);
		else
			unsetenv("GORM_SCALE");
		start(c.arguments);
		EXPECT_TRUE(wait_for_size(c.w, c.h)) << placement(run);
		close_window(run);
		EXPECT_EQ(wait_for_exit(run), 0);
	}
}

} // namespace
