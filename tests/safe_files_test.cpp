// The file code every load and save goes through: only regular files are read
// or replaced, nothing ever waits on what stands in a file's place, a file whose
// load failed is never replaced until a load of it is whole, a save replaces
// only what it checked even when something is swapped in at the last moment,
// its temporary files have names no one can guess and those an unfinished save
// left are reported and kept, a hard link is split, and names are shown safely
// in the one-line messages.
#include "base/safe_save.h"
#include "support/files.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

// What the next rename of a save meets first (once), given the two names; and
// the names the renames of this test program came from.
static std::function<void(const char *from, const char *to)> before_next_rename;
static std::vector<std::string> renamed_from;

// The save's last step, as the C library would take it, but for a swap a test
// asks for: this program's own stands in front of the library's.
extern "C" int renameat2(int from_directory, const char *from, int to_directory, const char *to, unsigned flags)
{
	renamed_from.push_back(from);
	if (before_next_rename) {
		auto swap = before_next_rename;
		before_next_rename = nullptr;
		swap(from, to);
	}
	return (int)syscall(SYS_renameat2, from_directory, from, to_directory, to, flags);
}

namespace {

struct ShownName {
	const char *name;
	// Holds the escapes as visible text: a line feed in the name appears here as a backslash and
	// an n.
	const char *shown;
};

// Well-formed UTF-8 stays as it is, but the control character c2 9b is escaped byte by byte
// although it is well formed; c2 a0, just past that control range, is not. Cut, overlong and
// surrogate sequences are escaped too. A backslash is doubled, so a real one cannot be mistaken
// for the start of an escape. The literal before "2J" is split because a hex escape would
// otherwise take in the 2.
const ShownName shown_names[] = {
	// name                         as a message shows it
	{"test.pty",                    "test.pty"},
	{"",                            "\"\""},
	{"a\nb",                        "a\\nb"},
	{"tab\there\r",                 "tab\\there\\r"},
	{"\x1b[31mred",                 "\\x1b[31mred"},
	{"del\x7f",                     "del\\x7f"},
	{"back\\slash",                 "back\\\\slash"},
	{"Zo\xc3\xab \xe2\x80\x94 \xf0\x9f\x90\x89", "Zo\xc3\xab \xe2\x80\x94 \xf0\x9f\x90\x89"},
	{"c1 \xc2\x9b" "2J",            "c1 \\xc2\\x9b2J"},
	{"nbsp\xc2\xa0",                "nbsp\xc2\xa0"},
	{"lone \x9b and \xff",          "lone \\x9b and \\xff"},
	{"cut \xe2\x80",                "cut \\xe2\\x80"},
	{"overlong \xc0\xaf \xe0\x80\xaf", "overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
	{"surrogate \xed\xa0\x80",      "surrogate \\xed\\xa0\\x80"},
};

TEST(ShownName, ControlCharactersAndStrayBytesAreEscapedOnOneLine)
{
	for (const ShownName &c : shown_names)
		EXPECT_EQ(shown_name(c.name), c.shown) << "for the name of " << std::string(c.name).size() << " bytes";
}

// Makes a socket file at path.
void make_socket(const std::string &path)
{
	int fd = socket(AF_UNIX, SOCK_STREAM, 0);
	sockaddr_un address{};
	address.sun_family = AF_UNIX;
	// The address is zeroed and one byte is held back, so the path keeps its terminator; a longer
	// path would be cut.
	strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
	EXPECT_EQ(0, bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address));
	// bind() made the file, and closing the descriptor does not remove it.
	close(fd);
}

// What stands in a file's place, made by make at the path it is given.
struct Place {
	const char *what;
	// The assertions inside these functions end only the function itself, not the test that calls
	// it.
	std::function<void(const std::string &)> make;
	// The tail of the message, the same for a refused load and a refused save.
	const char *reason;
};

// Links are refused whatever they lead to, even a regular file. The target "f.target" is relative
// and found beside the link, which works because the fixture names its file f. Making the device
// needs the right to call mknod for devices, normally root's.
const Place special_places[] = {
	// what                       how it is made                                                          why it is refused
	{"a named pipe",              [](const std::string &p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0644)); },     "it is a named pipe, not a regular file"},
	{"a directory",               [](const std::string &p) { ASSERT_EQ(0, mkdir(p.c_str(), 0755)); },      "it is a directory, not a regular file"},
	{"a socket",                  make_socket,                                                             "it is a socket, not a regular file"},
	{"a device",                  [](const std::string &p) { ASSERT_EQ(0, mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5))); }, "it is a device, not a regular file"},
	{"a link to /dev/zero",       [](const std::string &p) { ASSERT_EQ(0, symlink("/dev/zero", p.c_str())); }, "it is a symbolic link, not a regular file"},
	{"a link to a regular file",  [](const std::string &p) { write_file(p + ".target", "target"); ASSERT_EQ(0, symlink("f.target", p.c_str())); }, "it is a symbolic link, not a regular file"},
	{"a dangling link",           [](const std::string &p) { ASSERT_EQ(0, symlink("nowhere", p.c_str())); }, "it is a symbolic link, not a regular file"},
};

