// Loading and saving the three roster files, with every fault a game master's
// disk can throw at them.
#include "editor/edit_page.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/roster_files.h"
#include "support/faults.h"
#include "support/files.h"
#include "support/program.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Half the roster and the size of a full party or monster file: 10 * 2636 = 26,360 bytes. Players
// fill the first half and monsters the second.
const size_t SIDE = 10 * sizeof(CharacterRecord);

// The same seed gives the same bytes on each run, so a failure can be repeated, and different
// seeds keep the files of one test apart.
std::string random_bytes(size_t size, unsigned seed)
{
	std::mt19937 generator(seed);
	std::string bytes(size, '\0');
	for (char &c : bytes)
		c = (char)(generator() & 0xff);
	return bytes;
}

// Returns a copy, so a snapshot taken before a load stays as it was while the roster changes.
std::string memory_of(const void *start, size_t size)
{
	return std::string(static_cast<const char *>(start), size);
}

// The 60 bytes of an extras file naming three files, with noise after each name.
std::string extras_image(const char *party, const char *monsters, const char *extras)
{
	std::string image = random_bytes(60, 7);
	const char *names[3] = {party, monsters, extras};
	for (int i = 0; i < 3; i++) {
		size_t length = strlen(names[i]);
		// Each name owns twenty bytes, so the monster name starts at byte 20 and the extras name
		// at byte 40. A name must be at most twenty bytes long or it would run into its neighbour;
		// one of exactly twenty gets no terminator.
		memcpy(&image[20 * i], names[i], length);
		if (length < 20)
			image[20 * i + length] = '\0';
	}
	return image;
}

class RosterFiles : public ::testing::Test {
protected:
	void SetUp() override
	{
		build_program_once();
		// The directory is emptied before the reset because start-up reads roster files from it,
		// and one left by an earlier test would change the starting roster.
		empty_program_directory();
		reset_program();
	}

	// Removes every file of the program's working directory, hidden ones too.
	void empty_program_directory()
	{
		// The shell's * skips names that begin with a dot, so a second pattern takes a dot
		// followed by something other than a dot, which keeps "." and ".." away from rm. With -f,
		// a pattern that matches nothing is no error.
		ASSERT_EQ(0, system(("rm -rf '" + program_directory() + "'/* '" + program_directory() + "'/.[!.]*").c_str()));
	}
};

TEST_F(RosterFiles, DefaultsWithNoFilesAndNothingCreated)
{
	for (int i = 0; i < 20; i++) {
		std::string expected = i < 10 ? "Player-" + std::to_string(i) : "Monst-" + std::to_string(i);
		EXPECT_EQ(field_text(roster[i].name, 20), expected) << "record " << i;
		// The blank record gets only the twenty name bytes, so comparing whole records shows up a
		// non-zero byte in any other field.
		CharacterRecord blank{};
		memcpy(blank.name, roster[i].name, 20);
		EXPECT_EQ(0, memcmp(&blank, &roster[i], sizeof blank)) << "record " << i << " has more than its name";
	}
	EXPECT_STREQ(roster_file_names[0], "test.pty");
	EXPECT_STREQ(roster_file_names[1], "test.mon");
	EXPECT_STREQ(roster_file_names[2], "test.xta");
	// ls -A lists hidden files as well, so a file made at start-up would be seen whatever its
	// name.
	EXPECT_EQ(0, system(("test -z \"$(ls -A '" + program_directory() + "')\"").c_str()));
}

TEST_F(RosterFiles, ShortFileReplacesOnlyItsBytes)
{
	std::string before = memory_of(roster, SIDE);
	// 2736 bytes cover record 0 and the first 100 bytes of record 1, so the file ends in the
	// middle of a record.
	std::string image = random_bytes(2636 + 100, 1);
	write_file("test.pty", image);
	load_roster_files(PARTY_FILE);
	std::string after = memory_of(roster, SIDE);
	EXPECT_EQ(after.substr(0, image.size()), image);
	EXPECT_EQ(after.substr(image.size()), before.substr(image.size()));
}

TEST_F(RosterFiles, LongFileGivesOnlyItsFirstBytes)
{
	std::string image = random_bytes(SIDE + 5000, 2);
	// This copies records 10 to 19, where the 5000 surplus bytes would land if the load ran on
	// past record 9.
	std::string players_after = memory_of(&roster[10], SIDE);
	write_file("test.pty", image);
	load_roster_files(PARTY_FILE);
	EXPECT_EQ(memory_of(roster, SIDE), image.substr(0, SIDE));
	EXPECT_EQ(memory_of(&roster[10], SIDE), players_after);
}

