// The wiring of the window: each widget's callback and the operation it runs.
#pragma once

// Gives every widget of the pages its callback, which runs
// the widget's operation and then refreshes the marks of unsaved work; called
// once, after the pages are built.
void wire_callbacks();
