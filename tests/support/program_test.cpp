// The life of one end-to-end test, and what its tests read of the trace.
#include "support/program_test.h"
#include "support/files.h"
#include "support/layout.h"
#include "support/window_area.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

// Takes the display first, then the directory, and leaves starting the program to the test, which
// may want to put files in the directory before calling start. A failed ASSERT here makes the
// framework skip the test body but still run TearDown, so TearDown can meet a run that was never
// started.
void ProgramTest::SetUp()
{
	display = start_virtual_display();
	ASSERT_FALSE(display.name.empty()) << "no virtual X server";
	directory = make_temp_directory();
	ASSERT_FALSE(directory.empty());
}

// Undoes the set-up backwards: the program ends before the display it draws on and the directory
// it works in are taken away.
void ProgramTest::TearDown()
{
	kill_program(run);
	stop_virtual_display(display);
	remove_directory(directory);
}

void ProgramTest::start(const std::vector<std::string> &arguments, const std::string &binary)
{
	// The ASSERT below returns from this helper alone; the calling test goes on unless it checks
	// for a fatal failure itself.
	run = start_program(display, directory, arguments, binary);
	ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
}

std::string ProgramTest::path(const std::string &name) const
{
	return directory + "/" + name;
}

std::vector<std::string> ProgramTest::traced(const std::string &tag)
{
	std::istringstream lines(read_file(run.stdout_path));
	std::vector<std::string> found;
	// Searching backwards from position 0 can match only there, so a tag further along a line does
	// not count.
	for (std::string line; std::getline(lines, line);)
		if (line.rfind(tag, 0) == 0)
			found.push_back(line);
	return found;
}

std::string ProgramTest::wait_for_traced(const std::string &tag, size_t count)
{
	bool written = wait_until([&] { return traced(tag).size() >= count; });
	EXPECT_TRUE(written) << "no " << count << " lines " << tag << " in:\n" << read_file(run.stdout_path);
	// Takes the line at count - 1 rather than the newest, so lines arriving meanwhile do not
	// change the answer; count must be at least 1.
	return written ? traced(tag)[count - 1] : "";
}

std::vector<int> ProgramTest::numbers(const std::string &line)
{
	// "eTRN: 3 5" gives {3, 5}. Without a colon, npos + 1 is 0 and the whole line is read.
	std::istringstream words(line.substr(line.find(':') + 1));
	std::vector<int> values;
	for (int value; words >> value;)
		values.push_back(value);
	return values;
}

void FightProgramTest::write_roster_files(const CharacterRecord (&records)[ROSTER_SIZE])
{
	ASSERT_TRUE(write_file(path("test.pty"), &records[0], sizeof(CharacterRecord) * PLAYER_COUNT));
	ASSERT_TRUE(write_file(path("test.mon"), &records[FIRST_MONSTER], sizeof(CharacterRecord) * PLAYER_COUNT));
}

void FightProgramTest::start_with_trace()
{
	start();
	click_main_tab(run, SYSTEM_PAGE);
	click_box(run, debug_button_box);
	click_main_tab(run, ACTIONS_PAGE);
}

void FightProgramTest::wait_until_drawn()
{
	std::vector<long> before = window_area(run, 0, 0, 320, 219);
	EXPECT_TRUE(wait_until([&] {
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
		std::vector<long> now = window_area(run, 0, 0, 320, 219);
		// An unreadable window gives an empty area, which must not pass for two equal pictures.
		bool same = !now.empty() && now == before;
		before = now;
		return same;
	})) << "the window keeps changing";
}

void FightProgramTest::shoot(const std::string &name)
{
	wait_until_drawn();
	std::string path = std::string(GORM_SCREENSHOT_DIR) + "/" + shot_prefix + name + ".png";
	EXPECT_TRUE(screenshot(run, path)) << path;
}

void FightProgramTest::next()
{
	// Counted before the key press: with 3 lines already there, only a fourth can answer this
	// press, never a stale one.
	size_t before = traced("eTRN:").size();
	key(run, "alt+n");
	std::vector<int> values = numbers(wait_for_traced("eTRN:", before + 1));
	ASSERT_EQ(values.size(), 2u);
	round = values[0];
	turn = values[1];
}

void FightProgramTest::next_until(int combatant)
{
	// No press is made when combatant already has the turn; the limit ends the loop if that turn
	// never comes.
	for (int presses = 0; turn != combatant && presses < 20; presses++)
		next();
	ASSERT_EQ(turn, combatant);
}

int FightProgramTest::line_of(int combatant)
{
	std::vector<int> order = numbers(traced("eORD:").back());
	auto at = std::find(order.begin(), order.end(), combatant);
	EXPECT_NE(at, order.end()) << combatant << " is not in the list";
	return (int)(at - order.begin()) + 1;
}

void FightProgramTest::click_line(int combatant, bool control)
{
	const int line_height = 12;
	int y = combatant_browser_box.y + 7 + (line_of(combatant) - 1) * line_height;
	std::string command = "DISPLAY=" + run.display + " xdotool " + (control ? "keydown ctrl " : "") +
		"mousemove --window " + std::to_string(run.window) + " " + std::to_string(combatant_browser_box.x + 150) +
		" " + std::to_string(y) + " click 1" + (control ? " keyup ctrl" : "");
	ASSERT_EQ(std::system(command.c_str()), 0);
}
