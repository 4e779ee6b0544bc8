// The session log of one player at a time.
#include "log/session_log.h"

int log_character = -1;
