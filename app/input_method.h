// The X input method that composes typed text (dead keys, the compose key).
#pragma once

// Keeps the toolkit from opening the input method anew each time a window of
// its own, a closed menu or a hidden tooltip, is destroyed; needs the display open.
void keep_input_method_open();
// Opens the input method the first time a text input has the keyboard focus, so
// that the window is mapped and drawn without waiting for it; call after every
// event. Until then the toolkit's own attempts to open it are turned away.
void open_input_method_for_text_focus();
