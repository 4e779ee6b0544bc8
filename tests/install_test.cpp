// Installing the program: a staged install (DESTDIR) of this build, where each
// file lands, the desktop entry, the manual page, the software centres' listing,
// the licence and the changelog, the launcher started as the desktop starts it,
// and the Debian package built from the same rules, checked by lintian.
#include "support/e2e.h"
#include "support/layout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int SYSTEM_PAGE = 2;
// The click point works out to (281, 52). LaunchedProgramSavesTheRosterIntoTheDataFolder uses it
// after switching to SYSTEM_PAGE; the layout test checks quick_save_button_box and not these sums,
// so a moved button has to be followed here by hand.
const int QUICK_SAVE_X = 256 + 25, QUICK_SAVE_Y = 42 + 10;

// What a shell command printed (standard output and error) and its exit status.
struct CommandResult {
	// Stays -1 when the shell could not be started, a value no exit status has, so a test for 0
	// fails then too.
	int status = -1;
	std::string output;
};

// Runs a command through the shell and collects what it prints.
CommandResult run_command(const std::string &command)
{
	CommandResult result;
	// The redirection is added at the end of the text, so in a pipeline it covers the last command
	// alone: for "gzip ... | groff ..." the errors of groff are collected and those of gzip are
	// not. The status is likewise that of the last command.
	FILE *pipe = popen((command + " 2>&1").c_str(), "r");
	if (!pipe)
		return result;
	char chunk[4096];
	size_t n;
	// Reads until the command closes its output. Calling pclose sooner would close the reading end
	// and cut off a command that is still writing.
	while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0)
		result.output.append(chunk, n);
	int status = pclose(pipe);
	// pclose returns a wait status, not an exit code: a shell that exits with 3 gives 3 here, and
	// one ended by a signal gives -1.
	result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return result;
}

// Puts text in single quotes for the shell.
std::string shell_quoted(const std::string &text)
{
	// A quote cannot be escaped inside single quotes, so each one closes the string, adds an
	// escaped quote and opens the string again: it's becomes 'it'\''s'. Other characters need no
	// change, as the shell takes them literally there.
	std::string out = "'";
	for (char c : text)
		out += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return out + "'";
}

// The build directory of the program under test, where its install rules are.
std::string build_directory()
{
	std::string binary = GORM_BINARY;
	// Cuts at the last slash, so "/build/gorm" gives "/build". GORM_BINARY has to contain a slash;
	// a bare name would come back whole.
	return binary.substr(0, binary.rfind('/'));
}

// Asks the shell's own "command -v", which exits with 0 when it finds the name. The name goes in
// unquoted, so it must be a plain word.
bool have_program(const char *name)
{
	return run_command(std::string("command -v ") + name).status == 0;
}

// Every file the install puts down, below the prefix /usr, and whether it runs.
struct InstalledFile {
	// Has no leading slash, because Installed::path() puts the stage directory in front of it and
	// the package test puts "./" there.
	const char *path;
	bool executable;
};

// Shared by the staged install test and the Debian package test, so a newly installed file needs
// one row here to be checked in both. The tests look for these files and do not notice extra ones.
const InstalledFile installed_files[] = {
	// path                                               executable
	{"usr/bin/gorm",                                      true},
	{"usr/bin/gorm-launch",                               true},
	{"usr/share/applications/gorm.desktop",               false},
	{"usr/share/icons/hicolor/scalable/apps/gorm.svg",    false},
	{"usr/share/icons/hicolor/32x32/apps/gorm.png",       false},
	{"usr/share/icons/hicolor/48x48/apps/gorm.png",       false},
	{"usr/share/icons/hicolor/128x128/apps/gorm.png",     false},
	{"usr/share/man/man1/gorm.1.gz",                      false},
	{"usr/share/man/man1/gorm-launch.1.gz",               false},
	{"usr/share/doc/gorm/README.md",                      false},
	{"usr/share/doc/gorm/copyright",                      false},
	{"usr/share/doc/gorm/changelog.gz",                   false},
	{"usr/share/metainfo/invalid.gorm.Gorm.metainfo.xml", false},
};
const char METAINFO[] = "usr/share/metainfo/invalid.gorm.Gorm.metainfo.xml";

