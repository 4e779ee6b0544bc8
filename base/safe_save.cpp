// The safe load and save: open only regular files, without waiting; write a
// temporary file beside the old one, flush it, rename it into place; the old
// file stays whole until the new one is, and stays for good when the user could
// not have written it in place or its last load failed.
#include "base/safe_save.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

ReadStatus read_regular_file(const char *path, std::string &content, size_t limit)
{
	content.clear();
	ReadStatus status;
	int fd = open_regular_file(path, status);
	if (fd < 0)
		return status;
	char block[65536];
	int read_error = 0;
	while (content.size() < limit) {
		ssize_t n = read_some(fd, block, std::min(sizeof block, limit - content.size()));
		if (n < 0)
			read_error = errno;
		if (n <= 0)
			break;
		content.append(block, (size_t)n);
	}
	status = finish_reading(path, fd, read_error);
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

// Creates a fresh temporary file beside path, readable and writable by its
// owner only; its name goes into temp_path.
static int create_temporary(const std::string &path, std::string &temp_path)
{
	for (int attempt = 0; attempt < 100; attempt++) {
		temp_path = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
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

// Writes the content to a temporary file beside path with write_content, gives
// it the owner and mode of the file it replaces (or those of a new file) once it
// is whole, flushes it and renames it over path. Null on success, else why it
// failed, with the old file untouched.
static const char *replace_file(const char *path, const ContentWriter &write_content)
{
	Replaced replaced;
	if (const char *refusal = replace_refusal(path, replaced))
		return refusal;
	std::string temp_path;
	int fd = create_temporary(path, temp_path);
	if (fd < 0)
		return strerror(errno);
	if (replaced.exists)
		keep_owner(fd, replaced.status);
	mode_t mode = replaced.exists ? replaced.status.st_mode & 07777 : new_file_mode();
	bool ok = write_content(fd) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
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
		return strerror(saved_errno);
	}
	sync_directory(directory_of(path));
	return nullptr;
}

bool save_file(const char *path, const void *data, size_t size)
{
	return save_file_with(path, [&](int fd) { return write_whole(fd, data, size); });
}

bool save_file_with(const char *path, const ContentWriter &write_content)
{
	const char *failure = replace_file(path, write_content);
	if (failure)
		fprintf(stderr, "gorm: cannot save %s: %s\n", shown_name(path).c_str(), failure);
	return !failure;
}
