// The program's start-up state, for the tests and the fuzz targets that run the
// program's widgets in their own process.
#pragma once

// Puts the roster, the file names, the open log, the debug switch, the files whose
// load failed and every page back into the state a fresh start leaves them in.
void restore_start_up_state();