// The keys of the [Desktop Entry] group of a desktop file.
std::map<std::string, std::string> desktop_entry_keys(const std::string &text)
{
	std::map<std::string, std::string> keys;
	std::istringstream lines(text);
	std::string line, group;
	while (std::getline(lines, line)) {
		// The current group has to be remembered because other groups, such as desktop actions,
		// may have their own Name and Exec, which would otherwise overwrite those of the main
		// entry.
		if (!line.empty() && line[0] == '[') {
			group = line;
			continue;
		}
		// Splits at the first equals sign, so a value may contain more of them. Nothing is
		// trimmed, and a repeated key keeps its last value.
		size_t equals = line.find('=');
		if (group == "[Desktop Entry]" && equals != std::string::npos)
			keys[line.substr(0, equals)] = line.substr(equals + 1);
	}
	return keys;
}

// A staged install of this build below a fresh directory, prefix /usr.
class Installed : public ::testing::Test {
protected:
	std::string stage;
	std::string home;
	// Started by start_launcher when first needed, so tests that just read installed files need no
	// X server. TearDown still passes display and run to the stop functions in those tests, so
	// these must accept objects that were never started.
	VirtualDisplay display;
	ProgramRun run;

	void SetUp() override
	{
		stage = make_temp_directory();
		home = make_temp_directory();
		// DESTDIR goes in front of the prefix: the program lands in the stage directory under
		// usr/bin/gorm, while the install rules still work with /usr as the prefix. The build has
		// to be finished beforehand, since this step copies files and compiles nothing.
		CommandResult install = run_command("DESTDIR=" + shell_quoted(stage) + " cmake --install "
			+ shell_quoted(build_directory()) + " --prefix /usr");
		// A fatal failure in SetUp makes GoogleTest leave out the test body but still call
		// TearDown, so the two directories are removed even then.
		ASSERT_EQ(install.status, 0) << install.output;
	}

	void TearDown() override
	{
		// The program ends before the display it draws on, and both before the directories go,
		// because the launched program works in a folder below home.
		kill_program(run);
		stop_virtual_display(display);
		remove_directory(stage);
		remove_directory(home);
	}

	std::string path(const std::string &relative) const
	{
		return stage + "/" + relative;
	}

	// Starts the installed launcher as a desktop does: by name, from the root
	// directory, with HOME pointing at the test's own home.
	void start_launcher(const char *xdg_data_home)
	{
		// One display serves all launches of a test; the tests that loop over cases call this
		// function several times.
		if (display.pid <= 0)
			display = start_virtual_display();
		// An ASSERT leaves this function and not the test that called it, so callers go on to
		// check for a window or an exit status themselves.
		ASSERT_FALSE(display.name.empty()) << "no virtual X server";
		// Changes the environment of the test process itself, and the values outlast the test.
		// That is why both variables are set or cleared at every start: an XDG_DATA_HOME from an
		// earlier case or from the user's session would otherwise still be in force.
		setenv("HOME", home.c_str(), 1);
		if (xdg_data_home)
			setenv("XDG_DATA_HOME", xdg_data_home, 1);
		else
			unsetenv("XDG_DATA_HOME");
		run = start_program(display, "/", {}, path("usr/bin/gorm-launch"));
	}

	// The working directory of the running program.
	std::string program_directory_of_run() const
	{
		char target[4096];
		std::string link = "/proc/" + std::to_string(run.pid) + "/cwd";
		// readlink adds no terminating zero, so the string is built from the returned length. A
		// failed call gives an empty string, which matches no expected folder. The link belongs to
		// run.pid itself, not to a child of it.
		ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
		return n < 0 ? std::string() : std::string(target, (size_t)n);
	}
};

