// The closing report of what was left unsaved.
#include "log/unsaved_work.h"

#include "base/safe_save.h"
#include "log/kept_logs.h"
#include "roster/character_record.h"
#include "roster/roster_files.h"

#include <cstdio>
#include <string>

// The roster files by kind, as the closing report names them.
static const char *const roster_file_kinds[] = {
	// kind           what
	nullptr,          // 0 all files
	"party file",     // 1
	"monster file",   // 2
	"extras file",    // 3
};
static_assert(sizeof roster_file_kinds / sizeof roster_file_kinds[0] == EXTRAS_FILE + 1, "one entry per kind");

// A player's name as the closing report shows it.
static std::string player_name(int k)
{
	return shown_name(field_text(roster[k].name, sizeof roster[k].name).c_str());
}

void report_unsaved_work()
{
	for (int kind = PARTY_FILE; kind <= EXTRAS_FILE; kind++)
		if (roster_file_unsaved(kind))
			fprintf(stderr, "gorm: not saved: the %s %s\n", roster_file_kinds[kind],
				shown_name(roster_file_name(kind).c_str()).c_str());
	// One line per file, naming every player whose entry leads to it.
	for (int k = 0; k < PLAYER_COUNT; k++) {
		if (!log_has_unsaved_lines(k))
			continue;
		std::string file = unsaved_log_file(k);
		if (file.empty()) {
			fprintf(stderr, "gorm: not saved: the log of player %d (%s), whose name names no file\n", k, player_name(k).c_str());
			continue;
		}
		bool named_before = false;
		for (int before = 0; before < k && !named_before; before++)
			named_before = log_has_unsaved_lines(before) && file == unsaved_log_file(before);
		if (named_before)
			continue;
		std::string players = "player " + std::to_string(k) + " (" + player_name(k) + ")";
		for (int after = k + 1; after < PLAYER_COUNT; after++)
			if (log_has_unsaved_lines(after) && file == unsaved_log_file(after))
				players += " and player " + std::to_string(after) + " (" + player_name(after) + ")";
		fprintf(stderr, "gorm: not saved: %s, the log of %s\n", shown_name(file.c_str()).c_str(), players.c_str());
	}
}