class SafeFiles : public ::testing::Test {
protected:
	// The helpers below work on whatever path file holds at the time, so a test can point them at
	// another file by changing it.
	std::string directory, file;

	void SetUp() override
	{
		char pattern[] = "/tmp/gorm-test-XXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		directory = pattern;
		file = directory + "/f";
		// The record of failed loads outlives a single test, so it is cleared before and after
		// each one.
		forget_unread_files();
	}

	void TearDown() override
	{
		forget_unread_files();
		// rm removes a link itself and does not follow it, and --one-file-system keeps it out of
		// anything mounted below.
		EXPECT_EQ(0, system(("rm -rf --one-file-system '" + directory + "'").c_str()));
	}

	// Reads file, and gives what standard error got meanwhile.
	std::string read_telling(ReadStatus &status, std::string &content, size_t limit = 1 << 20)
	{
		// The capture spans this one read, so the text returned holds no message from an earlier
		// call. The default limit of 1 << 20 bytes lies well above the largest file read here.
		testing::internal::CaptureStderr();
		status = read_regular_file(file.c_str(), content, limit);
		return testing::internal::GetCapturedStderr();
	}

	// Saves the bytes to file; what the save wrote to standard error, and in saved whether it succeeded.
	std::string save_telling(bool &saved, const std::string &bytes)
	{
		testing::internal::CaptureStderr();
		saved = save_file(file.c_str(), bytes.data(), bytes.size());
		return testing::internal::GetCapturedStderr();
	}

	// What the directory holds but for file and what stands beside it by design.
	std::string listing() const
	{
		// ls -A leaves out only "." and "..", and writes one name to a line into a pipe, so a
		// directory holding just the file gives "f\n".
		std::string command = "ls -A '" + directory + "'";
		FILE *pipe = popen(command.c_str(), "r");
		std::string names;
		char block[256];
		while (fgets(block, sizeof block, pipe))
			names += block;
		pclose(pipe);
		return names;
	}
};

TEST_F(SafeFiles, ARegularFileIsReadUpToTheLimitAndAMissingOneSilently)
{
	ReadStatus status;
	std::string content;
	EXPECT_EQ(read_telling(status, content), "");
	EXPECT_EQ(status, READ_MISSING);
	write_file(file, "0123456789");
	// Stopping at the limit counts as a whole read: four of the ten bytes come back with
	// READ_WHOLE and no message.
	EXPECT_EQ(read_telling(status, content, 4), "");
	EXPECT_EQ(status, READ_WHOLE);
	EXPECT_EQ(content, "0123");
	// The string still holds "0123" from the read before, so this also shows that content is
	// replaced and not added to.
	EXPECT_EQ(read_telling(status, content), "");
	EXPECT_EQ(content, "0123456789");
	std::string large(300000, 'x');
	write_file(file, large);
	read_telling(status, content);
	EXPECT_TRUE(status == READ_WHOLE && content == large) << "a file of many blocks is read whole";
}