TEST_F(RosterFiles, FullSizeFilesComeBackByteForByte)
{
	std::string party = random_bytes(SIDE, 3), monsters = random_bytes(SIDE, 4);
	write_file("test.pty", party);
	write_file("test.mon", monsters);
	load_roster_files(ALL_ROSTER_FILES);
	// With the originals gone, the bytes read back below can only come from the save.
	ASSERT_EQ(0, unlink("test.pty"));
	ASSERT_EQ(0, unlink("test.mon"));
	save_roster_files(ALL_ROSTER_FILES);
	EXPECT_EQ(read_file("test.pty"), party);
	EXPECT_EQ(read_file("test.mon"), monsters);
	std::string extras = read_file("test.xta");
	ASSERT_EQ(extras.size(), 60u);
	// Each default name has eight characters, and 8 + 12 fills its twenty-byte slot.
	std::string zeros(12, '\0');
	EXPECT_EQ(extras, "test.pty" + zeros + "test.mon" + zeros + "test.xta" + zeros);
}

TEST_F(RosterFiles, ExtrasFileNamesTheFilesOfLaterLoadsAndSaves)
{
	std::string extras = extras_image("other.pty", "other.mon", "other.xta");
	write_file("test.xta", extras);
	write_file("test.pty", random_bytes(SIDE, 5));
	// The reset reads test.xta as start-up does, so the other names are in force from here on.
	reset_program();
	EXPECT_EQ(memory_of(roster, SIDE), read_file("test.pty")) << "start-up still reads the default party file";
	EXPECT_EQ(memory_of(roster_file_names, 60), extras);
	// The extras file is itself written under the third name, other.xta, not back to the file it
	// was read from.
	save_roster_files(ALL_ROSTER_FILES);
	EXPECT_EQ(read_file("other.pty"), memory_of(roster, SIDE));
	EXPECT_EQ(read_file("other.mon"), memory_of(&roster[10], SIDE));
	EXPECT_EQ(read_file("other.xta"), extras) << "the bytes after each name are written as loaded";
	// New monsters are written under the new name only, so the load has to use that name to find
	// them.
	write_file("other.mon", random_bytes(SIDE, 6));
	load_roster_files(MONSTER_FILE);
	EXPECT_EQ(memory_of(&roster[10], SIDE), read_file("other.mon"));
}

TEST_F(RosterFiles, NamesWithoutTerminatorsAreReadWithinTheirTwentyBytes)
{
	// No zero byte separates the three names, so reading the first as a plain C string would run
	// on through all 60 bytes.
	std::string extras = std::string(20, 'P') + std::string(20, 'M') + std::string(20, 'X');
	write_file("test.xta", extras);
	load_roster_files(EXTRAS_FILE);
	save_roster_files(ALL_ROSTER_FILES);
	EXPECT_EQ(read_file(std::string(20, 'P')).size(), SIDE);
	EXPECT_EQ(read_file(std::string(20, 'M')).size(), SIDE);
	EXPECT_EQ(read_file(std::string(20, 'X')), extras);
}

TEST_F(RosterFiles, OtherKindsMoveNothing)
{
	// Its random content would show in memory if one of these kinds loaded it, and a missing
	// test.mon below shows that none of them saved.
	write_file("test.pty", random_bytes(SIDE, 8));
	std::string before = memory_of(roster, sizeof roster);
	for (int kind : {4, -1, 100}) {
		load_roster_files(kind);
		save_roster_files(kind);
	}
	EXPECT_EQ(memory_of(roster, sizeof roster), before);
	EXPECT_FALSE(std::ifstream("test.mon").good());
}

TEST_F(RosterFiles, NewFilesGetReadWriteLessTheUmaskAndOldFilesKeepTheirBits)
{
	// New files ask for 0666, and 0666 without the bits of 027 leaves 0640.
	mode_t old_mask = umask(027);
	write_file("test.mon", "old");
	// 0604 is not a mode this umask would give a new file, so finding it afterwards proves that
	// the old bits were carried over.
	ASSERT_EQ(0, chmod("test.mon", 0604));
	save_roster_files(ALL_ROSTER_FILES);
	// The umask belongs to the whole process, so it is put back before the checks.
	umask(old_mask);
	struct stat party, monsters;
	ASSERT_EQ(0, stat("test.pty", &party));
	ASSERT_EQ(0, stat("test.mon", &monsters));
	// The mask 07777 drops the file type, which st_mode holds along with the permission bits.
	EXPECT_EQ(party.st_mode & 07777, 0640u);
	EXPECT_EQ(monsters.st_mode & 07777, 0604u);
	EXPECT_EQ(read_file("test.mon"), memory_of(&roster[10], SIDE));
}

