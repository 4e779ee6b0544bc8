// Writing and reading the fight file, line by line, trusting nothing in it.
#include "encounter/fight_file.h"

#include "base/basics.h"
#include "base/safe_save.h"
#include "base/text_style.h"
#include "encounter/encounter.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"

#include <FL/Fl.H>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

// The first line of every fight file.
static const char *const FIGHT_HEADER = "gorm fight 1";

// What the file held when last read or written; empty while there is none.
static std::string fight_as_saved;

// The number of a combatant's fields before its name on a "combatant" line, and
// of an effect's before its text on an "effect" line.
constexpr int COMBATANT_FIELDS = 14;
// Both counts must match what fight_text writes, since split_fields takes everything after that
// many words as the name or text. A field added there needs its count raised here.
constexpr int EFFECT_FIELDS = 6;

// Derives the name from the party file's by replacing its last extension, so "party.x" gives
// "party.fgt". A dot in first place starts no extension: ".party" gives ".party.fgt". An empty
// result means there is no usable name, and loading and saving then do nothing.
std::string fight_file_name()
{
	std::string party = roster_file_name(PARTY_FILE);
	size_t dot = party.rfind('.');
	std::string name = (dot == std::string::npos || dot == 0 ? party : party.substr(0, dot)) + ".fgt";
	return names_plain_file(party) && names_plain_file(name) ? name : "";
}

// A text on one line of the file: a backslash doubled, every control byte as \xHH.
static std::string escaped(const std::string &text)
{
	std::string out;
	// Unsigned, so that bytes from 0x80 up compare as large values and pass through unchanged
	// instead of counting as control bytes.
	for (unsigned char c : text) {
		// Room for the four characters of an escape such as \x09 and the closing null.
		char hex[5];
		if (c == '\\')
			out += "\\\\";
		else if (c < 0x20 || c == 0x7f) {
			snprintf(hex, sizeof hex, "\\x%02x", c);
			out += hex;
		} else
			out += (char)c;
	}
	return out;
}

// The text an escaped one stands for; false for a backslash that starts neither escape.
static bool unescaped(const std::string &text, std::string &out)
{
	// On a bad escape out keeps what was decoded up to there, so callers use it only after true.
	out.clear();
	for (size_t i = 0; i < text.size(); i++) {
		if (text[i] != '\\') {
			out += text[i];
			continue;
		}
		if (i + 1 < text.size() && text[i + 1] == '\\') {
			out += '\\';
			i++;
			continue;
		}
		// The whole escape must lie within the text: with the backslash at i, its last digit is at
		// i + 3.
		if (i + 3 >= text.size() || text[i + 1] != 'x' || !isxdigit((unsigned char)text[i + 2]) ||
				!isxdigit((unsigned char)text[i + 3]))
			return false;
		out += (char)strtol(text.substr(i + 2, 2).c_str(), nullptr, 16);
		// With the loop's own step this passes all four characters of the escape.
		i += 3;
	}
	return true;
}

// True when the fight is as no fight at all leaves it: nothing typed, rolled,
// marked, taken off, copied or placed.
static bool no_fight()
{
	if (encounter_round != 0 || effect_count != 0)
		return false;
	// removed is tested only below ROSTER_SIZE, as copies have no entry there; the bound has to
	// stand before the index.
	for (int c = 0; c < MAX_COMBATANTS; c++)
		if (has_initiative_result[c] || left_out[c] || acted[c] || waiting[c] != NOT_WAITING || temp_hits[c] ||
				subdual_damage[c] || (c < ROSTER_SIZE && removed[c]) || copy_records[c] != -1)
			return false;
	return true;
}

