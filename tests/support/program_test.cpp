// The life of one end-to-end test.
#include "support/program_test.h"

// Gives a test its own X server and directory, runs the program there once start is called, then
// ends the program before the server and the directory it uses.
void ProgramTest::SetUp()
{
	display = start_virtual_display();
	ASSERT_FALSE(display.name.empty()) << "no virtual X server";
	directory = make_temp_directory();
	ASSERT_FALSE(directory.empty());
}

void ProgramTest::TearDown()
{
	kill_program(run);
	stop_virtual_display(display);
	remove_directory(directory);
}

void ProgramTest::start(const std::vector<std::string> &arguments, const std::string &binary)
{
	run = start_program(display, directory, arguments, binary);
	// A failed assertion returns from start only, not from the test that called it.
	ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
}

std::string ProgramTest::path(const std::string &name) const
{
	return directory + "/" + name;
}