TEST_F(RosterFiles, FailedSavesLeaveTheOldFileWholeSayWhyAndTheOthersAreStillWritten)
{
	// The two saves fail for different reasons: a directory stands where the party file belongs,
	// and the monster file's name leads through a folder that does not exist.
	ASSERT_EQ(0, mkdir("test.pty", 0755));
	write_file("test.mon", "old monsters");
	strcpy(roster_file_names[1], "gone/test.mon");
	testing::internal::CaptureStderr();
	save_roster_files(ALL_ROSTER_FILES);
	std::string errors = testing::internal::GetCapturedStderr();
	struct stat party;
	ASSERT_EQ(0, stat("test.pty", &party));
	EXPECT_TRUE(S_ISDIR(party.st_mode));
	EXPECT_EQ(read_file("test.mon"), "old monsters");
	EXPECT_EQ(read_file("test.xta").size(), 60u) << "the extras file is still written";
	EXPECT_NE(errors.find("test.pty"), std::string::npos) << errors;
	EXPECT_NE(errors.find("gone/test.mon"), std::string::npos) << errors;
	// Exactly one line for each of the two failed saves.
	EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
	// The exit codes are turned round: finding a name with tmp in it ends the command with 1,
	// finding none with 0.
	EXPECT_EQ(0, system("ls -A | grep -q tmp && exit 1 || exit 0")) << "no temporary file is left behind";
}

TEST_F(RosterFiles, AWriteThatFailsHalfwayLeavesTheOldFileWhole)
{
	std::string old_party = random_bytes(SIDE, 9);
	write_file("test.pty", old_party);
	// 4096 bytes is less than the 26,360 of a party or monster file but more than the 60 of the
	// extras file, so the first two fail partway and the third is written whole.
	std::string errors = stderr_under_file_size_limit(4096, [] { save_roster_files(ALL_ROSTER_FILES); });
	EXPECT_EQ(read_file("test.pty"), old_party);
	// There was no monster file before, so a failed save must not leave a partial one under its
	// name.
	EXPECT_FALSE(std::ifstream("test.mon").good());
	EXPECT_EQ(read_file("test.xta").size(), 60u);
	EXPECT_NE(errors.find("test.pty"), std::string::npos) << errors;
	EXPECT_NE(errors.find("test.mon"), std::string::npos) << errors;
}

TEST_F(RosterFiles, AFullDiskLeavesTheOldFilesWhole)
{
	char mount_point[] = "/tmp/gXXXXXX";
	ASSERT_NE(mkdtemp(mount_point), nullptr);
	// Mounting needs privileges the test may not have; without them the new directory is removed
	// and the test is skipped, not failed.
	if (mount("tmpfs", mount_point, "tmpfs", 0, "size=64k") != 0) {
		rmdir(mount_point);
		GTEST_SKIP() << "cannot mount a small tmpfs here: " << strerror(errno);
	}
	std::string directory = mount_point;
	std::string old_party = random_bytes(SIDE, 10), old_monsters = random_bytes(SIDE, 11);
	// The two old files take 52,720 of the 65,536 bytes, leaving at most 12,816: too few for
	// another 26,360-byte copy, yet enough for the 60 bytes of the extras file.
	write_file(directory + "/p", old_party);
	write_file(directory + "/m", old_monsters);
	strcpy(roster_file_names[0], "p");
	strcpy(roster_file_names[1], "m");
	strcpy(roster_file_names[2], "x");
	// The names set above are relative, so the working directory is what sends the saves to the
	// small disk.
	ASSERT_EQ(0, chdir(mount_point));
	testing::internal::CaptureStderr();
	save_roster_files(ALL_ROSTER_FILES);
	std::string errors = testing::internal::GetCapturedStderr();
	// Leaving the mount point comes before umount, which fails while a process has its working
	// directory there.
	ASSERT_EQ(0, chdir(program_directory().c_str()));
	// A tmpfs loses its content when unmounted, so all three files are copied into memory first.
	std::string party = read_file(directory + "/p"), monsters = read_file(directory + "/m");
	std::string extras = read_file(directory + "/x");
	umount(mount_point);
	rmdir(mount_point);
	EXPECT_EQ(party, old_party);
	EXPECT_EQ(monsters, old_monsters);
	EXPECT_EQ(extras, memory_of(roster_file_names, 60));
	EXPECT_NE(errors.find("No space left on device"), std::string::npos) << errors;
}

// A name of the extras file, and whether it names a plain file of the working directory.
struct ExtrasName {
	const char *name;
	bool plain;
	const char *shown;
};

