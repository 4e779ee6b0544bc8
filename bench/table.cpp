// Rows of the benchmark table, in fixed-width columns.
#include "bench/table.h"

#include <algorithm>
#include <cstdio>

// Column widths: figure, Gorm, reference, ratio, aim, verdict.
static const char *const ROW_FORMAT = "%-54s %12s  %-26s %6s  %-8s %s\n";

// One figure with its unit, with three significant digits or more.
static const char *format_figure(char *out, int size, double value, const char *unit)
{
	// Decimals shrink as the value grows: 0.5 prints as 0.5000, 9.5 as 9.500, 42 as 42.00 and 250
	// as 250.0.
	const char *format = value < 1 ? "%.4f %s" : value < 10 ? "%.3f %s" : value < 100 ? "%.2f %s" : "%.1f %s";
	snprintf(out, size, format, value, unit);
	// Handing the buffer back lets a call stand directly among printf's arguments; two figures in
	// one row need a buffer each.
	return out;
}

void print_table_header()
{
	printf(ROW_FORMAT, "figure", "Gorm", "reference", "ratio", "aim", "");
	printf(ROW_FORMAT, "------------------------------------------------------", "------------",
		"--------------------------", "------", "--------", "----");
}

void print_ratio_row(const char *figure, double value, double reference, const char *reference_name,
	const char *unit, double aim_ratio)
{
	char value_text[32], reference_figure[32], reference_text[64], ratio_text[16], aim_text[16];
	// An empty run list reaches here as median's -1, and one missing side is enough to drop both
	// numbers.
	if (value < 0 || reference < 0) {
		printf(ROW_FORMAT, figure, "not run", reference_name, "", "", "");
		return;
	}
	// A zero reference gives ratio 0 instead of a division by zero; the verdict tests the
	// reference again, so that 0 counts as MISS.
	double ratio = reference > 0 ? value / reference : 0;
	snprintf(reference_text, sizeof reference_text, "%s %s",
		format_figure(reference_figure, sizeof reference_figure, reference, unit), reference_name);
	snprintf(ratio_text, sizeof ratio_text, "%.2f", ratio);
	snprintf(aim_text, sizeof aim_text, "<= %.2f", aim_ratio);
	// The verdict compares the unrounded ratio: 1.153 against an aim of 1.15 prints as 1.15 yet is
	// a MISS.
	printf(ROW_FORMAT, figure, format_figure(value_text, sizeof value_text, value, unit), reference_text,
		ratio_text, aim_text, reference > 0 && ratio <= aim_ratio ? "met" : "MISS");
}

void print_limit_row(const char *figure, double value, const char *unit, double limit)
{
	char value_text[32], limit_figure[32], aim_text[40];
	if (value < 0) {
		printf(ROW_FORMAT, figure, "not run", "", "", "", "");
		return;
	}
	// Tested after the negative value, so an unmeasured figure reads "not run" even without an
	// aim.
	if (limit <= 0) {
		printf(ROW_FORMAT, figure, format_figure(value_text, sizeof value_text, value, unit), "", "", "none", "");
		return;
	}
	// Unlike the ratio aim, this one is strict: a value equal to the limit is a MISS.
	snprintf(aim_text, sizeof aim_text, "< %s", format_figure(limit_figure, sizeof limit_figure, limit, unit));
	printf(ROW_FORMAT, figure, format_figure(value_text, sizeof value_text, value, unit), "", "", aim_text,
		value < limit ? "met" : "MISS");
}

double median(std::vector<double> values)
{
	// Without this return, the even branch below would index an empty vector.
	if (values.empty())
		return -1;
	// Sorts the by-value copy, so the caller's runs keep their order.
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	// For 3, 1, 2, 10 the sorted middle pair is 2 and 3, giving 2.5.
	return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
