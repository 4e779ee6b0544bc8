// A test of the built program: a virtual X server and a working directory of its
// own, and the program's run in them, all ended and removed after the test.
#pragma once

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
};
