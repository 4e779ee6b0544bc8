// Clocks and file-size limits for tests.
#include "support/faults.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

// Stands in for the clock with functions shaped like time(), and runs a body under a lowered file
// size limit while its standard error is captured.
time_t fixed_now;

time_t fixed_clock(time_t *now)
{
	if (now)
		*now = fixed_now;
	return fixed_now;
}

time_t broken_clock(time_t *)
{
	return (time_t)-1;
}

std::string stderr_under_file_size_limit(size_t limit, const std::function<void()> &body)
{
	struct rlimit saved, limited;
	getrlimit(RLIMIT_FSIZE, &saved);
	limited = saved;
	// Only the soft limit drops; the hard one stays, so the saved limit can be put back
	// afterwards.
	limited.rlim_cur = limit;
	// Unignored, SIGXFSZ would end the process before a write could fail with EFBIG.
	signal(SIGXFSZ, SIG_IGN);
	if (setrlimit(RLIMIT_FSIZE, &limited) != 0)
		ADD_FAILURE() << "cannot limit the size of written files";
	testing::internal::CaptureStderr();
	body();
	std::string errors = testing::internal::GetCapturedStderr();
	setrlimit(RLIMIT_FSIZE, &saved);
	signal(SIGXFSZ, SIG_DFL);
	return errors;
}
