// The benchmark table: one row per figure, Gorm's value beside its reference,
// their ratio and the aim the figure is held to.
#pragma once

// Prints the column headings and the rule under them.
void print_table_header();
// A row whose aim is a ratio to a reference measured in the same run; a negative
// value or reference stands for a figure that was not measured.
void print_ratio_row(const char *figure, double value, double reference, const char *reference_name,
	const char *unit, double aim_ratio);
// A row whose aim is an upper limit (limit 0: no aim, the figure is only reported).
void print_limit_row(const char *figure, double value, const char *unit, double limit);