TEST_F(Installed, PutsEveryFileInItsUsualPlace)
{
	for (const InstalledFile &file : installed_files) {
		SCOPED_TRACE(file.path);
		struct stat status;
		// Fatal, because the checks below read the status structure, which a failed stat leaves
		// unfilled.
		ASSERT_EQ(0, stat(path(file.path).c_str(), &status)) << "missing";
		EXPECT_TRUE(S_ISREG(status.st_mode));
		// Any of the three execute bits counts: mode 0755 gives true, 0644 gives false.
		EXPECT_EQ((status.st_mode & 0111) != 0, file.executable) << std::oct << status.st_mode;
	}
	CommandResult page = run_command("gzip -dc " + shell_quoted(path("usr/share/man/man1/gorm.1.gz")));
	// rfind with position 0 can match at the start of the text and nowhere else, which makes it a
	// test for a prefix.
	EXPECT_EQ(page.output.rfind(".TH GORM 1", 0), 0u) << page.output.substr(0, 80);
	CommandResult link = run_command("gzip -dc " + shell_quoted(path("usr/share/man/man1/gorm-launch.1.gz")));
	// The launcher's page is a single .so request, which makes man show gorm.1 in its place.
	EXPECT_EQ(link.output, ".so man1/gorm.1\n");
}

TEST_F(Installed, DesktopEntryStartsTheInstalledLauncherAndNamesTheIcon)
{
	std::map<std::string, std::string> keys = desktop_entry_keys(read_file(path("usr/share/applications/gorm.desktop")));
	const std::pair<const char *, const char *> expected[] = {
		// key             value
		{"Type",           "Application"},
		{"Name",           "Gorm"},
		{"Exec",           "gorm-launch"},
		{"TryExec",        "gorm-launch"},
		{"Icon",           "gorm"},
		{"Terminal",       "false"},
		{"Categories",     "Game;RolePlaying;"},
		{"StartupWMClass", "Gorm"},
	};
	// Looking up a missing key with [] yields an empty string, so an absent key shows up as a
	// mismatch under its own name.
	for (const auto &[key, value] : expected)
		EXPECT_EQ(keys[key], value) << key;
	// Works because Exec is a bare program name; arguments after it would become part of the path
	// being checked.
	EXPECT_EQ(0, access(path("usr/bin/" + keys["Exec"]).c_str(), X_OK)) << "Exec names an installed program";
	for (const char *theme_dir : {"scalable/apps/gorm.svg", "48x48/apps/gorm.png"})
		EXPECT_TRUE(file_exists(path(std::string("usr/share/icons/hicolor/") + theme_dir))) << theme_dir;
}

TEST_F(Installed, DesktopEntryPassesTheFreedesktopValidator)
{
	if (!have_program("desktop-file-validate"))
		GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
	CommandResult check = run_command("desktop-file-validate " + shell_quoted(path("usr/share/applications/gorm.desktop")));
	EXPECT_EQ(check.status, 0) << check.output;
	// Empty output is required besides status 0, so a remark from the validator fails the test
	// even if it exits with 0.
	EXPECT_EQ(check.output, "");
}

TEST_F(Installed, SoftwareCentreListingPassesTheAppStreamValidatorAndNamesTheEntryAndIcon)
{
	std::string listing = read_file(path(METAINFO));
	// GORM_VERSION has to be a string literal, as the compiler joins it to its neighbours: version
	// 1.0 gives version="1.0". These text checks come before the skip below, so they also run
	// where appstreamcli is absent.
	for (const char *part : {"<component type=\"desktop-application\">", "<id>invalid.gorm.Gorm</id>",
		     "<project_license>MIT</project_license>", "<launchable type=\"desktop-id\">gorm.desktop</launchable>",
		     "<icon type=\"stock\">gorm</icon>", "<release version=\"" GORM_VERSION "\""})
		EXPECT_NE(listing.find(part), std::string::npos) << part;
	if (!have_program("appstreamcli"))
		GTEST_SKIP() << "appstreamcli (appstream) is not installed";
	CommandResult check = run_command("appstreamcli validate --no-net " + shell_quoted(path(METAINFO)));
	EXPECT_EQ(check.status, 0) << check.output;
	EXPECT_EQ(check.output.find("\nW: "), std::string::npos) << check.output;
}

