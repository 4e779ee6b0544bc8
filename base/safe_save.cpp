// The safe load and save: open only regular files, without waiting; write a
// temporary file of a random name beside the old one, flush it, and put it in
// the old one's place only while that is still the file the checks saw; the old
// file stays whole until the new one is, and stays for good when the user could
// not have written it in place, its last load failed or something else took its
// place meanwhile. What an unfinished save left is reported, never deleted.
#include "base/safe_save.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The length of the well-formed UTF-8 character at text, 0 when none begins there.
static int utf8_length(const unsigned char *text)
{
	unsigned lead = text[0];
	int length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
	for (int i = 1; i < length; i++)
		if ((text[i] & 0xc0) != 0x80)
			return 0;
	bool overlong_or_surrogate = (lead == 0xe0 && text[1] < 0xa0) || (lead == 0xed && text[1] >= 0xa0)
		|| (lead == 0xf0 && text[1] < 0x90) || (lead == 0xf4 && text[1] >= 0x90);
	return overlong_or_surrogate ? 0 : length;
}

std::string shown_name(const char *name)
{
	if (name[0] == '\0')
		return "\"\"";
	std::string shown;
	const unsigned char *text = reinterpret_cast<const unsigned char *>(name);
	while (*text) {
		unsigned c = *text;
		int length = utf8_length(text);
		bool c1_control = c == 0xc2 && length == 2 && text[1] < 0xa0;
		if (c == '\\') {
			shown += "\\\\";
		} else if (c >= 0x20 && c < 0x7f) {
			shown += (char)c;
		} else if (length > 1 && !c1_control) {
			shown.append(reinterpret_cast<const char *>(text), (size_t)length);
			text += length;
			continue;
		} else {
			char escape[8];
			snprintf(escape, sizeof escape, c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : "\\x%02x", c);
			shown += escape;
		}
		text++;
	}
	return shown;
}

// The files whose last load failed: no save replaces them until a load of them
// is whole, so that what they hold is never lost to a save of what memory holds.
static std::set<std::string> unread_files;

// Why a path holds something other than a regular file, by the kind of what it holds.
struct FileKind {
	mode_t type;
	const char *reason;
};

static const FileKind file_kinds[] = {
	// type      reason
	{S_IFLNK,    "it is a symbolic link, not a regular file"},
	{S_IFDIR,    "it is a directory, not a regular file"},
	{S_IFIFO,    "it is a named pipe, not a regular file"},
	{S_IFSOCK,   "it is a socket, not a regular file"},
	{S_IFCHR,    "it is a device, not a regular file"},
	{S_IFBLK,    "it is a device, not a regular file"},
};

// Why a file of this mode is neither read nor replaced; null for a regular file.
static const char *kind_refusal(mode_t mode)
{
	if (S_ISREG(mode))
		return nullptr;
	for (const FileKind &kind : file_kinds)
		if ((mode & S_IFMT) == kind.type)
			return kind.reason;
	return "it is not a regular file";
}

// Why an open with O_NOFOLLOW failed: a symbolic link that came in the file's
// place since it was looked at, or the error itself.
static const char *open_refusal(int error)
{
	return error == ELOOP ? kind_refusal(S_IFLNK) : strerror(error);
}

// Notes that a load of path failed and says why on standard error.
static void refuse_read(const char *path, const char *reason)
{
	unread_files.insert(path);
	fprintf(stderr, "gorm: cannot load %s: %s\n", shown_name(path).c_str(), reason);
}

int open_regular_file(const char *path, ReadStatus &status)
{
	status = READ_REFUSED;
	struct stat file;
	if (lstat(path, &file) != 0) {
		if (errno != ENOENT) {
			refuse_read(path, strerror(errno));
			return -1;
		}
		unread_files.erase(path);
		status = READ_MISSING;
		return -1;
	}
	if (const char *refusal = kind_refusal(file.st_mode)) {
		refuse_read(path, refusal);
		return -1;
	}
	int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0) {
		refuse_read(path, open_refusal(errno));
		return -1;
	}
	const char *refusal = fstat(fd, &file) != 0 ? strerror(errno) : kind_refusal(file.st_mode);
	if (refusal) {
		close(fd);
		refuse_read(path, refusal);
		return -1;
	}
	status = READ_WHOLE;
	return fd;
}

