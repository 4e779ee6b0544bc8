// The program and its launcher in a terminal: --help and --version answer on
// standard output with status 0, an option they do not know gets the usage on
// standard error with status 2; with no display set, a display that is not
// there, or a real one, and never with a window.
#include "support/e2e.h"
#include "support/files.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
// Last: the X headers define names the test framework uses.
#include <X11/Xlib.h>

namespace {

// What a run in a terminal printed and how it ended.
struct Answer {
	std::string out, err;
	int status = -1;
};

// Runs program with arguments, DISPLAY set to display (unset when null), HOME in directory.
Answer run_in_terminal(const std::string &program, const std::vector<std::string> &arguments, const char *display,
	const std::string &directory)
{
	std::string out_path = directory + "/out", err_path = directory + "/err";
	pid_t pid = fork();
	if (pid == 0) {
		int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		dup2(out, 1);
		dup2(err, 2);
		if (display)
			setenv("DISPLAY", display, 1);
		else
			unsetenv("DISPLAY");
		setenv("HOME", directory.c_str(), 1);
		unsetenv("XDG_DATA_HOME");
		if (chdir(directory.c_str()) != 0)
			_exit(126);
		std::vector<char *> argv{const_cast<char *>(program.c_str())};
		for (const std::string &argument : arguments)
			argv.push_back(const_cast<char *>(argument.c_str()));
		argv.push_back(nullptr);
		execv(program.c_str(), argv.data());
		_exit(127);
	}
	Answer answer;
	int status = 0;
	bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
	if (!ended) {
		kill(pid, SIGKILL);
		waitpid(pid, &status, 0);
		return answer;
	}
	answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	answer.out = read_file(out_path);
	answer.err = read_file(err_path);
	return answer;
}

bool contains(const std::string &text, const std::string &part)
{
	return text.find(part) != std::string::npos;
}

enum Where { NO_DISPLAY, BAD_DISPLAY, GOOD_DISPLAY };
const char *const where_names[] = {"no DISPLAY", "a display that is not there", "a display"};

struct Case {
	std::vector<std::string> arguments;
	const char *out_has;   // in standard output; "" for nothing there
	const char *err_has;   // in standard error; "" for nothing there
	int status;
};

const Case cases[] = {
	// arguments                      standard output       standard error                      status
	{{"--help"},                      "Usage: gorm",         "",                                 0},
	{{"-h"},                          " --scale N",          "",                                 0},
	{{"--version"},                   "gorm " GORM_VERSION, "",                                 0},
	{{"--scale", "2", "--version"},   "gorm " GORM_VERSION, "",                                 0},
	{{"-bogus"},                      "",                    "unknown or incomplete option \"-bogus\"", 2},
	{{"--bogus"},                     "",                    "Usage: gorm",                      2},
	{{"stray"},                       "",                    "unknown or incomplete option \"stray\"", 2},
	{{"--scale", "9"},                "",                    "\"9\" is not a scale factor",      2},
	{{"--scale"},                     "",                    "unknown or incomplete option \"--scale\"", 2},
	{{"-geometry"},                   "",                    "Usage: gorm",                      2},
};

class Terminal : public ::testing::Test {
protected:
	VirtualDisplay display;
	std::string directory;
	Display *watcher = nullptr;

	void SetUp() override
	{
		display = start_virtual_display();
		directory = make_temp_directory();
		watcher = XOpenDisplay(display.name.c_str());
		ASSERT_NE(watcher, nullptr);
		XSelectInput(watcher, DefaultRootWindow(watcher), SubstructureNotifyMask);
		XSync(watcher, False);
	}

	void TearDown() override
	{
		if (watcher)
			XCloseDisplay(watcher);
		stop_virtual_display(display);
		remove_directory(directory);
	}

	// How many windows were created on the good display since the last look.
	int windows_created()
	{
		XSync(watcher, False);
		int created = 0;
		while (XPending(watcher)) {
			XEvent event;
			XNextEvent(watcher, &event);
			created += event.type == CreateNotify;
		}
		return created;
	}

	void expect_answers(const std::string &program)
	{
		for (const Case &c : cases) {
			for (Where where : {NO_DISPLAY, BAD_DISPLAY, GOOD_DISPLAY}) {
				std::string line;
				for (const std::string &argument : c.arguments)
					line += " " + argument;
				SCOPED_TRACE(program + line + " with " + where_names[where]);
				const char *name = where == NO_DISPLAY ? nullptr : where == BAD_DISPLAY ? ":4097" :
					display.name.c_str();
				Answer answer = run_in_terminal(program, c.arguments, name, directory);
				EXPECT_EQ(answer.status, c.status);
				EXPECT_TRUE(*c.out_has ? contains(answer.out, c.out_has) : answer.out.empty()) << answer.out;
				EXPECT_TRUE(*c.err_has ? contains(answer.err, c.err_has) : answer.err.empty()) << answer.err;
				if (c.status == 2) {
					EXPECT_TRUE(contains(answer.err, "Toolkit options")) << "the whole usage";
				}
				EXPECT_EQ(windows_created(), 0) << "no window opened";
			}
		}
	}
};

TEST_F(Terminal, TheProgramAnswersWithoutAWindowWithOrWithoutADisplay)
{
	expect_answers(GORM_BINARY);
	Answer help = run_in_terminal(GORM_BINARY, {"--help"}, nullptr, directory);
	EXPECT_TRUE(contains(help.out, " -g[eometry] WxH+X+Y")) << "the toolkit's options follow\n" << help.out;
	EXPECT_EQ(run_in_terminal(GORM_BINARY, {"--version"}, nullptr, directory).out, "gorm " GORM_VERSION "\n");
	Answer no_display = run_in_terminal(GORM_BINARY, {"--scale", "2"}, ":4097", directory);
	EXPECT_EQ(no_display.status, 1) << "without options it needs the display";
	EXPECT_TRUE(contains(no_display.err, "Can't open display")) << no_display.err;
	ProgramRun run = start_program(display, directory);
	ASSERT_TRUE(wait_for_window(run));
	kill_program(run);
	EXPECT_GT(windows_created(), 0) << "the look for windows sees the one the program opens";
}

// The launcher as installed: beside the program, which it starts by its own folder.
TEST_F(Terminal, TheLauncherPassesTheOptionsThrough)
{
	std::string bin = directory + "/bin";
	ASSERT_EQ(mkdir(bin.c_str(), 0755), 0);
	ASSERT_TRUE(write_file(bin + "/gorm-launch", read_file(std::string(GORM_SOURCE_DIR) + "/data/gorm-launch")));
	ASSERT_EQ(chmod((bin + "/gorm-launch").c_str(), 0755), 0);
	ASSERT_EQ(symlink(GORM_BINARY, (bin + "/gorm").c_str()), 0);
	expect_answers(bin + "/gorm-launch");
}

} // namespace
