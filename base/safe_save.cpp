// The safe save: write a temporary file beside the old one, flush it, rename it
// into place; the old file stays whole until the new one is.
#include "base/safe_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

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

// replace_file with the content written by write_content.
static bool replace_file_with(const char *path, const ContentWriter &write_content)
{
	struct stat old_file;
	bool existed = stat(path, &old_file) == 0;
	std::string temp_path;
	int fd = create_temporary(path, temp_path);
	if (fd < 0)
		return false;
	bool ok = (!existed || fchmod(fd, old_file.st_mode & 07777) == 0)
		&& write_content(fd)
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

bool replace_file(const char *path, const void *data, size_t size)
{
	return replace_file_with(path, [&](int fd) { return write_whole(fd, data, size); });
}

bool save_file(const char *path, const void *data, size_t size)
{
	return save_file_with(path, [&](int fd) { return write_whole(fd, data, size); });
}

bool save_file_with(const char *path, const ContentWriter &write_content)
{
	if (replace_file_with(path, write_content))
		return true;
	fprintf(stderr, "gorm: cannot save %s: %s\n", path, strerror(errno));
	return false;
}