TEST_F(SafeFiles, WhatIsNotARegularFileIsNeitherReadNorReplacedAndNothingWaitsOnIt)
{
	for (const Place &place : special_places) {
		SCOPED_TRACE(place.what);
		ASSERT_EQ(0, system(("rm -rf '" + directory + "'/*").c_str()));
		place.make(file);
		std::string before = listing();
		// Opening a named pipe can wait forever for its other end. If that happens, the alarm's
		// signal ends the process after twenty seconds, so the test fails instead of hanging.
		alarm(20);
		ReadStatus status;
		// Starting with old text shows that a refused read empties the string, so a caller cannot
		// take earlier bytes for the file's.
		std::string content = "stale";
		EXPECT_EQ(read_telling(status, content), "gorm: cannot load " + file + ": " + place.reason + "\n");
		EXPECT_EQ(status, READ_REFUSED);
		EXPECT_EQ(content, "");
		bool saved;
		// The load above has just failed too, yet the save names what stands in the file's place
		// and not the earlier failure.
		EXPECT_EQ(save_telling(saved, "new"), "gorm: cannot save " + file + ": " + place.reason + "\n");
		alarm(0);
		EXPECT_FALSE(saved);
		EXPECT_EQ(listing(), before) << "nothing was added or removed";
		struct stat status_after;
		// lstat looks at the link itself; stat would follow it, and the link to a regular file
		// would then pass for one.
		ASSERT_EQ(0, lstat(file.c_str(), &status_after));
		EXPECT_FALSE(S_ISREG(status_after.st_mode)) << "what stood there still does";
		// Only the link to a regular file makes f.target, so this check runs for that one place.
		if (before.find("f.target") != std::string::npos) {
			EXPECT_EQ(read_file(file + ".target"), "target") << "a link's target is untouched";
		}
	}
}

TEST_F(SafeFiles, AFileWhoseLoadFailedIsReplacedOnlyOnceALoadOfItIsWhole)
{
	// The pipe serves only to make the first load fail; a regular file with content takes its
	// place before the save.
	ASSERT_EQ(0, mkfifo(file.c_str(), 0644));
	ReadStatus status;
	std::string content;
	read_telling(status, content);
	ASSERT_EQ(status, READ_REFUSED);
	ASSERT_EQ(0, unlink(file.c_str()));
	write_file(file, "what the file holds");
	bool saved;
	// The file is readable by now, but the failure is remembered under its path, and memory never
	// received its content.
	EXPECT_EQ(save_telling(saved, "memory"),
		"gorm: cannot save " + file + ": it could not be read, and a save would lose what it holds\n");
	EXPECT_FALSE(saved);
	EXPECT_EQ(read_file(file), "what the file holds");
	// Only this whole read lifts the refusal, and the same save then succeeds.
	EXPECT_EQ(read_telling(status, content), "");
	EXPECT_EQ(status, READ_WHOLE);
	EXPECT_EQ(save_telling(saved, "memory"), "");
	EXPECT_TRUE(saved);
	EXPECT_EQ(read_file(file), "memory");

	std::string other = file;
	// The second half works on a fresh path, f2, whose failed load is followed by the file's
	// removal. With no content left to lose, the save may go ahead.
	file += "2";
	ASSERT_EQ(0, mkdir(file.c_str(), 0755));
	read_telling(status, content);
	ASSERT_EQ(status, READ_REFUSED);
	ASSERT_EQ(0, rmdir(file.c_str()));
	EXPECT_EQ(save_telling(saved, "new"), "") << "nothing is lost where the file is gone";
	EXPECT_EQ(read_file(file), "new");
	file = other;
	EXPECT_EQ(save_telling(saved, "again"), "") << "a failed load holds back its own file only";
}

TEST_F(SafeFiles, ASaveLeavesNoTemporaryFileAndGivesTheNewFileTheOldMode)
{
	write_file(file, "old");
	// The new content must come out with this mode, though it is put in place of the old file and
	// not written into it.
	ASSERT_EQ(0, chmod(file.c_str(), 0640));
	bool saved;
	EXPECT_EQ(save_telling(saved, "new"), "");
	struct stat status;
	ASSERT_EQ(0, stat(file.c_str(), &status));
	EXPECT_EQ(status.st_mode & 07777, 0640u);
	EXPECT_EQ(read_file(file), "new");
	// f is the only name left, so whatever the save used on the way is gone.
	EXPECT_EQ(listing(), "f\n");
}

