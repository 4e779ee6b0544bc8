// The start-up state of the program: the roster's default names, the default
// file names, the roster files loaded and the first state of every page.
#pragma once

// Puts the roster, the file names and the pages' widgets in their start-up state.
void initialise_defaults();
