// A library preloaded into the program under test that makes its saves and loads
// fail the way a disk can: every write failing, writes coming back short, the
// disk filling up halfway, the flush failing, the process killed at its first
// write or just before the rename that would put the new file in place, and a
// read failing part-way through a file. It reads what to do from a control file
// at every open, so a test can switch faults on and off while the program runs:
//   GORM_FAULT_CONTROL=<path>, the file holding "<fault> <part of a file name>".
// A save fault touches only files opened for writing whose path holds that part,
// a read fault only files opened for reading.
#undef _FORTIFY_SOURCE

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum Fault {
	NO_FAULT, WRITE_FAILS, SHORT_WRITES, DISK_FULL, FSYNC_FAILS, KILLED_BEFORE_RENAME, KILLED_AT_FIRST_WRITE, READ_FAILS_PARTWAY
};

// The control file's words for the faults, and whether a fault aims at files
// opened for reading rather than for writing.
struct FaultName {
	const char *word;
	Fault fault;
	bool on_reads;
};

const FaultName fault_names[] = {
	// word                   fault                  on reads
	{"write-fails",           WRITE_FAILS,           false},
	{"short-writes",          SHORT_WRITES,          false},
	{"disk-full",             DISK_FULL,             false},
	{"fsync-fails",           FSYNC_FAILS,           false},
	{"killed-before-rename",  KILLED_BEFORE_RENAME,  false},
	{"killed-at-first-write", KILLED_AT_FIRST_WRITE, false},
	{"read-fails-partway",    READ_FAILS_PARTWAY,    true},
};

constexpr int MAX_FD = 4096;

// What each open file descriptor is in for: its fault, and whether its one
// short write (a full disk) or its one good read (a read failing part-way) has
// been spent.
Fault fd_faults[MAX_FD];
bool fd_spent[MAX_FD];

// The fault in force and the part of a file name it aims at, from the control file.
struct Control {
	Fault fault = NO_FAULT;
	bool on_reads = false;
	char target[256] = "";
};

// Reads the control file with plain system calls, so that no call of ours comes back here.
Control read_control()
{
	Control control;
	const char *path = getenv("GORM_FAULT_CONTROL");
	if (!path)
		return control;
	int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
	if (fd < 0)
		return control;
	char text[300] = "";
	ssize_t n = syscall(SYS_read, fd, text, sizeof text - 1);
	syscall(SYS_close, fd);
	if (n <= 0)
		return control;
	text[n] = '\0';
	char *space = strchr(text, ' ');
	if (!space)
		return control;
	*space = '\0';
	char *target = space + 1;
	target[strcspn(target, "\n")] = '\0';
	for (const FaultName &name : fault_names)
		if (strcmp(text, name.word) == 0) {
			control.fault = name.fault;
			control.on_reads = name.on_reads;
		}
	strncpy(control.target, target, sizeof control.target - 1);
	return control;
}

// The fault aimed at path, when it is opened with flags.
Fault fault_for(const char *path, int flags)
{
	if (!path)
		return NO_FAULT;
	Control control = read_control();
	if (control.target[0] == '\0' || !strstr(path, control.target))
		return NO_FAULT;
	if (control.on_reads != ((flags & O_ACCMODE) == O_RDONLY))
		return NO_FAULT;
	return control.fault;
}

// Notes the fault of a freshly opened descriptor.
int remember(int fd, Fault fault)
{
	if (fd >= 0 && fd < MAX_FD) {
		fd_faults[fd] = fault;
		fd_spent[fd] = false;
	}
	return fd;
}

// The fault of an open descriptor; none for one the shim does not know.
Fault fault_of(int fd)
{
	return fd >= 0 && fd < MAX_FD ? fd_faults[fd] : NO_FAULT;
}

// The C library's own function of that name, which the shim's stands in front of.
template <typename Function>
Function next(const char *name)
{
	return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The mode argument of an open call, present only when a file may be created.
mode_t mode_argument(int flags, va_list arguments)
{
	bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
	return creates ? (mode_t)va_arg(arguments, int) : 0;
}

}

extern "C" {

int open(const char *path, int flags, ...)
{
	va_list arguments;
	va_start(arguments, flags);
	mode_t mode = mode_argument(flags, arguments);
	va_end(arguments);
	static auto real = next<int (*)(const char *, int, ...)>("open");
	return remember(real(path, flags, mode), fault_for(path, flags));
}

int open64(const char *path, int flags, ...)
{
	va_list arguments;
	va_start(arguments, flags);
	mode_t mode = mode_argument(flags, arguments);
	va_end(arguments);
	static auto real = next<int (*)(const char *, int, ...)>("open64");
	return remember(real(path, flags, mode), fault_for(path, flags));
}

int openat(int directory, const char *path, int flags, ...)
{
	va_list arguments;
	va_start(arguments, flags);
	mode_t mode = mode_argument(flags, arguments);
	va_end(arguments);
	static auto real = next<int (*)(int, const char *, int, ...)>("openat");
	return remember(real(directory, path, flags, mode), fault_for(path, flags));
}

int close(int fd)
{
	remember(fd, NO_FAULT);
	static auto real = next<int (*)(int)>("close");
	return real(fd);
}

ssize_t write(int fd, const void *data, size_t count)
{
	static auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
	switch (fault_of(fd)) {
	case WRITE_FAILS:
		errno = EIO;
		return -1;
	case SHORT_WRITES:
		return real(fd, data, count > 1 ? count / 2 : count);
	case KILLED_AT_FIRST_WRITE:
		kill(getpid(), SIGKILL);
		return -1;
	case DISK_FULL:
		if (fd_spent[fd]) {
			errno = ENOSPC;
			return -1;
		}
		fd_spent[fd] = true;
		return real(fd, data, count > 1 ? count / 2 : count);
	default:
		return real(fd, data, count);
	}
}

// A read failing part-way: the first read of the file gets half of what it
// asks for, every later one an I/O error.
ssize_t read(int fd, void *data, size_t count)
{
	static auto real = next<ssize_t (*)(int, void *, size_t)>("read");
	if (fault_of(fd) != READ_FAILS_PARTWAY)
		return real(fd, data, count);
	if (fd_spent[fd]) {
		errno = EIO;
		return -1;
	}
	fd_spent[fd] = true;
	return real(fd, data, count > 1 ? count / 2 : count);
}

int fsync(int fd)
{
	static auto real = next<int (*)(int)>("fsync");
	if (fault_of(fd) == FSYNC_FAILS) {
		errno = EIO;
		return -1;
	}
	return real(fd);
}

int rename(const char *from, const char *to)
{
	static auto real = next<int (*)(const char *, const char *)>("rename");
	Control control = read_control();
	if (control.fault == KILLED_BEFORE_RENAME && control.target[0] != '\0' && strstr(to, control.target))
		kill(getpid(), SIGKILL);
	return real(from, to);
}

}
