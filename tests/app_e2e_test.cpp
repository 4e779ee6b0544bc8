// The built program in its own window, driven as a person would: first start,
// "Qk Save" and a restart, the debug switch, Escape on every page, closing.
#include "support/layout.h"
#include "support/program_test.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// These tests start the built program as a process of its own and send clicks and keys to its
// window. They judge it only from outside: by its window title, its pixels, the files in its
// directory, its output and its exit code. The program handles events in its own time, so a test
// polls for an expected effect before it checks the result. Where an action should have no visible
// effect, the debug switch serves as a marker that the earlier events have been handled.
class Program : public ProgramTest {
protected:
	// Switches the debug trace on and off and waits for the trace of the second
	// switch: proof that every event sent before it has been handled.
	void round_trip_through_debug_switch()
	{
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, debug_button_box);
		click_box(run, debug_button_box);
		// A failed ASSERT here returns from this helper only, and the calling test goes on to its
		// own checks.
		ASSERT_TRUE(wait_for_output(run, "dASD: 0\n")) << read_file(run.stdout_path);
	}
};

TEST_F(Program, FirstStartCreatesNoFileAndClosingExitsWithZero)
{
	start();
	EXPECT_EQ(window_title(run), "Gorm 3rd Ed System");
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
	// The shell command succeeds only when ls lists nothing; -A makes hidden files count too.
	EXPECT_EQ(0, system(("test -z \"$(ls -A '" + directory + "')\"").c_str())) << "no file written";
	EXPECT_EQ(read_file(run.stdout_path), "");
}

TEST_F(Program, LoadListsTheTenDefaultPlayersInRecordOrder)
{
	start();
	click_main_tab(run, SESSION_LOGS_PAGE);
	for (int k = 0; k < 10; k++) {
		pick_item(run, log_choice_box, k, 10);
		click_box(run, log_save_button_box);
		std::string log = "Player-" + std::to_string(k) + ".log";
		// The name of the log file tells which record the picked entry stands for, so a menu in
		// another order would leave some file missing.
		EXPECT_TRUE(wait_until([&] { return file_exists(path(log)); })) << "entry " << k << " is " << log;
	}
}

TEST_F(Program, QuickSaveWritesTheThreeFilesAndARestartReadsThemBack)
{
	start();
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	// Each roster file holds ten records of 2636 bytes, which makes 26360. Waiting for all three
	// full sizes keeps the checks below from reading a half-written file.
	ASSERT_TRUE(wait_until([&] {
		return read_file(path("test.pty")).size() == 26360 && read_file(path("test.mon")).size() == 26360
			&& read_file(path("test.xta")).size() == 60;
	}));
	for (const char *name : {"test.pty", "test.mon", "test.xta"}) {
		struct stat status;
		ASSERT_EQ(0, stat(path(name).c_str(), &status));
		EXPECT_EQ(status.st_mode & 0600, 0600u) << name << " is readable and writable by its owner";
	}
	std::string party = read_file(path("test.pty"));
	// The name is the first field of a record and the comparison ends at its zero byte, so only
	// names are checked here. Record 3, for example, starts at byte 7908.
	for (int i = 0; i < 10; i++)
		EXPECT_STREQ(party.c_str() + 2636 * i, ("Player-" + std::to_string(i)).c_str());
	std::string monsters = read_file(path("test.mon"));
	// Monsters are numbered on from the players, so the first record of this file is "Monst-10".
	for (int i = 0; i < 10; i++)
		EXPECT_STREQ(monsters.c_str() + 2636 * i, ("Monst-" + std::to_string(10 + i)).c_str());
	close_window(run);
	ASSERT_EQ(wait_for_exit(run), 0);

	// The pattern repeats every 256 bytes, which does not divide the record size: record 0 starts
	// with byte 3 and record 1 with byte 23. Records read back in the wrong order would therefore
	// show.
	for (size_t i = 0; i < party.size(); i++)
		party[i] = (char)(i * 7 + 3);
	// The stream is a temporary, so the file is flushed and closed at the end of this statement,
	// before the program starts.
	std::ofstream(path("test.pty"), std::ios::binary).write(party.data(), (std::streamsize)party.size());
	start();
	// With the file gone, the one that appears after the save can only come from the program's
	// memory. This relies on the program having read it by the time start() returns.
	ASSERT_EQ(0, remove(path("test.pty").c_str()));
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, quick_save_button_box);
	ASSERT_TRUE(wait_until([&] { return read_file(path("test.pty")).size() == 26360; }));
	EXPECT_TRUE(read_file(path("test.pty")) == party) << "the restart read the party file back";
}