// The terms of LICENSE: the lines after its copyright line, without the empty
// lines around them.
std::vector<std::string> licence_terms(const std::string &licence)
{
	std::istringstream lines(licence.substr(licence.find("\nCopyright (c) ") + 1));
	std::vector<std::string> terms;
	std::string line;
	std::getline(lines, line);
	while (std::getline(lines, line))
		if (!terms.empty() || !line.empty())
			terms.push_back(line);
	while (!terms.empty() && terms.back().empty())
		terms.pop_back();
	return terms;
}

// The terms of the copyright file's "License: Expat" field: its indented lines,
// " ." standing for an empty one.
std::vector<std::string> copyright_terms(const std::string &copyright)
{
	std::istringstream lines(copyright.substr(copyright.find("\nLicense: Expat\n") + 1));
	std::vector<std::string> terms;
	std::string line;
	std::getline(lines, line);
	// Ends at the first line without a leading space, be it an empty line or the next field. The
	// lines " A", " ." and " B" become "A", "" and "B", the same form that licence_terms returns.
	while (std::getline(lines, line) && line.rfind(" ", 0) == 0)
		terms.push_back(line == " ." ? "" : line.substr(1));
	return terms;
}

TEST_F(Installed, CopyrightIsTheLicenceInDebiansMachineReadableFormat)
{
	std::string licence = read_file(GORM_SOURCE_DIR "/LICENSE");
	std::string copyright = read_file(path("usr/share/doc/gorm/copyright"));
	ASSERT_EQ(licence.rfind("MIT License\n", 0), 0u) << licence.substr(0, 40);
	EXPECT_NE(licence.find("\nCopyright (c) 2026 The Gorm authors\n"), std::string::npos);
	EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
		<< copyright.substr(0, 80);
	// The newlines around each field make it match as a whole line, not as part of a longer one.
	for (const char *field : {"\nUpstream-Name: gorm\n", "\nFiles: *\n", "\nCopyright: 2026 The Gorm authors\n",
		     "\nLicense: Expat\n"})
		EXPECT_NE(copyright.find(field), std::string::npos) << field;
	std::vector<std::string> terms = licence_terms(licence);
	// Two empty lists would compare equal below, so this makes sure that the licence text was
	// really found.
	EXPECT_GT(terms.size(), 10u);
	EXPECT_EQ(copyright_terms(copyright), terms) << copyright;
}

// The version the newest changelog entry is for: "gorm (1.0) unstable; ...".
std::string changelog_version(const std::string &changelog)
{
	if (changelog.rfind("gorm (", 0) != 0)
		return "";
	// The prefix "gorm (" is 6 characters long. In "gorm (1.0) unstable" the closing bracket is at
	// index 9, so 9 - 6 = 3 characters are taken: "1.0".
	return changelog.substr(6, changelog.find(')') - 6);
}

TEST_F(Installed, ChangelogManualPageAndListingCarryTheProjectVersion)
{
	CommandResult changelog = run_command("gzip -dc " + shell_quoted(path("usr/share/doc/gorm/changelog.gz")));
	EXPECT_EQ(changelog_version(changelog.output), GORM_VERSION) << changelog.output.substr(0, 80);
	EXPECT_EQ(changelog.output, read_file(GORM_SOURCE_DIR "/CHANGELOG"));
	CommandResult page = run_command("gzip -dc " + shell_quoted(path("usr/share/man/man1/gorm.1.gz")));
	std::string title = page.output.substr(0, page.output.find('\n'));
	EXPECT_NE(title.find("\"gorm " GORM_VERSION "\""), std::string::npos) << title;
	// An @ in the title would be the trace of a CMake @NAME@ placeholder that was never filled in.
	EXPECT_EQ(title.find('@'), std::string::npos) << title;
	EXPECT_NE(read_file(path(METAINFO)).find("<release version=\"" GORM_VERSION "\" date=\"2"), std::string::npos);
}

