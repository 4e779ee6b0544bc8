// A library preloaded into the program under test that makes its saves and loads
// fail the way a disk can: every write failing, writes coming back short, the
// disk filling up halfway, the flush failing, the process killed at its first
// write or just before the rename that would put the new file in place, a read
// failing part-way through a file, and a file system that knows only the plain
// rename. And as someone else at work in the folder can: a symbolic link, a
// named pipe or another file swapped in at the file's name at the last moment,
// just before that rename (once: the control file is emptied then). It reads
// what to do from a control file at every open and rename, so a test can switch
// faults on and off while the program runs:
//   GORM_FAULT_CONTROL=<path>, the file holding "<fault> <part of a file name>".
// A save fault touches only files opened for writing whose path holds that part,
// a read fault only files opened for reading, a rename fault only renames onto
// such a path.
#undef _FORTIFY_SOURCE

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

enum Fault {
	NO_FAULT, WRITE_FAILS, SHORT_WRITES, DISK_FULL, FSYNC_FAILS, KILLED_BEFORE_RENAME, KILLED_AT_FIRST_WRITE, READ_FAILS_PARTWAY,
	PLAIN_RENAME_ONLY, LINK_SWAPPED_IN, FIFO_SWAPPED_IN, FILE_SWAPPED_IN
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
	{"plain-rename-only",     PLAIN_RENAME_ONLY,     false},
	{"link-swapped-in",       LINK_SWAPPED_IN,       false},
	{"fifo-swapped-in",       FIFO_SWAPPED_IN,       false},
	{"file-swapped-in",       FILE_SWAPPED_IN,       false},
};

// What a swap puts at the file's name: a link to this target, a named pipe, or a file of these bytes.
const char SWAPPED_LINK_TARGET[] = "swapped-in-target";
const char SWAPPED_FILE_BYTES[] = "a file swapped in\n";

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

// Puts a link, a named pipe or a file at path in one step, replacing what stood
// there, and empties the control file so that it happens once; plain system
// calls only. False when the fault is no swap.
static bool swap_in(Fault fault, const char *path)
{
	char side[4200];
	snprintf(side, sizeof side, "%s.swapping", path);
	if (fault == LINK_SWAPPED_IN) {
		syscall(SYS_symlinkat, SWAPPED_LINK_TARGET, AT_FDCWD, side);
	} else if (fault == FIFO_SWAPPED_IN) {
		syscall(SYS_mknodat, AT_FDCWD, side, S_IFIFO | 0644, 0);
	} else if (fault == FILE_SWAPPED_IN) {
		int fd = (int)syscall(SYS_openat, AT_FDCWD, side, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
		syscall(SYS_write, fd, SWAPPED_FILE_BYTES, sizeof SWAPPED_FILE_BYTES - 1);
		syscall(SYS_close, fd);
	} else {
		return false;
	}
	syscall(SYS_renameat, AT_FDCWD, side, AT_FDCWD, path);
	int control = (int)syscall(SYS_openat, AT_FDCWD, getenv("GORM_FAULT_CONTROL"), O_WRONLY | O_TRUNC | O_CLOEXEC);
	syscall(SYS_close, control);
	return true;
}

// What a rename onto to meets first: a kill, a swap, or nothing. False when the
// file system knows only the plain rename, so that one with flags is to fail.
static bool before_rename(const char *to)
{
	Control control = read_control();
	if (control.target[0] == '\0' || !strstr(to, control.target))
		return true;
	if (control.fault == KILLED_BEFORE_RENAME)
		kill(getpid(), SIGKILL);
	swap_in(control.fault, to);
	return control.fault != PLAIN_RENAME_ONLY;
}

int rename(const char *from, const char *to)
{
	static auto real = next<int (*)(const char *, const char *)>("rename");
	before_rename(to);
	return real(from, to);
}

// A rename with flags: the file system of a plain rename only refuses every flag.
int renameat2(int from_directory, const char *from, int to_directory, const char *to, unsigned flags)
{
	static auto real = next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
	if (!before_rename(to) && flags != 0) {
		errno = EINVAL;
		return -1;
	}
	return real(from_directory, from, to_directory, to, flags);
}

}