// Writes the header, the combatants, the effects, then round and turn. The order matters to the
// reader: effects and the turn name combatants by number, so the combatant lines have to come
// first. The same text serves as the measure of whether the fight has changed since it was saved.
std::string fight_text()
{
	gather_combatants();
	std::ostringstream out;
	out << FIGHT_HEADER << "\n";
	// Maps a combatant's index to its place in the turn order, which is its number in the file.
	// Indices themselves are not written: the reader finds records by name, so a record may have
	// moved within its side of the roster.
	int numbers[MAX_COMBATANTS];
	std::fill(std::begin(numbers), std::end(numbers), -1);
	for (int i = 0; i < combatant_count; i++)
		numbers[turn_order[i]] = i;
	for (int i = 0; i < combatant_count; i++) {
		int c = turn_order[i];
		int record = record_of(c);
		// The second Orc copy, grouped, with 7 hit points and an initiative of 15, may read
		// "combatant 0 m 2 1 7 0 0 15 0 0 0 0 0 0 Orc". A roster record itself has copy number 0
		// and "-" for its hit points, which this file does not hold. The name comes last because
		// it may contain spaces.
		out << "combatant " << i << " " << (record < FIRST_MONSTER ? "p" : "m") << " "
			<< (c < FIRST_COPY ? 0 : copy_numbers[c]) << " " << grouped[c] << " ";
		if (c < FIRST_COPY)
			out << "-";
		else
			out << copy_hits[c];
		out << " " << temp_hits[c] << " " << subdual_damage[c] << " ";
		if (has_initiative_result[c])
			out << initiative_results[c];
		else
			out << "-";
		out << " " << tie_places[c] << " " << roll_offs[c] << " " << acted[c] << " " << waiting[c] << " "
			<< stable[c] << " " << left_out[c] << " " << escaped(field_text(roster[record].name, sizeof roster[record].name))
			<< "\n";
	}
	for (int e = 0; e < effect_count; e++) {
		const Effect &effect = effects[e];
		// An effect whose target or timer is not listed has no number to be written with, so it is
		// left out of the text.
		if (numbers[effect.target] == -1 || numbers[effect.timer] == -1)
			continue;
		out << "effect " << numbers[effect.target] << " " << numbers[effect.timer] << " " << effect_length_names[effect.length] << " "
			<< effect.rounds_left << " " << effect.placed_round << " " << effect.counted_round << " "
			<< escaped(field_text(effect.name, sizeof effect.name)) << "\n";
	}
	out << "round " << encounter_round << "\n";
	out << "turn ";
	if (turn_record == -1)
		out << "-";
	else
		out << numbers[turn_record];
	out << "\n";
	return out.str();
}

// A whole number within [low, high], nothing else around it.
static bool number_in(const std::string &text, long long low, long long high, long long &number)
{
	// The longest value of a long long, the lowest one with its minus sign, takes 20 characters.
	if (text.empty() || text.size() > 20)
		return false;
	char *end;
	// strtoll sets errno on overflow but does not clear it on success, so an older error would
	// otherwise refuse a good number.
	errno = 0;
	number = strtoll(text.c_str(), &end, 10);
	// strtoll itself skips leading blanks and takes a plus sign, hence the last two tests. number
	// may have been set even when the result is false.
	return errno == 0 && *end == '\0' && isdigit((unsigned char)text.back()) && number >= low && number <= high &&
		!isspace((unsigned char)text[0]) && text[0] != '+';
}

// The fields of a line: count words split at single spaces, then the rest.
static bool split_fields(const std::string &line, int count, std::vector<std::string> &fields, std::string &rest)
{
	fields.clear();
	size_t at = 0;
	for (int i = 0; i < count; i++) {
		// Two spaces in a row give an empty field, which number_in later refuses. With a count of
		// 2, "a b c d" gives "a", "b" and the rest "c d"; "a b" fails, having no space after its
		// second word.
		size_t space = line.find(' ', at);
		if (space == std::string::npos)
			return false;
		fields.push_back(line.substr(at, space - at));
		at = space + 1;
	}
	rest = line.substr(at);
	return true;
}

// The reading of one fight file: where it is, and the combatants taken so far by the file's numbers.
struct FightReading {
	std::string file;
	// Counted from 1, the header's line, for the messages.
	int line;
	std::map<long long, int> combatants;
};

