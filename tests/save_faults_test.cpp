// Every save of the built program, the three roster files by "Qk Save" and a
// session log by its "Save", under the faults of a real disk: the write failing,
// writes coming back short, the disk filling up, the flush failing, a file
// system of plain renames only, the process killed at its first write or between
// writing and renaming; and under someone else at work in the folder, who swaps
// a symbolic link, a named pipe or another file in at the file's name just
// before the rename. The file on disk before the save stays whole each time (a
// swapped-in entry stays as it is, one line saying why), and the program goes on
// with its data in memory: the next save, with the fault gone, writes exactly
// what it had loaded. A killed save's temporary file is reported at the next
// start and again before the next save of its file, and stays.
#include "support/layout.h"
#include "support/program_test.h"
#include "support/records.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef GORM_FAULT_SHIM
#define GORM_FAULT_SHIM "libgorm_fault_shim.so"
#endif

namespace {

// The colour of a point of the face of "Save", clear of its label.
long log_save_face_colour(const ProgramRun &run)
{
	return pixel_color(run, log_save_button_box.x + 8, log_save_button_box.y + 5);
}

// Which save a case aims at.
enum SavePath { QUICK_SAVE, LOG_SAVE };

struct SavedFile {
	const char *name;
	SavePath path;
};

const SavedFile saved_files[] = {
	// name             saved by
	{"test.pty",        QUICK_SAVE},
	{"test.mon",        QUICK_SAVE},
	{"test.xta",        QUICK_SAVE},
	{"Brakka-0.log",    LOG_SAVE},
};

// What a fault does to a save: it fails and the previous file stays, it
// succeeds, it finds something else swapped in and leaves that as it is, or the
// program is killed.
enum Outcome { SAVE_FAILS, SAVE_SUCCEEDS, SAVE_FINDS_A_SWAP, PROGRAM_KILLED };

struct FaultCase {
	const char *fault;
	Outcome outcome;
	const char *reason;
	// What stands at the file's name after a swap, as entry_at shows it.
	const char *swapped_in;
};

const FaultCase fault_cases[] = {
	// fault                    outcome            what the program says                                                     what is then at the name
	{"write-fails",             SAVE_FAILS,        "Input/output error",                                                      ""},
	{"short-writes",            SAVE_SUCCEEDS,     "",                                                                        ""},
	{"disk-full",               SAVE_FAILS,        "No space left on device",                                                 ""},
	{"fsync-fails",             SAVE_FAILS,        "Input/output error",                                                      ""},
	{"plain-rename-only",       SAVE_SUCCEEDS,     "",                                                                        ""},
	{"link-swapped-in",         SAVE_FINDS_A_SWAP, "it changed while it was saved: it is a symbolic link, not a regular file", "link to swapped-in-target"},
	{"fifo-swapped-in",         SAVE_FINDS_A_SWAP, "it changed while it was saved: it is a named pipe, not a regular file",    "named pipe"},
	{"file-swapped-in",         SAVE_FINDS_A_SWAP, "it changed while it was saved: another file took its place",               "file holding a file swapped in\n"},
	{"killed-at-first-write",   PROGRAM_KILLED,    "",                                                                        ""},
	{"killed-before-rename",    PROGRAM_KILLED,    "",                                                                        ""},
};

// What stands at a path: a link and its target, a named pipe, a file and its bytes, or something else.
std::string entry_at(const std::string &path)
{
	struct stat status;
	if (lstat(path.c_str(), &status) != 0)
		return "nothing";
	if (S_ISLNK(status.st_mode)) {
		char target[256];
		ssize_t n = readlink(path.c_str(), target, sizeof target);
		return "link to " + std::string(target, n > 0 ? (size_t)n : 0);
	}
	if (S_ISFIFO(status.st_mode))
		return "named pipe";
	return S_ISREG(status.st_mode) ? "file holding " + read_file(path) : "something else";
}

// The line that reports a temporary file an unfinished save of file left at path.
std::string leftover_line(const std::string &file, const std::string &path)
{
	struct stat status;
	if (stat(path.c_str(), &status) != 0)
		return "no temporary file at " + path;
	char when[32];
	struct tm local;
	strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", localtime_r(&status.st_mtime, &local));
	return "gorm: an unfinished save of " + file + " left " + path.substr(path.rfind('/') + 1) + ": "
		+ std::to_string(status.st_size) + " bytes, " + when + "\n";
}

// How many times a text holds a part.
int count_of(const std::string &text, const std::string &part)
{
	int count = 0;
	for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
		count++;
	return count;
}

std::string image_of(const void *data, size_t size)
{
	return std::string(static_cast<const char *>(data), size);
}

// Ten crafted records from first on, as the file that holds them.
std::string crafted_side(int first)
{
	std::string image;
	for (int k = 0; k < PLAYER_COUNT; k++) {
		CharacterRecord record = crafted_record(first + k);
		image += image_of(&record, sizeof record);
	}
	return image;
}

// Bytes of the given size that no save of the program writes.
std::string stranger_bytes(size_t size, char seed)
{
	std::string bytes(size, '\0');
	for (size_t i = 0; i < size; i++)
		bytes[i] = (char)(seed + i * 13);
	return bytes;
}

std::string case_name(const SavedFile &file, const FaultCase &fault)
{
	return std::string(fault.fault) + " on " + file.name;
}

class SaveFaults : public ProgramTest, public ::testing::WithParamInterface<std::tuple<SavedFile, FaultCase>> {
protected:
	std::string control;
	// Each file as the program loads it at start, and the different file that
	// stands in its place on disk when a save is tried.
	struct FileBytes {
		std::string name, loaded, previous;
	};
	std::vector<FileBytes> files;