TEST_F(Program, DebugSwitchOnPrintsNothingAndOffPrintsTheNewValue)
{
	start();
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, debug_button_box);
	click_box(run, debug_button_box);
	ASSERT_TRUE(wait_for_output(run, "dASD: 0\n"));
	// Comparing the whole output, not just its end, shows that switching on printed nothing.
	EXPECT_EQ(read_file(run.stdout_path), "dASD: 0\n");
}

TEST_F(Program, EscapeOnEveryPageLeavesTheWindowOpen)
{
	start();
	for (int page = 0; page < 5; page++) {
		click_main_tab(run, page);
		key(run, "Escape");
	}
	// Without this wait the program could still have Escape keys queued, and the checks below
	// would pass too early.
	round_trip_through_debug_switch();
	EXPECT_TRUE(is_running(run));
	EXPECT_TRUE(wait_for_window(run));
}

TEST_F(Program, KeysThatStepBackThroughAMenuLeftByThePointerDoNoHarm)
{
	start();
	for (const char *name : {"Up", "BackSpace", "shift+Tab", "ISO_Left_Tab"}) {
		SCOPED_TRACE(name);
		click_box(run, player_choice_box);
		ASSERT_TRUE(wait_for_menu(run, true)) << "the menu of \"Plyr:\" opens";
		// The pointer leaves the open menu before the key is sent, so the key meets a menu that
		// the pointer no longer rests on.
		move_pointer(run, 300, 200);
		key(run, name);
		ASSERT_TRUE(is_running(run)) << read_file(run.stderr_path);
		// The menu must be closed again, or the next round's click would land in the open menu
		// instead of opening it.
		key(run, "Escape");
		ASSERT_TRUE(wait_for_menu(run, false)) << "Escape closes the menu";
	}
	round_trip_through_debug_switch();
	EXPECT_TRUE(is_running(run)) << read_file(run.stderr_path);
}

TEST_F(Program, EachPageShowsItsColourAndASwitchStampsTheTitle)
{
	start();
	struct PageLook {
		int page;
		const char *name;
		int x, y;
		// A negative colour means that the page is only switched to and photographed, with no
		// pixel compared.
		long colour;
	} looks[] = {
		// page  name            x    y    colour
		{1,      "edit",         150, 53,  0x00ff00},
		{2,      "system",       300, 150, 0xffff00},
		{3,      "spells",       220, 52,  0x00ffff},
		{4,      "session-logs", 0,   0,   -1},
		{0,      "actions",      0,   0,   -1},
	};
	for (const PageLook &look : looks) {
		click_main_tab(run, look.page);
		if (look.colour >= 0) {
			// The page is repainted some time after the click, so the pixel is polled until it has
			// the colour.
			EXPECT_TRUE(wait_until([&] { return pixel_color(run, look.x, look.y) == look.colour; }))
				<< look.name << " page shows " << std::hex << pixel_color(run, look.x, look.y);
		}
		std::string shot = std::string(GORM_SCREENSHOT_DIR) + "/page-" + look.name + ".png";
		EXPECT_TRUE(screenshot(run, shot)) << shot;
	}
	// rfind() with position 0 can match only at the start, so this tests a prefix. The title at
	// start-up, "Gorm 3rd Ed System", does not have it.
	EXPECT_TRUE(wait_until([&] { return window_title(run).rfind("Gorm 3rd System (", 0) == 0; })) << window_title(run);
}

}