ssize_t read_some(int fd, void *data, size_t size)
{
	ssize_t n;
	do
		n = read(fd, data, size);
	while (n < 0 && errno == EINTR);
	return n;
}

ReadStatus finish_reading(const char *path, int fd, int read_error)
{
	close(fd);
	if (read_error != 0) {
		refuse_read(path, strerror(read_error));
		return READ_REFUSED;
	}
	unread_files.erase(path);
	return READ_WHOLE;
}

ReadStatus read_file_with(const char *path, const ContentReader &read_content)
{
	ReadStatus status;
	int fd = open_regular_file(path, status);
	if (fd < 0)
		return status;
	int read_error = read_content(fd) ? 0 : errno;
	return finish_reading(path, fd, read_error);
}

ReadStatus read_regular_file(const char *path, std::string &content, size_t limit)
{
	content.clear();
	ReadStatus status = read_file_with(path, [&](int fd) {
		char block[65536];
		while (content.size() < limit) {
			ssize_t n = read_some(fd, block, std::min(sizeof block, limit - content.size()));
			if (n <= 0)
				return n == 0;
			content.append(block, (size_t)n);
		}
		return true;
	});
	if (status != READ_WHOLE)
		content.clear();
	return status;
}

void forget_unread_files()
{
	unread_files.clear();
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

// The last part of a path, after its last slash.
static std::string base_name_of(const std::string &path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path of a name in a directory; the name alone in the working directory.
static std::string path_in(const std::string &directory, const std::string &name)
{
	if (directory == ".")
		return name;
	return directory == "/" ? "/" + name : directory + "/" + name;
}

// A save's temporary file is ".<name>.gorm-<digits>.tmp" beside the file
// <name>, the digits random hexadecimal ones, so that no one can know the name
// before the save makes it, and the program knows its own temporaries again.
static const char TEMPORARY_MARK[] = ".gorm-";
static const char TEMPORARY_END[] = ".tmp";
constexpr size_t TEMPORARY_DIGITS = 16;

// The name of the file a name of a temporary file belongs to; empty when the
// name is not one of a temporary file of a save.
static std::string file_of_temporary(const std::string &name)
{
	const size_t mark = sizeof TEMPORARY_MARK - 1, end = sizeof TEMPORARY_END - 1;
	const size_t tail = mark + TEMPORARY_DIGITS + end;
	if (name.size() < 2 + tail || name[0] != '.' || name.compare(name.size() - end, end, TEMPORARY_END) != 0)
		return "";
	size_t digits = name.size() - end - TEMPORARY_DIGITS;
	if (name.compare(digits - mark, mark, TEMPORARY_MARK) != 0)
		return "";
	for (size_t i = digits; i < digits + TEMPORARY_DIGITS; i++)
		if (!isdigit((unsigned char)name[i]) && (name[i] < 'a' || name[i] > 'f'))
			return "";
	return name.substr(1, name.size() - 1 - tail);
}

// A fresh name for a temporary file of path, its digits from the system's
// random numbers; false, with errno set, when there are none to be had.
static bool new_temporary_name(const std::string &path, std::string &temp_path)
{
	unsigned char random[TEMPORARY_DIGITS / 2];
	ssize_t n;
	do
		n = getrandom(random, sizeof random, 0);
	while (n < 0 && errno == EINTR);
	if (n != (ssize_t)sizeof random) {
		if (n >= 0)
			errno = EIO;
		return false;
	}
	std::string digits;
	for (unsigned char byte : random) {
		digits += "0123456789abcdef"[byte >> 4];
		digits += "0123456789abcdef"[byte & 15];
	}
	temp_path = path_in(directory_of(path), "." + base_name_of(path) + TEMPORARY_MARK + digits + TEMPORARY_END);
	return true;
}

// A temporary file that an unfinished save left, and the file it was for.
struct Leftover {
	std::string path, file;
	struct stat status;
};

// The temporary files that unfinished saves left in a directory, by name: every
// one, or those of the file named only_of when it is not empty. Only regular
// files count: nothing else there is a save's.
static std::vector<Leftover> leftovers_in(const std::string &directory, const std::string &only_of)
{
	std::vector<Leftover> found;
	DIR *listing = opendir(directory.c_str());
	if (!listing)
		return found;
	while (dirent *entry = readdir(listing)) {
		std::string file = file_of_temporary(entry->d_name);
		if (file.empty() || (!only_of.empty() && file != only_of))
			continue;
		Leftover leftover{path_in(directory, entry->d_name), path_in(directory, file), {}};
		if (fstatat(dirfd(listing), entry->d_name, &leftover.status, AT_SYMLINK_NOFOLLOW) == 0
			&& S_ISREG(leftover.status.st_mode))
			found.push_back(leftover);
	}
	closedir(listing);
	std::sort(found.begin(), found.end(), [](const Leftover &a, const Leftover &b) { return a.path < b.path; });
	return found;
}

// Says on standard error, one line each, the temporary files found: their
// names, sizes and times of last change.
static void report(const std::vector<Leftover> &leftovers)
{
	for (const Leftover &leftover : leftovers) {
		char when[32];
		struct tm local;
		time_t changed = leftover.status.st_mtime;
		strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", localtime_r(&changed, &local));
		fprintf(stderr, "gorm: an unfinished save of %s left %s: %lld bytes, %s\n", shown_name(leftover.file.c_str()).c_str(),
			shown_name(leftover.path.c_str()).c_str(), (long long)leftover.status.st_size, when);
	}
}

void report_unfinished_saves(const char *directory)
{
	report(leftovers_in(directory, ""));
}

bool write_whole(int fd, const void *bytes, size_t size)
{
	const char *data = static_cast<const char *>(bytes);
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

// How much a streamed save writes between two starts of the disk.
constexpr size_t WRITEBACK_STEP = 8 << 20;

bool write_streamed(int fd, const void *data, size_t size, size_t &written)
{
	if (!write_whole(fd, data, size))
		return false;
	size_t before = written;
	written += size;
	if (before / WRITEBACK_STEP != written / WRITEBACK_STEP)
		sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
	return true;
}

// Creates a fresh temporary file beside path, of a name no one could know
// before, readable and writable by its owner only; its name goes into temp_path.
// Whatever stands at a name already, even a link, is left alone for another.
static int create_temporary(const std::string &path, std::string &temp_path)
{
	for (int attempt = 0; attempt < 10; attempt++) {
		if (!new_temporary_name(path, temp_path))
			return -1;
		int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

// What a save replaces: nothing yet, or a regular file with its status.
struct Replaced {
	bool exists;
	struct stat status;
};

// Why path must not be replaced: a symbolic link or anything but a regular file
// in its place, a file the user could not write in place (its permission bits
// and owner, as an open for writing sees them), or a file whose last load
// failed. Null when it may be, with what it replaces in replaced.
static const char *replace_refusal(const char *path, Replaced &replaced)
{
	replaced.exists = lstat(path, &replaced.status) == 0;
	if (!replaced.exists)
		return errno == ENOENT ? nullptr : strerror(errno);
	if (const char *refusal = kind_refusal(replaced.status.st_mode))
		return refusal;
	int fd = open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return open_refusal(errno);
	const char *refusal = fstat(fd, &replaced.status) != 0 ? strerror(errno) : kind_refusal(replaced.status.st_mode);
	close(fd);
	if (refusal)
		return refusal;
	if (unread_files.count(path))
		return "it could not be read, and a save would lose what it holds";
	return nullptr;
}

// The mode of a new file: read and write for everyone, less the file-creation mask.
static mode_t new_file_mode()
{
	mode_t mask = umask(0);
	umask(mask);
	return 0666 & ~mask;
}

// Gives the temporary file the old file's owner and group where the user may
// (root may, an owner may pick another group of its own); elsewhere the new
// file is the user's, as any file the user creates.
static void keep_owner(int fd, const struct stat &old)
{
	if (old.st_uid == geteuid() && old.st_gid == getegid())
		return;
	int ignored = fchown(fd, old.st_uid, old.st_gid);
	(void)ignored;
}

// True when a status is that of the file of the other one.
static bool same_file(const struct stat &a, const struct stat &b)
{
	return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why a save did not replace what came in its file's place after its checks:
// what stands there now (now null when nothing does).
static std::string changed_refusal(const struct stat *now)
{
	std::string refusal = "it changed while it was saved: ";
	if (!now)
		return refusal + "it was removed";
	const char *kind = kind_refusal(now->st_mode);
	return refusal + (kind ? kind : "another file took its place");
}

// Why a rename onto path failed with error: what stands at path now, unless
// that is still what the checks saw (the temporary file went, say).
static std::string refusal_at(const char *path, const Replaced &replaced, int error)
{
	struct stat now;
	bool exists = lstat(path, &now) == 0;
	if (exists && replaced.exists && same_file(now, replaced.status))
		return strerror(error);
	return changed_refusal(exists ? &now : nullptr);
}

// Puts the temporary file in path's place on a file system that can neither
// exchange two names nor refuse to replace one: a last look, then a plain rename.
static std::string rename_after_a_look(const std::string &temp_path, const char *path, const Replaced &replaced)
{
	struct stat now;
	bool exists = lstat(path, &now) == 0;
	if (exists != replaced.exists || (exists && !same_file(now, replaced.status)))
		return changed_refusal(exists ? &now : nullptr);
	return rename(temp_path.c_str(), path) == 0 ? "" : strerror(errno);
}

// Puts the temporary file in path's place, but only while path still holds
// what the checks saw: nothing, or the very file they saw. A missing file is
// only ever created, never replaced; an existing one is exchanged with the
// temporary file, and exchanged back when what came out is not the file that
// was checked. Empty on success, else why not, with what stands at path left as
// it is and the temporary file at temp_path.
static std::string put_in_place(const std::string &temp_path, const char *path, const Replaced &replaced)
{
	if (!replaced.exists) {
		if (renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, path, RENAME_NOREPLACE) == 0)
			return "";
		if (errno == EINVAL)
			return rename_after_a_look(temp_path, path, replaced);
		return errno == EEXIST ? refusal_at(path, replaced, errno) : strerror(errno);
	}
	if (renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, path, RENAME_EXCHANGE) != 0) {
		if (errno == EINVAL)
			return rename_after_a_look(temp_path, path, replaced);
		return errno == ENOENT ? refusal_at(path, replaced, errno) : strerror(errno);
	}
	struct stat out;
	bool out_exists = lstat(temp_path.c_str(), &out) == 0;
	if (out_exists && same_file(out, replaced.status)) {
		unlink(temp_path.c_str());
		return "";
	}
	std::string refusal = changed_refusal(out_exists ? &out : nullptr);
	if (renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, path, RENAME_EXCHANGE) != 0)
		return refusal + ", and it could not be put back: " + strerror(errno);
	return refusal;
}

// Removes the temporary file of a save that failed, when it is still the one the save wrote.
static void remove_temporary(const std::string &temp_path, const struct stat &written)
{
	struct stat now;
	if (lstat(temp_path.c_str(), &now) == 0 && same_file(now, written))
		unlink(temp_path.c_str());
}

// Writes the content to a temporary file beside path with write_content, gives
// it the owner and mode of the file it replaces (or those of a new file) once it
// is whole, flushes it and puts it in path's place. Empty on success, else why
// it failed, with what stands at path untouched.
static std::string replace_file(const char *path, const ContentWriter &write_content)
{
	Replaced replaced;
	if (const char *refusal = replace_refusal(path, replaced))
		return refusal;
	std::string temp_path;
	int fd = create_temporary(path, temp_path);
	if (fd < 0)
		return strerror(errno);
	struct stat written;
	if (fstat(fd, &written) != 0) {
		std::string failure = strerror(errno);
		close(fd);
		unlink(temp_path.c_str());
		return failure;
	}
	if (replaced.exists)
		keep_owner(fd, replaced.status);
	mode_t mode = replaced.exists ? replaced.status.st_mode & 07777 : new_file_mode();
	bool ok = write_content(fd) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
	std::string failure = ok ? "" : strerror(errno);
	if (close(fd) != 0 && ok)
		failure = strerror(errno);
	if (failure.empty())
		failure = put_in_place(temp_path, path, replaced);
	if (!failure.empty()) {
		remove_temporary(temp_path, written);
		return failure;
	}
	sync_directory(directory_of(path));
	return "";
}

bool save_file(const char *path, const void *data, size_t size)
{
	return save_file_with(path, [&](int fd) { return write_whole(fd, data, size); });
}

bool save_file_with(const char *path, const ContentWriter &write_content)
{
	report(leftovers_in(directory_of(path), base_name_of(path)));
	std::string failure = replace_file(path, write_content);
	if (!failure.empty())
		fprintf(stderr, "gorm: cannot save %s: %s\n", shown_name(path).c_str(), failure.c_str());
	return failure.empty();
}
