// A hostile campaign folder on the real window: an extras file naming files
// outside the folder or names with control characters, special files (a named
// pipe, a directory, a socket, a device, a symbolic link) where a roster file or
// a log belongs, files of another user and read-only files with the program run
// as an ordinary user, a read failing part-way through a file, and links planted
// at names a save's temporary file might have. For every
// case: nothing outside the folder changes, no file of the folder loses a byte,
// the program answers after every step, and each refusal is one line on
// standard error. A log that cannot be read is not opened, so its "Save" after
// that writes nothing.
#include "support/layout.h"
#include "support/program_test.h"
#include "support/records.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#ifndef GORM_FAULT_SHIM
#define GORM_FAULT_SHIM "libgorm_fault_shim.so"
#endif

namespace {

// The user an ordinary run of the program is, and the command that makes it so.
const uid_t NOBODY = 65534;
const char *const AS_NOBODY[] = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};

enum Entry { REGULAR, SPARSE, FIFO, DIRECTORY, SOCKET, DEVICE, SYMLINK };
// Who owns a file of the folder: the user the program runs as, or root.
enum Owner { RUNNER, ROOT };

// One entry of the campaign folder before the program starts. The content of a
// regular file is a text, or "party" (ten crafted records), "party named <name>"
// (the same with player 0 named <name>), "extras <party>|<monsters>|<extras>"
// (the 60 bytes naming three files) or "long log" (a log with a line of 300,000
// bytes and a line holding a zero byte); a sparse file's is its size in MiB; a
// symbolic link's is its target. "@" in a name stands for a folder outside the
// campaign folder, by its absolute path.
struct Fixture {
	const char *name;
	Entry entry;
	const char *content;
	mode_t mode;
	Owner owner;
};

// What a person does, in the order of a case.
enum Step { LOAD_PARTY, LOAD_MONSTERS, LOAD_EXTRAS, QUICK_SAVE, OPEN_LOG, REOPEN_LOG, ADD_LINE, SAVE_LOG, CLEAR_FAULT };

// A step and the one line it writes to standard error ("" for none).
struct Action {
	Step step;
	const char *says;
};

struct HostileCase {
	const char *title;
	std::vector<Fixture> fixture;
	bool as_nobody;
	// The fault of the fault library while the program starts ("" for none).
	const char *fault;
	const char *start_says;
	std::vector<Action> actions;
	// The fixture's files that a save replaces; every other one keeps its inode.
	std::vector<const char *> replaced;
};

const char LOG[] = "Player-0.log";
const char LOG_TEXT[] = "New Session @ 01/03/2002 20:15\nGoblin ambush\nDam: 5 (Cur: 18)\n";
const char TYPED_LINE[] = "a new line";