TEST_F(SafeFiles, AHardLinkedFileIsSplitFromItsOtherName)
{
	write_file(file, "old");
	std::string other = directory + "/other name";
	ASSERT_EQ(0, link(file.c_str(), other.c_str()));
	bool saved;
	EXPECT_EQ(save_telling(saved, "new"), "");
	EXPECT_TRUE(saved);
	struct stat saved_status, other_status;
	ASSERT_EQ(0, stat(file.c_str(), &saved_status));
	ASSERT_EQ(0, stat(other.c_str(), &other_status));
	EXPECT_EQ(read_file(file), "new");
	EXPECT_EQ(read_file(other), "old") << "the other name keeps the old content";
	EXPECT_EQ(saved_status.st_nlink, 1u);
	EXPECT_EQ(other_status.st_nlink, 1u);
	EXPECT_NE(saved_status.st_ino, other_status.st_ino);
}

// Something put at a file's name in one step, replacing what stood there.
struct Swap {
	const char *what;
	std::function<void(const std::string &)> make;
	const char *reason;
	// What then stands at the name.
	mode_t type;
};

// Puts an entry made by make at path in one step.
void swap_in(const std::string &path, const std::function<void(const std::string &)> &make)
{
	std::string side = path + ".swapping";
	make(side);
	ASSERT_EQ(0, rename(side.c_str(), path.c_str()));
}

const Swap swaps[] = {
	// what                how it is made                                                                    the reason after "it changed while it was saved: "   what stays
	{"a symbolic link",    [](const std::string &p) { ASSERT_EQ(0, symlink("elsewhere", p.c_str())); },       "it is a symbolic link, not a regular file",          S_IFLNK},
	{"a named pipe",       [](const std::string &p) { ASSERT_EQ(0, mkfifo(p.c_str(), 0644)); },               "it is a named pipe, not a regular file",             S_IFIFO},
	{"another file",       [](const std::string &p) { ASSERT_TRUE(write_file(p, "another file")); },          "another file took its place",                        S_IFREG},
};

TEST_F(SafeFiles, WhatIsSwappedInJustBeforeTheRenameStaysAndOneLineSaysWhy)
{
	for (bool existed : {true, false}) {
		for (const Swap &swap : swaps) {
			SCOPED_TRACE(std::string(swap.what) + (existed ? " for a file" : " where there was none"));
			ASSERT_EQ(0, system(("rm -rf '" + directory + "'/* '" + directory + "'/.[!.]*").c_str()));
			if (existed)
				write_file(file, "old");
			struct stat swapped;
			before_next_rename = [&](const char *, const char *to) {
				swap_in(to, swap.make);
				ASSERT_EQ(0, lstat(to, &swapped));
			};
			// As the logs save: their lines written piece by piece.
			const char *lines[] = {"first line\n", "second line\n"};
			testing::internal::CaptureStderr();
			bool saved = save_file_with(file.c_str(), [&](int fd) {
				return write_whole(fd, lines[0], strlen(lines[0])) && write_whole(fd, lines[1], strlen(lines[1]));
			});
			EXPECT_EQ(testing::internal::GetCapturedStderr(),
				"gorm: cannot save " + file + ": it changed while it was saved: " + swap.reason + "\n");
			EXPECT_FALSE(saved);
			struct stat now;
			ASSERT_EQ(0, lstat(file.c_str(), &now));
			EXPECT_EQ(now.st_mode & S_IFMT, swap.type);
			EXPECT_EQ(now.st_ino, swapped.st_ino) << "the very entry swapped in stays";
			EXPECT_EQ(listing(), "f\n") << "the temporary file is gone";
		}
	}
}

TEST_F(SafeFiles, AFileRemovedJustBeforeTheRenameStaysRemovedAndOneWhoseTemporaryWentStaysAsItWas)
{
	write_file(file, "old");
	before_next_rename = [](const char *, const char *to) { ASSERT_EQ(0, unlink(to)); };
	bool saved;
	EXPECT_EQ(save_telling(saved, "new"), "gorm: cannot save " + file + ": it changed while it was saved: it was removed\n");
	EXPECT_FALSE(saved);
	EXPECT_EQ(listing(), "");

	write_file(file, "old");
	before_next_rename = [](const char *from, const char *) { ASSERT_EQ(0, unlink(from)); };
	EXPECT_EQ(save_telling(saved, "new"), "gorm: cannot save " + file + ": No such file or directory\n");
	EXPECT_FALSE(saved);
	EXPECT_EQ(read_file(file), "old");
	EXPECT_EQ(listing(), "f\n");
}