// Says why a line is left out.
static void refuse_line(const FightReading &reading, const std::string &why)
{
	fprintf(stderr, "gorm: fight file %s, line %d: %s\n", shown_name(reading.file.c_str()).c_str(), reading.line,
		why.c_str());
}

// The record of a side ("p" or "m") with that name and hit points, -1 when there is none.
static int record_named(const std::string &side, const std::string &name)
{
	// Both sides hold PLAYER_COUNT records. The first match wins, and names are compared through
	// field_text, just as fight_text wrote them.
	int first = side == "p" ? 0 : FIRST_MONSTER;
	for (int r = first; r < first + PLAYER_COUNT; r++)
		if (roster[r].name[0] != '\0' && roster[r].hits_max > 0 &&
				field_text(roster[r].name, sizeof roster[r].name) == name)
			return r;
	return -1;
}

// A free copy slot, -1 when every one is taken.
static int free_slot()
{
	for (int c = FIRST_COPY; c < MAX_COMBATANTS; c++)
		if (copy_records[c] == -1)
			return c;
	return -1;
}

// A "combatant" line, taken or refused.
static void read_combatant(FightReading &reading, const std::string &line)
{
	std::vector<std::string> f;
	std::string rest, name;
	if (!split_fields(line, COMBATANT_FIELDS, f, rest) || !unescaped(rest, name) || name.empty()) {
		refuse_line(reading, "a combatant cut short or badly written: left out");
		return;
	}
	// hits and result start at 0 because a "-" in their field skips number_in, which would set
	// them.
	long long id, copy, group, hits = 0, temp, subdual, result = 0, tie, roll_off, done, wait, stays, out;
	bool numbers = number_in(f[0], 0, INT_MAX, id) && (f[1] == "p" || f[1] == "m") &&
		number_in(f[2], 0, MAX_COPIES * 1000, copy) && number_in(f[3], 0, 1, group) &&
		(f[4] == "-" || number_in(f[4], INT32_MIN, INT32_MAX, hits)) && number_in(f[5], 0, INT32_MAX, temp) &&
		number_in(f[6], 0, INT32_MAX, subdual) && (f[7] == "-" || number_in(f[7], INT32_MIN, INT32_MAX, result)) &&
		number_in(f[8], INT_MIN / 2, INT_MAX / 2, tie) && number_in(f[9], 0, INT_MAX, roll_off) &&
		number_in(f[10], 0, 1, done) && number_in(f[11], NOT_WAITING, READYING, wait) && number_in(f[12], 0, 1, stays) &&
		number_in(f[13], 0, 1, out);
	std::string shown = shown_name(name.c_str());
	// The chain above stops at the first bad field and may leave copy unset, so numbers has to be
	// tested first. A copy must bring its own hit points and a roster record must not.
	if (!numbers || (copy > 0) != (f[4] != "-")) {
		refuse_line(reading, "a bad number for " + shown + ": left out");
		return;
	}
	if (reading.combatants.count(id)) {
		refuse_line(reading, "combatant " + std::to_string(id) + " again: " + shown + " left out");
		return;
	}
	int record = record_named(f[1], name);
	if (record == -1) {
		refuse_line(reading, "dropped " + shown + (copy > 0 ? " " + std::to_string(copy) : "") + ": no " +
			(f[1] == "p" ? "player" : "monster") + " of that name with hit points in the roster");
		return;
	}
	// A roster record's slot is its own index; a copy needs a free one. Nothing of the fight is
	// changed until the slot is settled, so a refused line leaves no half-filled combatant.
	int slot = record;
	if (copy > 0) {
		// Starting as taken refuses copies of players: only monsters have them. The loop then
		// refuses a copy number already in use for the same monster.
		bool taken = record < FIRST_MONSTER;
		for (int c = FIRST_COPY; c < MAX_COMBATANTS; c++)
			taken = taken || (copy_records[c] == record && copy_numbers[c] == copy);
		// read_fight_text marks every record removed before the first line, so one that is no
		// longer removed was already taken from an earlier line.
		slot = taken ? -1 : free_slot();
	} else if (!removed[record])
		slot = -1;
	if (slot == -1) {
		refuse_line(reading, shown + (copy > 0 ? " " + std::to_string(copy) : "") + " again or no room: left out");
		return;
	}
	if (copy > 0) {
		copy_records[slot] = record;
		copy_numbers[slot] = (int)copy;
		copy_hits[slot] = (int32_t)hits;
	} else
		removed[slot] = false;
	grouped[slot] = copy > 0 && group;
	temp_hits[slot] = (int32_t)temp;
	subdual_damage[slot] = (int32_t)subdual;
	has_initiative_result[slot] = f[7] != "-";
	initiative_results[slot] = (int32_t)result;
	tie_places[slot] = (int)tie;
	roll_offs[slot] = (int)roll_off;
	acted[slot] = done;
	waiting[slot] = (int)wait;
	stable[slot] = stays;
	left_out[slot] = out;
	// Entered only now, so that effects or a turn naming a refused combatant are refused as well.
	reading.combatants[id] = slot;
}