	void SetUp() override
	{
		ProgramTest::SetUp();
		control = directory + ".fault";
		std::string zeros(12, '\0'), noise = std::string(1, '\0') + std::string(11, 'x');
		files = {
			// name           loaded                                                              previous
			{"test.pty",      crafted_side(0),                                                    stranger_bytes(10 * sizeof(CharacterRecord), 'p')},
			{"test.mon",      crafted_side(10),                                                   stranger_bytes(10 * sizeof(CharacterRecord), 'm')},
			{"test.xta",      "test.pty" + zeros + "test.mon" + zeros + "test.xta" + zeros,       "test.pty" + noise + "test.mon" + noise + "test.xta" + noise},
			{"Brakka-0.log",  "New Session @ 01/03/2002 20:15\nGoblin ambush\nDam: 5 (Cur: 18)\n", "An older line\nand another\n"},
		};
		for (const FileBytes &file : files)
			write(file.name, file.loaded);
		set_fault("");
	}

	void TearDown() override
	{
		ProgramTest::TearDown();
		remove(control.c_str());
	}

	void write(const std::string &name, const std::string &bytes)
	{
		std::ofstream(path(name), std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
	}

	const FileBytes &bytes_of(const std::string &name) const
	{
		for (const FileBytes &file : files)
			if (file.name == name)
				return file;
		return files[0];
	}

	// Puts a fault on the files whose path holds target; an empty text puts none.
	void set_fault(const std::string &text)
	{
		std::ofstream(control, std::ios::trunc) << text;
	}

	// Starts the program with the fault library preloaded.
	void start_under_faults()
	{
		start({"LD_PRELOAD=" GORM_FAULT_SHIM, "GORM_FAULT_CONTROL=" + control, preload_sanitizer_options(), GORM_BINARY},
			"/usr/bin/env");
	}

	// Opens the log of the party's first player, the only log these tests save.
	void open_log()
	{
		click_main_tab(run, SESSION_LOGS_PAGE);
		pick_item(run, log_choice_box, 0, 10);
		EXPECT_TRUE(wait_until([&] { return log_save_face_colour(run) == 0xffff00; }))
			<< "\"Save\" turns yellow once the log is open";
	}

	void press_save(SavePath save)
	{
		if (save == QUICK_SAVE)
			click_box(run, quick_save_button_box);
		else
			click_box(run, log_save_button_box);
	}

	// Brings the page of the save to the front, with the log open for a log save.
	void go_to(SavePath save)
	{
		if (save == QUICK_SAVE)
			click_main_tab(run, SYSTEM_PAGE);
		else
			open_log();
	}

	bool file_holds(const std::string &name, const std::string &bytes) const
	{
		return wait_until([&] { return read_file(path(name)) == bytes; });
	}

	// The names in the working directory that no save meant to leave there.
	std::vector<std::string> leftovers() const
	{
		std::vector<std::string> names;
		DIR *listing = opendir(directory.c_str());
		if (!listing)
			return names;
		while (dirent *entry = readdir(listing)) {
			std::string name = entry->d_name;
			if (name != "." && name != ".." && name.find(".tmp") != std::string::npos)
				names.push_back(name);
		}
		closedir(listing);
		return names;
	}

	// After the program was killed in the save: the file is the previous one, a
	// restart reads it whole and reports the temporary file the save left, and
	// so does the next save of the file; the temporary file stays.
	void expect_killed_save_leaves_the_previous_file(const SavedFile &file)
	{
		const FileBytes &bytes = bytes_of(file.name);
		EXPECT_EQ(wait_for_exit(run), -1) << "the program was killed in the save";
		EXPECT_FALSE(is_running(run)) << "and did not merely hang";
		EXPECT_TRUE(read_file(path(bytes.name)) == bytes.previous) << bytes.name << " is the previous file, whole";
		std::vector<std::string> left = leftovers();
		ASSERT_EQ(left.size(), 1u) << "the killed save left its temporary file";
		EXPECT_EQ(left[0].rfind("." + bytes.name + ".gorm-", 0), 0u) << left[0];
		std::string reported = leftover_line(bytes.name, path(left[0]));
		set_fault("");
		start_under_faults();
		EXPECT_TRUE(wait_until([&] { return read_file(run.stderr_path) == reported; }))
			<< "the next start reports it: " << read_file(run.stderr_path) << " rather than " << reported;
		go_to(file.path);
		expect_a_save_after_the_kill(file);
		EXPECT_TRUE(wait_until([&] { return count_of(read_file(run.stderr_path), reported) == 2; }))
			<< "and so does the save of its file: " << read_file(run.stderr_path);
		EXPECT_EQ(read_file(run.stderr_path), reported + reported) << "nothing else";
		// A "Qk Save" goes on with the other files after the one waited for, each
		// through a temporary file of its own: wait for the whole save to end.
		EXPECT_TRUE(wait_until([&] { return leftovers() == left; }))
			<< "the temporary file stays, and it alone: " << leftovers().size() << " are left";
	}

	// After a restart: the killed save's file is read whole, and the next save writes it.
	void expect_a_save_after_the_kill(const SavedFile &file)
	{
		const FileBytes &bytes = bytes_of(file.name);
		if (file.path == QUICK_SAVE) {
			ASSERT_EQ(0, remove(path(bytes.name).c_str()));
			press_save(QUICK_SAVE);
			EXPECT_TRUE(file_holds(bytes.name, bytes.previous)) << "a restart read the previous " << bytes.name << " whole";
			return;
		}
		click_box(run, log_line_input_box);
		type_text(run, "after the crash");
		pick_item(run, action_choice_box, 0, 4);
		press_save(LOG_SAVE);
		EXPECT_TRUE(file_holds(bytes.name, bytes.previous + "after the crash\n")) << "a restart read the previous log whole";
	}

	// The files the same save writes besides the one under a fault hold what was loaded.
	void expect_the_other_files_saved_as_loaded(const SavedFile &file)
	{
		for (const SavedFile &other : saved_files) {
			if (other.path != file.path || other.name == std::string(file.name))
				continue;
			EXPECT_TRUE(read_file(path(other.name)) == bytes_of(other.name).loaded) << other.name << " is saved as loaded";
		}
	}
};

TEST_P(SaveFaults, ThePreviousFileStaysWholeAndTheProgramKeepsItsData)
{
	const SavedFile &file = std::get<0>(GetParam());
	const FaultCase &fault = std::get<1>(GetParam());
	const FileBytes &bytes = bytes_of(file.name);
	start_under_faults();
	go_to(file.path);
	write(bytes.name, bytes.previous);
	set_fault(std::string(fault.fault) + " " + bytes.name);
	press_save(file.path);
	if (fault.outcome == PROGRAM_KILLED) {
		expect_killed_save_leaves_the_previous_file(file);
		return;
	}

	std::string message = "gorm: cannot save " + bytes.name + ": " + fault.reason + "\n";
	bool refused = fault.outcome == SAVE_FAILS || fault.outcome == SAVE_FINDS_A_SWAP;
	if (refused) {
		ASSERT_TRUE(wait_until([&] { return read_file(run.stderr_path).find(message) != std::string::npos; }))
			<< read_file(run.stderr_path);
		if (fault.outcome == SAVE_FAILS) {
			EXPECT_TRUE(read_file(path(bytes.name)) == bytes.previous) << bytes.name << " is the previous file, whole";
		} else {
			EXPECT_EQ(entry_at(path(bytes.name)), fault.swapped_in) << "what was swapped in stays";
			ASSERT_EQ(0, remove(path(bytes.name).c_str()));
		}
		// The same "Qk Save" goes on with the other files, each through a temporary
		// file of its own: wait for the whole save to end.
		EXPECT_TRUE(wait_until([&] { return leftovers().empty(); }))
			<< "a failed save leaves no temporary file: " << leftovers()[0];
	} else {
		EXPECT_TRUE(file_holds(bytes.name, bytes.loaded)) << "short writes still give the whole new file";
	}
	EXPECT_TRUE(is_running(run));

	write(bytes.name, bytes.previous);
	set_fault("");
	press_save(file.path);
	EXPECT_TRUE(file_holds(bytes.name, bytes.loaded)) << "the next save writes the data the program kept";
	expect_the_other_files_saved_as_loaded(file);
	EXPECT_EQ(read_file(run.stderr_path), refused ? message : "") << "nothing but the one message";
	EXPECT_TRUE(is_running(run));
}

// The mode of the temporary file a save left behind when the program was killed
// under a fault; 0 when it left none.
class TemporaryFile : public SaveFaults {
protected:
	// The mode of the temporary file a "Qk Save" killed by the fault leaves behind (removed); 0 unless one is left.
	mode_t mode_left_by(const std::string &fault)
	{
		set_fault(fault);
		start_under_faults();
		go_to(QUICK_SAVE);
		press_save(QUICK_SAVE);
		EXPECT_EQ(wait_for_exit(run), -1) << "the program was killed under " << fault;
		std::vector<std::string> left = leftovers();
		struct stat status;
		if (left.size() != 1 || stat(path(left[0]).c_str(), &status) != 0)
			return 0;
		remove(path(left[0]).c_str());
		return status.st_mode & 07777;
	}
};

TEST_F(TemporaryFile, IsTheOwnersOnlyUntilItGetsTheFinalModeJustBeforeTheRename)
{
	ASSERT_EQ(0, chmod(path("test.pty").c_str(), 0644));
	EXPECT_EQ(mode_left_by("killed-at-first-write test.pty"), 0600u) << "while it is written";
	EXPECT_EQ(mode_left_by("killed-before-rename test.pty"), 0644u) << "when it is whole";
	EXPECT_TRUE(read_file(path("test.pty")) == bytes_of("test.pty").loaded) << "the old file is whole";
}

INSTANTIATE_TEST_SUITE_P(EverySaveAndFault, SaveFaults,
	::testing::Combine(::testing::ValuesIn(saved_files), ::testing::ValuesIn(fault_cases)),
	[](const ::testing::TestParamInfo<SaveFaults::ParamType> &info) {
		std::string name = case_name(std::get<0>(info.param), std::get<1>(info.param));
		for (char &c : name)
			if (!isalnum((unsigned char)c))
				c = '_';
		return name;
	});

}