const HostileCase hostile_cases[] = {
	{"ExtrasNamesOutsideTheFolder",
		{{"test.xta", REGULAR, "extras ../outside|@/p|x.xta", 0644, RUNNER}},
		false, "", "",
		{{LOAD_PARTY, "gorm: cannot load ../outside: not a file name of the working directory\n"},
		 {LOAD_MONSTERS, "gorm: cannot load @/p: not a file name of the working directory\n"},
		 {QUICK_SAVE, "gorm: cannot save ../outside: not a file name of the working directory\n"
		              "gorm: cannot save @/p: not a file name of the working directory\n"}},
		{}},
	{"ExtrasNamesWithControlCharacters",
		{{"test.xta", REGULAR, "extras ../a\nb|\x1b[2J/x|..", 0644, RUNNER}},
		false, "", "",
		{{QUICK_SAVE, "gorm: cannot save ../a\\nb: not a file name of the working directory\n"
		              "gorm: cannot save \\x1b[2J/x: not a file name of the working directory\n"
		              "gorm: cannot save ..: not a file name of the working directory\n"}},
		{}},
	{"ANameWithControlCharactersThatFailsToSave",
		{{"test.xta", REGULAR, "extras new\nline|\ttab|x.xta", 0644, RUNNER},
		 {"new\nline", DIRECTORY, "", 0755, RUNNER}, {"\ttab", FIFO, "", 0644, RUNNER}},
		false, "", "",
		{{LOAD_PARTY, "gorm: cannot load new\\nline: it is a directory, not a regular file\n"},
		 {QUICK_SAVE, "gorm: cannot save new\\nline: it is a directory, not a regular file\n"
		              "gorm: cannot save \\ttab: it is a named pipe, not a regular file\n"}},
		{}},
	{"ALogNameWithControlCharacters",
		{{"test.pty", REGULAR, "party named Bad\nName\x1b", 0644, RUNNER}, {"Bad\nName\x1b.log", FIFO, "", 0644, RUNNER}},
		false, "", "",
		{{OPEN_LOG, "gorm: cannot load Bad\\nName\\x1b.log: it is a named pipe, not a regular file\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"NamedPipesForEveryRosterFile",
		{{"test.pty", FIFO, "", 0644, RUNNER}, {"test.mon", FIFO, "", 0644, RUNNER}, {"test.xta", FIFO, "", 0644, RUNNER}},
		false, "",
		"gorm: cannot load test.pty: it is a named pipe, not a regular file\n"
		"gorm: cannot load test.mon: it is a named pipe, not a regular file\n"
		"gorm: cannot load test.xta: it is a named pipe, not a regular file\n",
		{{QUICK_SAVE, "gorm: cannot save test.pty: it is a named pipe, not a regular file\n"
		              "gorm: cannot save test.mon: it is a named pipe, not a regular file\n"
		              "gorm: cannot save test.xta: it is a named pipe, not a regular file\n"}},
		{}},
	{"ANamedPipeForALog",
		{{LOG, FIFO, "", 0644, RUNNER}},
		false, "", "",
		{{OPEN_LOG, "gorm: cannot load Player-0.log: it is a named pipe, not a regular file\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"ADirectoryASocketAndADevice",
		{{"test.pty", DIRECTORY, "", 0755, RUNNER}, {"test.mon", SOCKET, "", 0644, RUNNER},
		 {"test.xta", DEVICE, "", 0666, RUNNER}},
		false, "",
		"gorm: cannot load test.pty: it is a directory, not a regular file\n"
		"gorm: cannot load test.mon: it is a socket, not a regular file\n"
		"gorm: cannot load test.xta: it is a device, not a regular file\n",
		{{QUICK_SAVE, "gorm: cannot save test.pty: it is a directory, not a regular file\n"
		              "gorm: cannot save test.mon: it is a socket, not a regular file\n"
		              "gorm: cannot save test.xta: it is a device, not a regular file\n"}},
		{}},
	{"SymbolicLinksAreNeitherFollowedNorReplaced",
		{{"test.pty", SYMLINK, "/dev/zero", 0, RUNNER}, {"test.mon", SYMLINK, "../outside", 0, RUNNER},
		 {LOG, SYMLINK, "../outside", 0, RUNNER}},
		false, "",
		"gorm: cannot load test.pty: it is a symbolic link, not a regular file\n"
		"gorm: cannot load test.mon: it is a symbolic link, not a regular file\n",
		{{QUICK_SAVE, "gorm: cannot save test.pty: it is a symbolic link, not a regular file\n"
		              "gorm: cannot save test.mon: it is a symbolic link, not a regular file\n"},
		 {OPEN_LOG, "gorm: cannot load Player-0.log: it is a symbolic link, not a regular file\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"FilesOfAnotherUserThatTheUserMayNotRead",
		{{"test.pty", REGULAR, "party", 0600, ROOT}, {"test.mon", REGULAR, "monsters", 0000, ROOT},
		 {LOG, REGULAR, LOG_TEXT, 0600, ROOT}},
		true, "",
		"gorm: cannot load test.pty: Permission denied\n"
		"gorm: cannot load test.mon: Permission denied\n",
		{{QUICK_SAVE, "gorm: cannot save test.pty: Permission denied\n"
		              "gorm: cannot save test.mon: Permission denied\n"},
		 {OPEN_LOG, "gorm: cannot load Player-0.log: Permission denied\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"ReadOnlyFilesOfAnotherUserAndOfTheUser",
		{{"test.pty", REGULAR, "party named Player-0", 0444, ROOT}, {"test.mon", REGULAR, "monsters", 0444, RUNNER},
		 {"test.xta", REGULAR, "extras test.pty|test.mon|test.xta", 0644, ROOT}, {LOG, REGULAR, LOG_TEXT, 0444, RUNNER}},
		true, "", "",
		{{QUICK_SAVE, "gorm: cannot save test.pty: Permission denied\n"
		              "gorm: cannot save test.mon: Permission denied\n"
		              "gorm: cannot save test.xta: Permission denied\n"},
		 {OPEN_LOG, ""},
		 {ADD_LINE, ""},
		 {SAVE_LOG, "gorm: cannot save Player-0.log: Permission denied\n"}},
		{}},
	{"FilesTheUserMayWriteButNotRead",
		{{"test.pty", REGULAR, "party", 0200, RUNNER}, {LOG, REGULAR, LOG_TEXT, 0222, ROOT}},
		true, "",
		"gorm: cannot load test.pty: Permission denied\n",
		{{QUICK_SAVE, "gorm: cannot save test.pty: it could not be read, and a save would lose what it holds\n"},
		 {OPEN_LOG, "gorm: cannot load Player-0.log: Permission denied\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"LinksPlantedAtTemporaryNamesNeitherBlockNorTurnASave",
		{{"test.pty", REGULAR, "party named Player-0", 0644, RUNNER}, {LOG, REGULAR, LOG_TEXT, 0644, RUNNER},
		 {".test.pty.gorm-0123456789abcdef.tmp", SYMLINK, "../outside", 0, RUNNER},
		 {".test.pty.gorm-0000000000000000.tmp", SYMLINK, "@/p", 0, RUNNER},
		 {"test.pty.tmp1-0", SYMLINK, "../outside", 0, RUNNER},
		 {".Player-0.log.gorm-ffffffffffffffff.tmp", SYMLINK, "../outside", 0, RUNNER}},
		false, "", "",
		{{QUICK_SAVE, ""},
		 {OPEN_LOG, ""},
		 {ADD_LINE, ""},
		 {SAVE_LOG, ""}},
		{"test.pty", LOG}},
	{"AFileOfAnotherUserThatAnyoneMayWriteIsReplaced",
		{{"test.pty", REGULAR, "party", 0666, ROOT}},
		true, "", "",
		{{QUICK_SAVE, ""}},
		{"test.pty"}},
	{"ARosterFileWhoseReadingFailsPartway",
		{{"test.pty", REGULAR, "party", 0644, RUNNER}, {"test.mon", REGULAR, "monsters", 0644, RUNNER}},
		false, "read-fails-partway test.pty",
		"gorm: cannot load test.pty: Input/output error\n",
		{{QUICK_SAVE, "gorm: cannot save test.pty: it could not be read, and a save would lose what it holds\n"},
		 {CLEAR_FAULT, ""},
		 {QUICK_SAVE, "gorm: cannot save test.pty: it could not be read, and a save would lose what it holds\n"},
		 {LOAD_PARTY, ""},
		 {QUICK_SAVE, ""}},
		{"test.pty", "test.mon"}},
	{"ALogWhoseReadingFailsPartway",
		{{LOG, REGULAR, LOG_TEXT, 0644, RUNNER}},
		false, "read-fails-partway Player-0.log", "",
		{{OPEN_LOG, "gorm: cannot load Player-0.log: Input/output error\n"},
		 {SAVE_LOG, ""},
		 {CLEAR_FAULT, ""},
		 {REOPEN_LOG, ""},
		 {ADD_LINE, ""},
		 {SAVE_LOG, ""}},
		{LOG}},
	{"ALongLineAndAZeroByteAreDrawnAndKeptWhole",
		{{LOG, REGULAR, "long log", 0644, RUNNER}},
		false, "", "",
		{{OPEN_LOG, ""},
		 {ADD_LINE, ""},
		 {SAVE_LOG, ""}},
		{LOG}},
	{"AnEndlessLogIsALinkToDevZero",
		{{LOG, SYMLINK, "/dev/zero", 0, RUNNER}},
		false, "", "",
		{{OPEN_LOG, "gorm: cannot load Player-0.log: it is a symbolic link, not a regular file\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"ADeviceForALog",
		{{LOG, DEVICE, "", 0666, RUNNER}},
		false, "", "",
		{{OPEN_LOG, "gorm: cannot load Player-0.log: it is a device, not a regular file\n"},
		 {SAVE_LOG, ""}},
		{}},
	{"ALogLargerThanALogMayHold",
		{{LOG, SPARSE, "600", 0644, RUNNER}},
		false, "", "",
		{{OPEN_LOG, "gorm: cannot open Player-0.log: larger than the 536870912 bytes (512 MiB) a log may hold\n"},
		 {SAVE_LOG, ""}},
		{}},
};

void PrintTo(const HostileCase &c, std::ostream *out)
{
	*out << c.title;
}

// Ten crafted records from first on, as the file that holds them.
std::string crafted_side(int first, const char *first_name = nullptr)
{
	std::string image;
	for (int k = 0; k < PLAYER_COUNT; k++) {
		CharacterRecord record = crafted_record(first + k);
		if (first_name && k == 0) {
			memset(record.name, 0, sizeof record.name);
			strncpy(record.name, first_name, sizeof record.name - 1);
		}
		image.append(reinterpret_cast<const char *>(&record), sizeof record);
	}
	return image;
}

// The 60 bytes of an extras file naming the three files of "a|b|c".
std::string extras_image(const std::string &names)
{
	std::string image(60, '\0');
	size_t start = 0;
	for (int i = 0; i < 3; i++) {
		size_t end = std::min(names.find('|', start), names.size());
		image.replace(20 * i, end - start, names, start, end - start);
		start = end + 1;
	}
	return image;
}

// Replaces every "@" of a text by the outside folder's path.
std::string with_outside(std::string text, const std::string &outside)
{
	for (size_t at; (at = text.find('@')) != std::string::npos;)
		text.replace(at, 1, outside);
	return text;
}

// What a fixture's file holds, as its content text says.
std::string content_of(const std::string &content, const std::string &outside)
{
	if (content == "party")
		return crafted_side(0);
	if (content == "monsters")
		return crafted_side(10);
	if (content.rfind("party named ", 0) == 0)
		return crafted_side(0, content.c_str() + strlen("party named "));
	if (content.rfind("extras ", 0) == 0)
		return extras_image(with_outside(content.substr(strlen("extras ")), outside));
	if (content == "long log")
		return "before the long line\n" + std::string(300000, 'x') + std::string("\nzero \0 byte\nlast line\n", 23);
	return content;
}

// Files larger than this are known by their size alone.
const off_t MAX_SNAPSHOT_BYTES = 16 << 20;

// What a path holds: its kind, its bytes (a link's target; a large file's size), its mode and inode.
struct Snapshot {
	mode_t mode;
	ino_t inode;
	std::string bytes;
};

Snapshot snapshot_of(const std::string &path)
{
	struct stat status;
	if (lstat(path.c_str(), &status) != 0)
		return {0, 0, ""};
	Snapshot snapshot{status.st_mode, status.st_ino, ""};
	if (S_ISREG(status.st_mode) && status.st_size > MAX_SNAPSHOT_BYTES) {
		snapshot.bytes = "<" + std::to_string(status.st_size) + " bytes>";
	} else if (S_ISREG(status.st_mode)) {
		snapshot.bytes = read_file(path);
	} else if (S_ISLNK(status.st_mode)) {
		char target[4096];
		ssize_t n = readlink(path.c_str(), target, sizeof target);
		snapshot.bytes.assign(target, n > 0 ? (size_t)n : 0);
	}
	return snapshot;
}

// Every entry below a folder, but for the folders left out, by its path.
void snapshot_tree(const std::string &folder, const std::vector<std::string> &left_out,
	std::map<std::string, Snapshot> &tree)
{
	DIR *listing = opendir(folder.c_str());
	if (!listing)
		return;
	while (dirent *entry = readdir(listing)) {
		std::string name = entry->d_name, path = folder + "/" + name;
		if (name == "." || name == ".." || std::find(left_out.begin(), left_out.end(), path) != left_out.end())
			continue;
		Snapshot snapshot = snapshot_of(path);
		tree[path] = snapshot;
		if (S_ISDIR(snapshot.mode))
			snapshot_tree(path, left_out, tree);
	}
	closedir(listing);
}

bool same_entry(const Snapshot &a, const Snapshot &b)
{
	return a.mode == b.mode && a.inode == b.inode && a.bytes == b.bytes;
}


class HostileFolder : public ProgramTest, public ::testing::WithParamInterface<HostileCase> {
protected:
	std::string campaign, outside, control, home, shim, program;
	std::map<std::string, Snapshot> before_outside, before_campaign;
	std::string expected_stderr;
	int barriers = 0;

	void SetUp() override
	{
		ProgramTest::SetUp();
		char pattern[] = "/tmp/gXXXXXX";
		ASSERT_NE(mkdtemp(pattern), nullptr);
		outside = pattern;
		campaign = directory + "/campaign";
		control = directory + ".fault";
		home = directory + ".home";
		ASSERT_EQ(0, mkdir(home.c_str(), 0755));
		ASSERT_EQ(0, chown(home.c_str(), NOBODY, NOBODY));
		ASSERT_EQ(0, chmod(directory.c_str(), 0755));
		ASSERT_EQ(0, mkdir(campaign.c_str(), 0755));
		write_regular(directory + "/outside", "bytes outside the folder\n", 0666);
		write_regular(outside + "/p", crafted_side(0), 0666);
		write_regular(control, "", 0644);
		// The program and the fault library, where the ordinary user may reach them:
		// the build tree may lie in a folder that only root may enter, such as root's home.
		shim = home + "/libgorm_fault_shim.so";
		write_regular(shim, read_file(GORM_FAULT_SHIM), 0644);
		program = home + "/gorm";
		write_regular(program, read_file(GORM_BINARY), 0755);
	}

	void TearDown() override
	{
		ProgramTest::TearDown();
		remove(control.c_str());
		if (home.rfind("/tmp/gorm-test-", 0) == 0) {
			EXPECT_EQ(0, system(("rm -rf --one-file-system '" + home + "'").c_str()));
		}
		if (outside.rfind("/tmp/g", 0) == 0) {
			EXPECT_EQ(0, system(("rm -rf --one-file-system '" + outside + "'").c_str()));
		}
	}

	// Writes a regular file of these bytes and gives it the mode.
	void write_regular(const std::string &path, const std::string &bytes, mode_t mode)
	{
		std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), (std::streamsize)bytes.size());
		ASSERT_EQ(0, chmod(path.c_str(), mode));
	}

	// Puts what the fixture names in the campaign folder (a file, a device, a link ...), with its owner.
	void make_entry(const Fixture &f)
	{
		std::string path = campaign + "/" + with_outside(f.name, outside);
		switch (f.entry) {
		case REGULAR: write_regular(path, content_of(f.content, outside), f.mode); break;
		case SPARSE:
			write_regular(path, "", f.mode);
			ASSERT_EQ(0, truncate(path.c_str(), (off_t)atoi(f.content) << 20));
			break;
		case FIFO: ASSERT_EQ(0, mkfifo(path.c_str(), f.mode)); break;
		case DIRECTORY: ASSERT_EQ(0, mkdir(path.c_str(), f.mode)); break;
		case DEVICE: ASSERT_EQ(0, mknod(path.c_str(), S_IFCHR | f.mode, makedev(1, 5))) << "a device like /dev/zero"; break;
		case SYMLINK: ASSERT_EQ(0, symlink(f.content, path.c_str())); break;
		case SOCKET: {
			int fd = socket(AF_UNIX, SOCK_STREAM, 0);
			sockaddr_un address{};
			address.sun_family = AF_UNIX;
			ASSERT_LT(path.size(), sizeof address.sun_path);
			strcpy(address.sun_path, path.c_str());
			ASSERT_EQ(0, bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address));
			close(fd);
			break;
		}
		}
		uid_t owner = f.owner == RUNNER && GetParam().as_nobody ? NOBODY : 0;
		ASSERT_EQ(0, lchown(path.c_str(), owner, owner));
	}

	// The folder around the campaign folder, and the folder named by its absolute path.
	void snapshot_outside(std::map<std::string, Snapshot> &tree)
	{
		snapshot_tree(directory, {campaign}, tree);
		snapshot_tree(outside, {}, tree);
	}

	// Tells the fault library what to do from the next open on.
	void set_fault(const std::string &text)
	{
		write_regular(control, text, 0644);
	}

	// Starts the program in the campaign folder under the fault library, as the case's user.
	void start_in_campaign()
	{
		const HostileCase &c = GetParam();
		std::vector<std::string> command = {"LD_PRELOAD=" + shim, "GORM_FAULT_CONTROL=" + control,
			preload_sanitizer_options()};
		if (c.as_nobody) {
			// The toolkit's fonts keep their cache in a home of the user's own.
			command.push_back("HOME=" + home);
			command.push_back("XDG_CACHE_HOME=" + home);
			command.insert(command.end(), std::begin(AS_NOBODY), std::end(AS_NOBODY));
		}
		command.push_back(program);
		run = start_program(display, campaign, command, "/usr/bin/env");
		ASSERT_TRUE(wait_for_window(run)) << read_file(run.stderr_path);
	}

	// Waits until the program has handled every earlier click: switches the
	// debug trace on and off again and waits for the line of the second switch.
	bool answered()
	{
		click_main_tab(run, SYSTEM_PAGE);
		click_box(run, debug_button_box);
		click_box(run, debug_button_box);
		barriers++;
		return wait_until([&] {
			std::string out = read_file(run.stdout_path);
			int count = 0;
			for (size_t at = 0; (at = out.find("dASD: 0\n", at)) != std::string::npos; at++)
				count++;
			return count >= barriers;
		});
	}

	// Picks entry index of "Load:" on the Session Logs page.
	void pick_log(int index)
	{
		click_main_tab(run, SESSION_LOGS_PAGE);
		pick_item(run, log_choice_box, index, 10);
	}

	// Takes one step of a case on the window.
	void take(Step step)
	{
		switch (step) {
		case LOAD_PARTY: click_main_tab(run, SYSTEM_PAGE); click_box(run, load_party_button_box); break;
		case LOAD_MONSTERS: click_main_tab(run, SYSTEM_PAGE); click_box(run, load_monsters_button_box); break;
		case LOAD_EXTRAS: click_main_tab(run, SYSTEM_PAGE); click_box(run, load_extras_button_box); break;
		case QUICK_SAVE: click_main_tab(run, SYSTEM_PAGE); click_box(run, quick_save_button_box); break;
		case OPEN_LOG: pick_log(0); break;
		case REOPEN_LOG: pick_log(1); pick_log(0); break;
		case ADD_LINE:
			click_main_tab(run, SESSION_LOGS_PAGE);
			click_box(run, log_line_input_box);
			type_text(run, TYPED_LINE);
			pick_item(run, action_choice_box, 0, 4);
			break;
		case SAVE_LOG: click_main_tab(run, SESSION_LOGS_PAGE); click_box(run, log_save_button_box); break;
		case CLEAR_FAULT: set_fault(""); break;
		}
	}
};

TEST_P(HostileFolder, NothingOutsideChangesNoFileLosesBytesAndEachRefusalIsOneLine)
{
	const HostileCase &c = GetParam();
	for (const Fixture &f : c.fixture)
		make_entry(f);
	if (c.as_nobody) {
		ASSERT_EQ(0, chown(campaign.c_str(), NOBODY, NOBODY));
	}
	set_fault(c.fault);
	snapshot_outside(before_outside);
	snapshot_tree(campaign, {}, before_campaign);

	start_in_campaign();
	expected_stderr = with_outside(c.start_says, outside);
	EXPECT_TRUE(answered()) << "the program answers after start-up";
	EXPECT_EQ(read_file(run.stderr_path), expected_stderr) << "at start-up";
	for (const Action &action : c.actions) {
		take(action.step);
		EXPECT_TRUE(answered()) << "the program answers after step " << action.step;
		expected_stderr += with_outside(action.says, outside);
		EXPECT_EQ(read_file(run.stderr_path), expected_stderr) << "after step " << action.step;
	}

	std::map<std::string, Snapshot> after_outside;
	snapshot_outside(after_outside);
	for (const auto &entry : before_outside) {
		auto now = after_outside.find(entry.first);
		EXPECT_TRUE(now != after_outside.end() && same_entry(entry.second, now->second))
			<< entry.first << " outside the folder changed";
	}
	for (const auto &entry : after_outside)
		EXPECT_TRUE(before_outside.count(entry.first)) << entry.first << " appeared outside the folder";
	for (const auto &entry : before_campaign) {
		Snapshot now = snapshot_of(entry.first);
		std::string name = entry.first.substr(campaign.size() + 1);
		bool replaced = std::find_if(c.replaced.begin(), c.replaced.end(),
			[&](const char *r) { return name == r; }) != c.replaced.end();
		EXPECT_EQ(now.mode & S_IFMT, entry.second.mode & S_IFMT) << name << " is what it was";
		EXPECT_TRUE(now.bytes.compare(0, entry.second.bytes.size(), entry.second.bytes) == 0)
			<< name << " lost no byte";
		EXPECT_EQ(now.inode != entry.second.inode, replaced) << name << (replaced ? " is" : " is not") << " replaced";
	}
	EXPECT_TRUE(is_running(run));
	click_main_tab(run, SESSION_LOGS_PAGE);
	EXPECT_TRUE(answered());
	click_main_tab(run, SESSION_LOGS_PAGE);
	screenshot(run, std::string(GORM_SCREENSHOT_DIR) + "/hostile-" + c.title + ".png");
	std::string said = read_file(run.stderr_path);
	for (size_t at; (at = said.find('\n')) != std::string::npos && at + 1 < said.size();)
		said.replace(at, 1, " <br> ");
	printf("| %s | %s |\n", c.title, said.empty() ? "(nothing)" : said.substr(0, said.size() - 1).c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryCase, HostileFolder, ::testing::ValuesIn(hostile_cases),
	[](const ::testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.title); });

}