// The combatant the file numbers id, -1 when none was taken.
static int combatant_of(const FightReading &reading, const std::string &id)
{
	long long number;
	if (!number_in(id, 0, INT_MAX, number) || !reading.combatants.count(number))
		return -1;
	return reading.combatants.at(number);
}

// An "effect" line, taken or refused.
static void read_effect(FightReading &reading, const std::string &line)
{
	std::vector<std::string> f;
	std::string rest, name;
	if (!split_fields(line, EFFECT_FIELDS, f, rest) || !unescaped(rest, name) || name.empty() ||
			name.size() >= EFFECT_NAME_SIZE) {
		refuse_line(reading, "an effect cut short or badly written: left out");
		return;
	}
	int length = -1;
	for (int l = 0; l < EFFECT_LENGTHS; l++)
		if (f[2] == effect_length_names[l])
			length = l;
	long long rounds, placed, counted;
	std::string shown = shown_name(name.c_str());
	// Only an effect counted in rounds carries a number, at least 1; for every other length the
	// field must be 0.
	if (length == -1 || !number_in(f[3], length == EFFECT_ROUNDS ? 1 : 0, length == EFFECT_ROUNDS ? INT_MAX : 0, rounds) ||
			!number_in(f[4], 0, INT32_MAX, placed) || !number_in(f[5], 0, INT32_MAX, counted)) {
		refuse_line(reading, "a bad number or length for the effect " + shown + ": left out");
		return;
	}
	int target = combatant_of(reading, f[0]), timer = combatant_of(reading, f[1]);
	if (target == -1 || timer == -1) {
		refuse_line(reading, "dropped the effect " + shown + ": its combatant is not in the fight");
		return;
	}
	// Lengths without a count have 0 rounds in the file and are added with 1; the true 0 is put
	// back below.
	if (!add_effect(target, name.c_str(), length, (int)std::max(rounds, 1LL), timer)) {
		refuse_line(reading, "the effect " + shown + " past the most a fight holds: left out");
		return;
	}
	// The effect just added is taken to be the last one, and the file's rounds replace whatever it
	// was added with.
	Effect &effect = effects[effect_count - 1];
	effect.rounds_left = (int)rounds;
	effect.placed_round = (int)placed;
	effect.counted_round = (int)counted;
}

// A "round" or "turn" line, taken or refused.
static void read_round_or_turn(FightReading &reading, const std::string &key, const std::string &value)
{
	long long round;
	// The upper limit leaves room for one more round within 32 bits.
	if (key == "round" && number_in(value, 0, INT32_MAX - 1, round)) {
		encounter_round = (int)round;
		return;
	}
	if (key == "round") {
		refuse_line(reading, "a bad round: left out");
		return;
	}
	int turn = value == "-" ? -1 : combatant_of(reading, value);
	if (value != "-" && turn == -1) {
		refuse_line(reading, "the turn of a combatant not in the fight: left out");
		return;
	}
	turn_record = turn;
}