TEST_F(SafeFiles, TemporaryNamesAreRandomAndPlantedLinksNeitherBlockNorChange)
{
	write_file(file, "old");
	std::vector<std::string> planted;
	for (int i = 0; i < 100; i++) {
		char name[64];
		if (i % 2)
			snprintf(name, sizeof name, "/.f.gorm-%016llx.tmp", (unsigned long long)i * 0x9e3779b97f4a7c15ull);
		else
			snprintf(name, sizeof name, "/f.tmp%d-%d", (int)getpid(), i / 2);
		planted.push_back(directory + name);
		ASSERT_EQ(0, symlink("/dev/null", planted.back().c_str()));
	}
	renamed_from.clear();
	bool saved;
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(save_telling(saved, "new " + std::to_string(i)), "") << "a link is no temporary file of a save";
		EXPECT_TRUE(saved);
	}
	EXPECT_EQ(read_file(file), "new 1");
	ASSERT_EQ(renamed_from.size(), 2u);
	EXPECT_NE(renamed_from[0], renamed_from[1]);
	for (const std::string &from : renamed_from)
		EXPECT_TRUE(std::regex_match(from, std::regex(".*/\\.f\\.gorm-[0-9a-f]{16}\\.tmp"))) << from;
	for (const std::string &link : planted) {
		char target[32] = "";
		EXPECT_EQ(readlink(link.c_str(), target, sizeof target), 9) << link;
		EXPECT_STREQ(target, "/dev/null");
	}
}

// Makes a regular file of that size at path, last changed at a set time.
void make_leftover(const std::string &path, size_t size)
{
	ASSERT_TRUE(write_file(path, std::string(size, 'x')));
	struct timespec times[2] = {{1041451200, 0}, {1041451200, 0}};
	ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

TEST_F(SafeFiles, TemporaryFilesOfUnfinishedSavesAreReportedAndKept)
{
	write_file(file, "old");
	make_leftover(directory + "/.f.gorm-0123456789abcdef.tmp", 26360);
	make_leftover(directory + "/.Brakka-0.log.gorm-fedcba9876543210.tmp", 0);
	make_leftover(directory + "/.g.gorm-00000000ffffffff.tmp", 60);
	for (const char *other : {"/.f.gorm-0123456789ABCDEF.tmp", "/.f.gorm-0123.tmp", "/f.gorm-0123456789abcdef.tmp",
		"/.f.gorm-0123456789abcdef.tmp~", "/f.tmp1-0", "/..gorm-0123456789abcdef.tmp"})
		make_leftover(directory + other, 5);
	ASSERT_EQ(0, mkdir((directory + "/.d.gorm-0123456789abcdef.tmp").c_str(), 0755));
	ASSERT_EQ(0, symlink("f", (directory + "/.l.gorm-0123456789abcdef.tmp").c_str()));
	std::string before = listing();
	char when[32];
	time_t changed = 1041451200;
	struct tm local;
	strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", localtime_r(&changed, &local));
	auto line = [&](const std::string &of, const std::string &left, const char *size) {
		return "gorm: an unfinished save of " + directory + "/" + of + " left " + directory + "/" + left + ": " + size
			+ " bytes, " + when + "\n";
	};
	testing::internal::CaptureStderr();
	report_unfinished_saves(directory.c_str());
	EXPECT_EQ(testing::internal::GetCapturedStderr(),
		line("Brakka-0.log", ".Brakka-0.log.gorm-fedcba9876543210.tmp", "0")
		+ line("f", ".f.gorm-0123456789abcdef.tmp", "26360")
		+ line("g", ".g.gorm-00000000ffffffff.tmp", "60"));
	bool saved;
	EXPECT_EQ(save_telling(saved, "new"), line("f", ".f.gorm-0123456789abcdef.tmp", "26360")) << "before a save of its file";
	EXPECT_TRUE(saved);
	EXPECT_EQ(listing(), before) << "nothing is deleted";
	EXPECT_EQ(read_file(directory + "/.f.gorm-0123456789abcdef.tmp"), std::string(26360, 'x'));
}

}
