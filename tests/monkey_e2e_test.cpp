// A long monkey run on the built program: thousands of random clicks anywhere
// in its window, keys and typed texts, drawn from a seeded generator so that a
// failure can be replayed (GORM_MONKEY_SEED). The program never dies and its
// standard error carries no sanitizer report; afterwards "Qk Save" writes
// roster files that a restart reads back whole.
#include "support/layout.h"
#include "support/program_test.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

const unsigned DEFAULT_SEED = 20020301;
const int EVENTS = 2000;
const int CHECK_EVERY = 100;
const int WINDOW_W = 320, WINDOW_H = 219;

const char *const keys[] = {
	"Escape", "Tab", "shift+Tab", "Return", "KP_Enter", "Up", "Down", "Left", "Right", "Home", "End",
	"Page_Up", "Page_Down", "BackSpace", "Delete", "space", "ctrl+a", "ctrl+c", "ctrl+x", "ctrl+v", "ctrl+z",
	"shift+Home", "shift+End", "F1", "alt+a",
};

const char *const texts[] = {
	"@", "/", "&", "@C1red", "@@", "a/b", "&Fire", "_under", "x/", "..", ".hidden", "Goblin ambush",
	"-12", "0", "300", "2147483648", "-2147483649", "99999999999", "%s%n%d", "Player-3", "Monst-12", "1d8+2",
	"\\", "\t", "'\"", "  ",
};

// Where sanitizer reports and toolkit aborts show in standard error.
const char *const report_marks[] = {"AddressSanitizer", "LeakSanitizer", "runtime error:", "SUMMARY:"};

unsigned monkey_seed()
{
	const char *text = getenv("GORM_MONKEY_SEED");
	return text && *text ? (unsigned)strtoul(text, nullptr, 10) : DEFAULT_SEED;
}

// A text of printable characters, long enough to overflow every field.
std::string long_text(std::mt19937 &random)
{
	std::string text(std::uniform_int_distribution<int>(40, 160)(random), ' ');
	for (char &c : text)
		c = (char)std::uniform_int_distribution<int>(32, 126)(random);
	return text;
}

// The first sanitizer report mark found in text; empty when there is none.
std::string report_in(const std::string &text)
{
	for (const char *mark : report_marks)
		if (text.find(mark) != std::string::npos)
			return mark;
	return "";
}

class Monkey : public ProgramTest {
protected:
	std::mt19937 random;
	// The last events sent, for the report of a failure.
	std::deque<std::string> recent;

	int pick(int count)
	{
		return std::uniform_int_distribution<int>(0, count - 1)(random);
	}

	void note(const std::string &event)
	{
		recent.push_back(event);
		if (recent.size() > 30)
			recent.pop_front();
	}

	// One random event: mostly clicks, then keys and typed texts.
	void send_random_event()
	{
		int kind = pick(100);
		if (kind < 60) {
			static const int buttons[] = {1, 1, 1, 1, 1, 1, 1, 3, 4, 5};
			int x = pick(WINDOW_W), y = pick(WINDOW_H), button = buttons[pick(10)];
			note("click " + std::to_string(x) + "," + std::to_string(y) + " button " + std::to_string(button));
			click(run, x, y, button);
		} else if (kind < 80) {
			const char *name = keys[pick(sizeof keys / sizeof keys[0])];
			note(std::string("key ") + name);
			key(run, name);
		} else {
			std::string text = pick(10) == 0 ? long_text(random) : texts[pick(sizeof texts / sizeof texts[0])];
			note("type \"" + text + "\"");
			type_text(run, text);
		}
	}

	std::string replay_note() const
	{
		std::string events;
		for (const std::string &event : recent)
			events += "\n  " + event;
		return "replay with GORM_MONKEY_SEED=" + std::to_string(monkey_seed()) + "; the last events:" + events;
	}

	// Presses "Qk Save" until the three roster files are there, closing whatever
	// menu the monkey left open first.
	bool quick_save()
	{
		for (const char *name : {"test.pty", "test.mon", "test.xta"})
			remove(path(name).c_str());
		for (int attempt = 0; attempt < 5; attempt++) {
			key(run, "Escape");
			click_main_tab(run, SYSTEM_PAGE);
			click_box(run, quick_save_button_box);
			bool saved = wait_until([&] {
				return read_file(path("test.pty")).size() == 26360 && read_file(path("test.mon")).size() == 26360
					&& read_file(path("test.xta")).size() == 60;
			}, hang_guard(std::chrono::seconds(10)));
			if (saved)
				return true;
		}
		return false;
	}

	std::string roster_files() const
	{
		return read_file(path("test.pty")) + read_file(path("test.mon")) + read_file(path("test.xta"));
	}
};

TEST_F(Monkey, ThousandsOfRandomEventsNeitherKillTheProgramNorSpoilItsFiles)
{
	random.seed(monkey_seed());
	SCOPED_TRACE("replay with GORM_MONKEY_SEED=" + std::to_string(monkey_seed()));
	start();
	for (int event = 1; event <= EVENTS; event++) {
		send_random_event();
		if (event % CHECK_EVERY != 0)
			continue;
		ASSERT_TRUE(is_running(run)) << "the program died by event " << event << "; " << replay_note()
			<< "\nstandard error:\n" << read_file(run.stderr_path);
		std::string report = report_in(read_file(run.stderr_path));
		ASSERT_EQ(report, "") << "by event " << event << "; " << replay_note() << "\n" << read_file(run.stderr_path);
	}

	ASSERT_TRUE(quick_save()) << "\"Qk Save\" wrote the three files; " << replay_note();
	std::string saved = roster_files();
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0) << "closing the window ends the program";
	EXPECT_EQ(report_in(read_file(run.stderr_path)), "") << read_file(run.stderr_path);

	start();
	ASSERT_TRUE(quick_save()) << "after a restart";
	EXPECT_TRUE(roster_files() == saved) << "the restart read back every byte the monkey's program saved";
	close_window(run);
	EXPECT_EQ(wait_for_exit(run), 0);
	EXPECT_EQ(report_in(read_file(run.stderr_path)), "") << read_file(run.stderr_path);
}

}
