// The benchmark table: one row per figure, Gorm's value beside its reference,
// their ratio and the aim the figure is held to; and the medians its rows show.
#pragma once

#include <vector>

// Prints the column headings and the rule under them.
void print_table_header();
// A row whose aim is a ratio to a reference measured in the same run; a negative
// value or reference stands for a figure that was not measured.
void print_ratio_row(const char *figure, double value, double reference, const char *reference_name,
	const char *unit, double aim_ratio);
// A row whose aim is an upper limit (limit 0: no aim, the figure is only reported).
void print_limit_row(const char *figure, double value, const char *unit, double limit);
// The median of a figure's runs, the mean of the middle two for an even count; -1 for none.
double median(std::vector<double> values);