// Only "." and ".." are directory names by themselves, so "..." and ".hidden" count as plain
// files. Control characters change how a name is shown, not whether it is plain: "line\nbreak" is
// loaded and saved like any other.
const ExtrasName extras_names[] = {
	// name                  plain   as a message shows it
	{"../outside",           false,  "../outside"},
	{"/tmp/outside",         false,  "/tmp/outside"},
	{"sub/file",             false,  "sub/file"},
	{"sub/",                 false,  "sub/"},
	{"",                     false,  "\"\""},
	{".",                    false,  "."},
	{"..",                   false,  ".."},
	{"../a\nb",              false,  "../a\\nb"},
	{"/\x1b[2Jx",            false,  "/\\x1b[2Jx"},
	{".hidden",              true,   ".hidden"},
	{"...",                  true,   "..."},
	{"x y",                  true,   "x y"},
	{"line\nbreak",          true,   "line\\nbreak"},
	{"Zo\xc3\xab.pty",        true,   "Zo\xc3\xab.pty"},
};

// Every name is tried as the party file, then as the monster file, each with
// "Load ..." and with "Qk Save": a plain name is loaded from and saved to; any
// other is refused with one line naming it, and the other files are still moved.
TEST_F(RosterFiles, OnlyPlainFileNamesOfTheExtrasFileAreLoadedAndSaved)
{
	for (const ExtrasName &c : extras_names) {
		for (int kind : {PARTY_FILE, MONSTER_FILE}) {
			SCOPED_TRACE(std::string("name \"") + c.name + "\" as file " + std::to_string(kind));
			empty_program_directory();
			// The folder exists so that "sub/file" is refused for its slash and not merely because
			// its folder is missing.
			ASSERT_EQ(0, mkdir("sub", 0755));
			reset_program();
			const char *party = kind == PARTY_FILE ? c.name : "p.pty", *monsters = kind == MONSTER_FILE ? c.name : "m.mon";
			// x.xta is not on disk when all files are loaded below, so the names read here stay in
			// force for the save.
			std::string extras = extras_image(party, monsters, "x.xta");
			write_file("test.xta", extras);
			load_roster_files(EXTRAS_FILE);
			std::string other = kind == PARTY_FILE ? "m.mon" : "p.pty";
			std::string image = random_bytes(SIDE, 12);
			write_file(other, image);
			if (c.plain) {
				write_file(c.name, image);
			}
			// These are byte offsets into the roster: for the party file the named half starts at
			// 0 and the other at 26,360, for the monster file the reverse.
			size_t named_side = kind == PARTY_FILE ? 0 : SIDE, other_side = SIDE - named_side;
			std::string before = memory_of(roster, sizeof roster);
			testing::internal::CaptureStderr();
			load_roster_files(ALL_ROSTER_FILES);
			std::string load_errors = testing::internal::GetCapturedStderr();
			std::string after = memory_of(roster, sizeof roster);
			// Comparing inside EXPECT_TRUE keeps a failure from printing thousands of random
			// bytes.
			EXPECT_TRUE(after.substr(other_side, SIDE) == image) << "the other file is loaded";
			EXPECT_TRUE(after.substr(named_side, SIDE) == (c.plain ? image : before.substr(named_side, SIDE)))
				<< (c.plain ? "the file is loaded" : "memory is left as it was");
			// Removing what was loaded means the save has to create the files anew for the checks
			// below to pass.
			ASSERT_EQ(0, unlink(other.c_str()));
			if (c.plain) {
				ASSERT_EQ(0, unlink(c.name));
			}
			testing::internal::CaptureStderr();
			save_roster_files(ALL_ROSTER_FILES);
			std::string save_errors = testing::internal::GetCapturedStderr();
			EXPECT_TRUE(read_file(other) == image) << "the other file is saved";
			EXPECT_TRUE(read_file("x.xta") == extras) << "the extras file is saved";
			if (c.plain) {
				EXPECT_EQ(load_errors + save_errors, "");
				EXPECT_TRUE(read_file(c.name) == image) << "the file is saved";
				continue;
			}
			std::string shown = std::string(c.shown) + ": not a file name of the working directory\n";
			// The whole output is compared, so a second message about the same name would fail as
			// well.
			EXPECT_EQ(load_errors, "gorm: cannot load " + shown);
			EXPECT_EQ(save_errors, "gorm: cannot save " + shown);
			// "", "." and ".." are at most two characters long, and "sub/" ends in a slash. None
			// can be tested this way, as they are empty or name folders that exist anyway.
			if (strlen(c.name) > 2 && c.name[strlen(c.name) - 1] != '/') {
				EXPECT_FALSE(file_exists(c.name)) << "nothing was written under the refused name";
			}
			EXPECT_EQ(0, system("test -z \"$(ls -A sub)\"")) << "nothing was written in a folder below";
		}
	}
}

}