TEST_F(Installed, ManualPageRendersCleanlyAndNamesTheFilesAndOptions)
{
	if (!have_program("groff"))
		GTEST_SKIP() << "groff is not installed";
	std::string page = shell_quoted(path("usr/share/man/man1/gorm.1.gz"));
	// With -z groff prints no formatted page and -ww turns on all its warnings, so whatever is
	// collected here is a complaint about the page.
	CommandResult warnings = run_command("gzip -dc " + page + " | groff -man -Tutf8 -ww -z");
	EXPECT_EQ(warnings.status, 0);
	EXPECT_EQ(warnings.output, "");
	// The options after -P go to the terminal driver and turn off colour escapes and overstriking
	// for bold and underline. Without them the control characters between letters would keep the
	// words below from being found.
	CommandResult text = run_command("gzip -dc " + page + " | groff -man -Tascii -P-cbou");
	for (const char *word : {"NAME", "DESCRIPTION", "OPTIONS", "FILES", "working directory", "test.pty", "test.mon",
		     "test.xta", "NAME.log", "XDG_DATA_HOME", "-di[splay]", "-g[eometry]", "-s[cheme]", "Qk Save"})
		EXPECT_NE(text.output.find(word), std::string::npos) << word;
}

TEST_F(Installed, LauncherStartsTheProgramInTheDataFolderItCreates)
{
	std::string xdg = home + "/xdg";
	const struct {
		const char *name;
		const char *xdg_data_home;
		std::string folder;
	} cases[] = {
		// case                                 XDG_DATA_HOME   data folder
		{"XDG_DATA_HOME unset",                 nullptr,        home + "/.local/share/gorm"},
		{"XDG_DATA_HOME absolute",              xdg.c_str(),    xdg + "/gorm"},
		{"XDG_DATA_HOME relative, so ignored",  "relative",     home + "/.local/share/gorm"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		// The first and third case expect the same folder. Without this removal the third could
		// pass on the folder left by the first, and its mode would say nothing about a newly made
		// one.
		run_command("rm -rf " + shell_quoted(home + "/.local") + " " + shell_quoted(xdg));
		start_launcher(c.xdg_data_home);
		ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
		EXPECT_EQ(window_title(run), "Gorm 3rd Ed System");
		EXPECT_EQ(program_directory_of_run(), c.folder);
		struct stat status;
		ASSERT_EQ(0, stat(c.folder.c_str(), &status));
		EXPECT_TRUE(S_ISDIR(status.st_mode));
		// The mask drops the file type bits. A folder made with the common mode 0755 would fail
		// here.
		EXPECT_EQ(status.st_mode & 0777, 0700u) << "a new data folder is private";
		// The next start overwrites run, and TearDown stops just the last one, so this program has
		// to be ended here.
		kill_program(run);
	}
}

TEST_F(Installed, LaunchedProgramSavesTheRosterIntoTheDataFolder)
{
	start_launcher(nullptr);
	ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
	click_main_tab(run, SYSTEM_PAGE);
	click(run, QUICK_SAVE_X, QUICK_SAVE_Y);
	std::string folder = home + "/.local/share/gorm/";
	// The save happens in another process, so the files may be absent or half written at first;
	// the sizes are polled until all three fit at once.
	EXPECT_TRUE(wait_until([&] {
		return read_file(folder + "test.pty").size() == 26360 && read_file(folder + "test.mon").size() == 26360
			&& read_file(folder + "test.xta").size() == 60;
	})) << read_file(run.stderr_path);
	// The launcher is started in the root directory, so a program that had not changed to the data
	// folder would have saved its roster there.
	EXPECT_FALSE(file_exists("/test.pty"));
}

TEST_F(Installed, LauncherFailsWithoutAWindowWhenTheDataFolderCannotBeMade)
{
	const struct {
		const char *name;
		const char *blocker;
	} cases[] = {
		// case                                   a plain file where a folder belongs
		{"a file where the data folder belongs",  "/.local/share/gorm"},
		{"a file where a parent folder belongs",  "/.local"},
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		// The first case leaves .local as a folder, and the second needs a plain file of that
		// name.
		run_command("rm -rf " + shell_quoted(home + "/.local"));
		// Makes the parent folder, then an empty file at the blocked path. For
		// "/.local/share/gorm" that creates .local/share first; for "/.local" the parent is home
		// itself. A plain file blocks the folder even for root, whom missing write permission
		// would not stop.
		run_command("mkdir -p \"$(dirname " + shell_quoted(home + c.blocker) + ")\" && : > " + shell_quoted(home + c.blocker));
		start_launcher(nullptr);
		int status = wait_for_exit(run);
		EXPECT_NE(status, 0) << "the launcher reports the failure in its exit status";
		EXPECT_NE(read_file(run.stderr_path), "") << "and says why on standard error";
	}
}

// The Debian package of this build, made once for the tests of one run.
class DebianPackage : public ::testing::Test {
protected:
	// Static, because GoogleTest makes a new fixture object for each test while the package is
	// built once. An empty deb means there is no package, and packing keeps the output of cpack to
	// explain why.
	static std::string out, deb, packing;

	static void SetUpTestSuite()
	{
		if (!have_program("dpkg-deb"))
			return;
		out = make_temp_directory();
		CommandResult pack = run_command("cpack -G DEB -B " + shell_quoted(out) + " --config "
			+ shell_quoted(build_directory() + "/CPackConfig.cmake"));
		packing = pack.output;
		// The directory is quoted but the pattern is not, so the shell still expands the asterisk.
		deb = run_command("ls " + shell_quoted(out) + "/gorm_*.deb").output;
		// Keeps the first line of the listing without its newline. After a failed cpack the
		// listing may hold an error message from ls instead of a path, so deb is emptied.
		deb = pack.status == 0 ? deb.substr(0, deb.find('\n')) : "";
	}

	static void TearDownTestSuite()
	{
		remove_directory(out);
	}

	void SetUp() override
	{
		// Asked again here because SetUpTestSuite just returns without the tool; the skip has to
		// be raised for each test.
		if (!have_program("dpkg-deb"))
			GTEST_SKIP() << "dpkg-deb is not installed";
		ASSERT_FALSE(deb.empty()) << packing;
	}

	// One field of the package's control data.
	static std::string field(const char *name)
	{
		// The newline that dpkg-deb prints is kept, so expected values end in one too.
		return run_command("dpkg-deb -f " + shell_quoted(deb) + " " + name).output;
	}
};
std::string DebianPackage::out, DebianPackage::deb, DebianPackage::packing;

TEST_F(DebianPackage, HoldsTheInstalledFilesAndDependsOnTheToolkit)
{
	EXPECT_EQ(field("Package"), "gorm\n");
	EXPECT_EQ(field("Version"), GORM_VERSION "\n");
	std::string depends = field("Depends");
	EXPECT_NE(depends.find("libfltk1.3"), std::string::npos) << depends;
	std::string contents = run_command("dpkg-deb -c " + shell_quoted(deb)).output;
	// Each listed path starts with "./" and ends its line. The newline in the search matters:
	// without it "./usr/bin/gorm" would also be found in "./usr/bin/gorm-launch".
	for (const InstalledFile &file : installed_files)
		EXPECT_NE(contents.find(std::string("./") + file.path + "\n"), std::string::npos) << file.path;
}

TEST_F(DebianPackage, PassesLintianWithoutAnError)
{
	if (!have_program("lintian"))
		GTEST_SKIP() << "lintian is not installed";
	// Warnings leave the exit status at 0 with this option; lines starting with "E: " are gathered
	// below so that a failure shows them first.
	CommandResult check = run_command("lintian --fail-on error " + shell_quoted(deb));
	std::istringstream lines(check.output);
	std::string line, errors;
	while (std::getline(lines, line))
		if (line.rfind("E: ", 0) == 0)
			errors += line + "\n";
	EXPECT_EQ(errors, "") << check.output;
	EXPECT_EQ(check.status, 0) << check.output;
	// Printed on success as well, so that warnings, which do not fail the test, can still be read.
	std::cout << "lintian on " << deb << ":\n" << check.output;
}

} // namespace
