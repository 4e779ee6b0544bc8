// Session logs for the benchmark.
#include "bench/log_file.h"

#include <cstdio>
#include <fstream>

// Derives line lengths, text offsets and damage figures from the line index alone, so the same
// count always yields the same bytes.
void write_log_file(const std::string &path, int lines)
{
	// Holds 156 characters, so the furthest slice, 70 characters from offset 79, still ends inside
	// the text.
	static const char *const words = "The ogre swings its club at Bran, who parries and steps back into the "
		"doorway while Mira loads another bolt and the torchlight wavers across the wet stones ";
	std::ofstream out(path, std::ios::binary);
	for (int i = 0; i < lines; i++) {
		char line[96];
		if (i % 10 == 9)
			snprintf(line, sizeof line, "Dam: %d (Cur: %d) -- round %d, the ogre's club, Bran falls back", i % 12 + 1,
				40 - i % 37, i);
		else
			snprintf(line, sizeof line, "%.*s", 50 + (i * 7) % 21, words + (i * 13) % 80);
		out << line << '\n';
	}
}

std::string with_thousands(int number)
{
	std::string digits = std::to_string(number);
	// Going right to left keeps the remaining positions valid: 1000000 gets a comma at 4, then at
	// 1.
	for (int at = (int)digits.size() - 3; at > 0; at -= 3)
		digits.insert((size_t)at, ",");
	return digits;
}
