// Loading and saving the roster files; every save replaces the old file only once
// the new image is whole on disk.
#include "roster/roster_files.h"

#include "editor/edit_page.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "app/system_page.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

char roster_file_names[3][FILE_NAME_SIZE];

// The file name, memory region and size that one kind of roster file moves.
struct RosterFile {
	const char *name_field;
	void *memory;
	size_t size;
};

// The table of kinds 1 to 3, in the order kind 0 moves them.
static RosterFile roster_file(int kind)
{
	switch (kind) {
	case PARTY_FILE: return {roster_file_names[0], &roster[0], sizeof(CharacterRecord) * PLAYER_COUNT};
	case MONSTER_FILE: return {roster_file_names[1], &roster[FIRST_MONSTER], sizeof(CharacterRecord) * PLAYER_COUNT};
	default: return {roster_file_names[2], roster_file_names, sizeof(roster_file_names)};
	}
}

void load_roster_files(int kind)
{
	if (kind == ALL_ROSTER_FILES) {
		for (int k = PARTY_FILE; k <= EXTRAS_FILE; k++)
			load_roster_files(k);
		return;
	}
	if (kind < PARTY_FILE || kind > EXTRAS_FILE)
		return;
	RosterFile file = roster_file(kind);
	read_raw_file(field_text(file.name_field, FILE_NAME_SIZE).c_str(), file.memory, file.size);
	if (kind != EXTRAS_FILE)
		refresh_name_choices();
}

void save_roster_files(int kind)
{
	if (kind == ALL_ROSTER_FILES) {
		for (int k = PARTY_FILE; k <= EXTRAS_FILE; k++)
			save_roster_files(k);
		return;
	}
	if (kind < PARTY_FILE || kind > EXTRAS_FILE)
		return;
	RosterFile file = roster_file(kind);
	write_raw_file(field_text(file.name_field, FILE_NAME_SIZE).c_str(), file.memory, file.size);
}

void read_raw_file(const char *file_name, void *destination, size_t size)
{
	int fd = open(file_name, O_RDONLY);
	if (fd < 0)
		return;
	char *to = static_cast<char *>(destination);
	size_t done = 0;
	while (done < size) {
		ssize_t n = read(fd, to + done, size - done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0)
			break;
		done += (size_t)n;
	}
	close(fd);
}

void write_raw_file(const char *file_name, const void *source, size_t size)
{
	if (replace_file(file_name, source, size))
		return;
	fprintf(stderr, "gorm: cannot save %s: %s\n", file_name, strerror(errno));
}

// The directory part of a path, "." when it has none.
static std::string directory_of(const std::string &path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos)
		return ".";
	if (slash == 0)
		return "/";
	return path.substr(0, slash);
}

// Writes the whole buffer, retrying short writes; false on any error.
static bool write_all(int fd, const char *data, size_t size)
{
	while (size > 0) {
		ssize_t n = write(fd, data, size);
		if (n < 0 && errno == EINTR)
			continue;
		if (n <= 0) {
			if (n == 0)
				errno = EIO;
			return false;
		}
		data += n;
		size -= (size_t)n;
	}
	return true;
}

// Creates a fresh temporary file beside path; its name goes into temp_path.
static int create_temporary(const std::string &path, std::string &temp_path)
{
	for (int attempt = 0; attempt < 100; attempt++) {
		temp_path = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
		int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
		if (fd >= 0 || errno != EEXIST)
			return fd;
	}
	return -1;
}

// Flushes a directory so that a rename in it reaches the disk.
static void sync_directory(const std::string &directory)
{
	int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY);
	if (fd < 0)
		return;
	fsync(fd);
	close(fd);
}

bool replace_file(const char *path, const void *data, size_t size)
{
	struct stat old_file;
	bool existed = stat(path, &old_file) == 0;
	std::string temp_path;
	int fd = create_temporary(path, temp_path);
	if (fd < 0)
		return false;
	bool ok = (!existed || fchmod(fd, old_file.st_mode & 07777) == 0)
		&& write_all(fd, static_cast<const char *>(data), size)
		&& fsync(fd) == 0;
	int saved_errno = errno;
	if (close(fd) != 0 && ok) {
		ok = false;
		saved_errno = errno;
	}
	if (ok && rename(temp_path.c_str(), path) != 0) {
		ok = false;
		saved_errno = errno;
	}
	if (!ok) {
		unlink(temp_path.c_str());
		errno = saved_errno;
		return false;
	}
	sync_directory(directory_of(path));
	return true;
}

void initialise_defaults()
{
	sheet_tabs->value(character_page);
	accept_button->deactivate();
	cancel_button->deactivate();
	log_save_button->deactivate();
	action_choice->deactivate();
	for (int s = 0; s < SKILL_ROWS; s++) {
		skill_choices[s]->menu(skill_menu);
		skill_rank_inputs[s]->value("0");
	}
	for (int i = 0; i < ROSTER_SIZE; i++)
		snprintf(roster[i].name, sizeof roster[i].name, i < FIRST_MONSTER ? "Player-%d" : "Monst-%d", i);
	strcpy(roster_file_names[0], "test.pty");
	strcpy(roster_file_names[1], "test.mon");
	strcpy(roster_file_names[2], "test.xta");
	party_file_input->value(roster_file_names[0]);
	monster_file_input->value(roster_file_names[1]);
	extras_file_input->value(roster_file_names[2]);
	load_roster_files(ALL_ROSTER_FILES);
	for (int k = 0; k < 6; k++)
		spell_count_inputs[k]->color(spell_level_colors[k + 1]);
	refresh_name_choices();
}