// Returns false only for a wrong or unfinished header, and then the fight in memory is untouched.
// After that a bad line costs just itself: it is reported and the reading goes on, so true does
// not mean that every line was taken.
bool read_fight_text(const std::string &text, const std::string &file)
{
	FightReading reading{file, 1, {}};
	size_t end = text.find('\n');
	if (text.compare(0, end, FIGHT_HEADER) != 0 || end == std::string::npos) {
		refuse_line(reading, "not a fight file: nothing of it read");
		return false;
	}
	reset_encounter();
	// Has to follow the reset: each roster record starts out of the fight, and only its own line
	// brings it back. Records that the file doesn't mention thus stay out.
	std::fill(std::begin(removed), std::end(removed), true);
	for (size_t at = end + 1; at < text.size(); at = end + 1) {
		reading.line++;
		end = text.find('\n', at);
		// A line without its newline may still look valid: "round 12" cut after the 1 would read
		// as round 1. Breaking here also keeps end + 1 from wrapping round to the start of the
		// text.
		if (end == std::string::npos) {
			refuse_line(reading, "the last line cut short: left out");
			break;
		}
		std::string line = text.substr(at, end - at);
		size_t space = line.find(' ');
		std::string key = line.substr(0, space);
		std::string value = space == std::string::npos ? "" : line.substr(space + 1);
		if (key == "combatant")
			read_combatant(reading, value);
		else if (key == "effect")
			read_effect(reading, value);
		else if (key == "round" || key == "turn")
			read_round_or_turn(reading, key, value);
		else
			refuse_line(reading, "not a line of a fight file: left out");
	}
	// Rebuilds the turn order from the slots just filled.
	gather_combatants();
	return true;
}

void load_fight_file()
{
	std::string name = fight_file_name();
	std::string content;
	// One byte more than the limit is asked for, so that a file over the limit can be told from
	// one exactly at it.
	if (name.empty() || read_regular_file(name.c_str(), content, MAX_FIGHT_BYTES + 1) != READ_WHOLE)
		return;
	if (content.size() > MAX_FIGHT_BYTES) {
		fprintf(stderr, "gorm: fight file %s is larger than 1 MiB: only its first 1 MiB read\n",
			shown_name(name.c_str()).c_str());
		// The cut may fall inside a line, which read_fight_text then drops as cut short.
		content.resize(MAX_FIGHT_BYTES);
	}
	// What is remembered is the fight as taken, not the file's bytes, so refused lines alone don't
	// make it count as unsaved.
	if (read_fight_text(content, name))
		remember_fight_as_saved();
}

// With no saved text, any trace of a fight counts as unsaved. Otherwise the texts are compared, so
// renaming a combatant in the roster counts too, and so does clearing a fight that had been saved.
bool fight_unsaved()
{
	gather_combatants();
	if (fight_as_saved.empty())
		return !no_fight();
	return fight_text() != fight_as_saved;
}

// Afterwards a fight counts as unsaved even if the file on disk holds the same text.
void forget_saved_fight()
{
	fight_as_saved.clear();
}

void remember_fight_as_saved()
{
	gather_combatants();
	// With no fight and nothing saved before, the text stays empty; the list of roster records
	// would otherwise become the measure, and a mere roster change would call for a fight file.
	fight_as_saved = no_fight() && fight_as_saved.empty() ? "" : fight_text();
}

// False only when the writing failed. Having nothing to save, or no usable file name, counts as
// success.
bool save_fight_file()
{
	std::string name = fight_file_name();
	if (!fight_unsaved() || name.empty())
		return true;
	std::string text = fight_text();
	if (!save_file(name.c_str(), text.data(), text.size()))
		return false;
	// Set only after the write succeeded, so a failed save leaves the fight unsaved and a later
	// call tries again.
	fight_as_saved = text;
	return true;
}

// Only reports to stderr; it does not try to save.
void report_unsaved_fight()
{
	if (fight_unsaved())
		fprintf(stderr, "gorm: not saved: the fight file %s\n", shown_name(fight_file_name().c_str()).c_str());
}
