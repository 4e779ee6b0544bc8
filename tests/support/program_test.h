// A test of the built program: a virtual X server and a working directory of its
// own, and the program's run in them, all ended and removed after the test.
#pragma once

#include "roster/character_record.h"
#include "support/e2e.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

class ProgramTest : public ::testing::Test {
protected:
	VirtualDisplay display;
	std::string directory;
	ProgramRun run;

	void SetUp() override;
	void TearDown() override;
	// Starts the program in the test's directory and waits for its window.
	void start(const std::vector<std::string> &arguments = {}, const std::string &binary = "");
	// A file of the test's directory.
	std::string path(const std::string &name) const;
	// The trace lines written so far that begin with tag.
	std::vector<std::string> traced(const std::string &tag);
	// Waits until count lines beginning with tag have been written; the last one.
	std::string wait_for_traced(const std::string &tag, size_t count);
	// The numbers of a trace line after its tag, up to the first word that is none.
	static std::vector<int> numbers(const std::string &line);
};

// A test of the Actions page of the built program, its trace on.
class FightProgramTest : public ProgramTest {
protected:
	// What the names of the test's screenshots begin with ("fight-").
	explicit FightProgramTest(const std::string &shots) : shot_prefix(shots)
	{
	}
	const std::string shot_prefix;
	// The round and whose turn it is, as the trace last gave them.
	int round = 0, turn = -1;

	// Writes the party file and the monster file of the roster's records.
	void write_roster_files(const CharacterRecord (&records)[ROSTER_SIZE]);
	// Starts the program, turns the trace on and shows the "Actions" page.
	void start_with_trace();
	// Waits until the window looks the same twice in a row, a moment apart: the
	// program has drawn what the last event changed.
	void wait_until_drawn();
	// Saves a screenshot of the window as drawn now, named shot_prefix + name.
	void shoot(const std::string &name);
	// "Next" by its key; waits for the round and turn it gives.
	void next();
	// "Next" until combatant has the turn.
	void next_until(int combatant);
	// The line of a combatant in the list the page last sorted ("eORD:"), from 1.
	int line_of(int combatant);
	// A click on a combatant's line, with Control to add it to the picks.
	void click_line(int combatant, bool control);
};
