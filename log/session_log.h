// A player's session log: the open log's player and file, and the log actions.
#pragma once

// The roster index of the player whose log is open, -1 until one is chosen.
extern int log_character;
