// The X input method that composes typed text (dead keys, the compose key).
#pragma once

// Keeps the toolkit from opening the input method anew each time a window of
// its own, a closed menu or a hidden tooltip, is destroyed; needs the display open.
void keep_input_method_open();
