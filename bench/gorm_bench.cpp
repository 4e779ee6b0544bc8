// In-process figures of Gorm's own operations on its real widgets under the X
// server of DISPLAY: session logs of 10,000, 100,000 and 1,000,000 lines saved,
// each save in turn with a plain loop that writes the same bytes as a safe save
// does (write, fsync, rename, fsync of the directory); then, timed with Google
// Benchmark, the name search of the "Spells" page keystroke by keystroke, "Qk
// Save", the X input method opened once, as the toolkit opens it, and the
// encounter page's rows; last the growth table of the log actions (log_growth).
// A timed operation runs through its widget's callback; where a figure says
// "drawn" it ends with the window drawn and the X server done (Fl::flush,
// XSync), as a person would see it. Every row is the median of 11 runs. The table
// of medians goes to standard output, Google Benchmark's own report to standard error.
#include "bench/log_file.h"
#include "bench/log_growth.h"
#include "bench/table.h"

#include "app/app.h"
#include "app/system_page.h"
#include "encounter/encounter.h"
#include "encounter/encounter_actions.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "spells/spells_page.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

constexpr int REPETITIONS = 11;
constexpr int SAVE_PAIRS = 11;
const char *const PLAIN_COPY = "plain-copy.log";
const char *const PLAIN_TEMPORARY = "plain-copy.log.tmp";
const char *const SEARCHED_NAME = "cure light wounds";

// The log of a size: player k's log holds LOG_SIZES[k] lines.
static std::string log_file(int size_index)
{
	return "Player-" + std::to_string(size_index) + ".log";
}

// Draws whatever the last operation damaged and waits until the X server has done it.
static void draw_window()
{
	Fl::flush();
	XSync(fl_display, False);
}

// Shows one page of the main tabs, drawn.
static void show_page(Fl_Widget *page)
{
	main_tabs->value(page);
	draw_window();
}

// Picks player k's log in "Load:", as a click there does, and waits until all of
// its lines are in the log browser.
static void open_log(int k)
{
	log_choice->value(k);
	log_choice->do_callback();
	while (log_browser->size() < LOG_SIZES[k])
		Fl::wait(0);
	draw_window();
}

// The log's bytes, read once, for the plain write loop.
static std::string read_log_bytes(int k)
{
	std::ifstream in(log_file(k), std::ios::binary);
	std::stringstream bytes;
	bytes << in.rdbuf();
	return bytes.str();
}

// Writes bytes to a file as a safe save does: a temporary file written and
// flushed to the disk, renamed over the old one, the directory flushed.
static void plain_safe_write(const std::string &bytes)
{
	int fd = open(PLAIN_TEMPORARY, O_WRONLY | O_CREAT | O_TRUNC, 0644);
	for (size_t done = 0; done < bytes.size();) {
		ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
		if (wrote <= 0)
			break;
		done += (size_t)wrote;
	}
	fsync(fd);
	close(fd);
	rename(PLAIN_TEMPORARY, PLAIN_COPY);
	int directory = open(".", O_RDONLY | O_DIRECTORY);
	fsync(directory);
	close(directory);
}

// The medians of Gorm's "Save" of the log of each size and of the plain safe
// write of the same bytes, in milliseconds. The two alternate, the first of each
// pair in turn, so that both meet the same load on the machine and its disk.
struct SaveTimes {
	double gorm[LOG_SIZE_COUNT], plain[LOG_SIZE_COUNT];
};

// How long an action takes, in milliseconds of the wall clock.
static double milliseconds_of(const std::function<void()> &action)
{
	auto start = std::chrono::steady_clock::now();
	action();
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times the saves of each log size against the plain safe write of its bytes.
static SaveTimes time_saves()
{
	SaveTimes times;
	show_page(session_logs_page);
	for (int k = 0; k < LOG_SIZE_COUNT; k++) {
		open_log(k);
		std::string bytes = read_log_bytes(k);
		std::vector<double> gorm, plain;
		auto gorm_save = [] { log_save_button->do_callback(); draw_window(); };
		auto plain_write = [&] { plain_safe_write(bytes); };
		for (int pair = 0; pair < SAVE_PAIRS; pair++) {
			bool gorm_first = pair % 2 == 0;
			double first = milliseconds_of(gorm_first ? std::function<void()>(gorm_save) : plain_write);
			double second = milliseconds_of(gorm_first ? std::function<void()>(plain_write) : gorm_save);
			gorm.push_back(gorm_first ? first : second);
			plain.push_back(gorm_first ? second : first);
		}
		unlink(PLAIN_COPY);
		times.gorm[k] = median(gorm);
		times.plain[k] = median(plain);
	}
	return times;
}

// The X input method opened and closed again, as the toolkit opens it (the
// program itself, when a text input first has the focus): in a UTF-8 locale
// without an input method server, Xlib reads the locale's compose table each
// time. Xlib's own XOpenIM, past the program's, which turns the toolkit away
// until then.
static void input_method_open(benchmark::State &state)
{
	using OpenInputMethod = XIM (*)(Display *, struct _XrmHashBucketRec *, char *, char *);
	auto xlib_open = reinterpret_cast<OpenInputMethod>(dlsym(RTLD_NEXT, "XOpenIM"));
	for (auto _ : state) {
		XIM input_method = xlib_open(fl_display, nullptr, nullptr, nullptr);
		if (input_method)
			XCloseIM(input_method);
	}
}

// One keystroke of typing the searched name for the class at state.range(0):
// the search text grows by one letter each time and starts again when whole.
static void spell_search_keystroke(benchmark::State &state)
{
	show_page(spells_page);
	class_choice->value((int)state.range(0));
	class_choice->do_callback();
	draw_window();
	size_t typed = 0, length = strlen(SEARCHED_NAME);
	for (auto _ : state) {
		typed = typed % length + 1;
		spell_search_input->value(SEARCHED_NAME, (int)typed);
		spell_search_input->do_callback();
		draw_window();
	}
}

// "Qk Save" of the roster's three files, drawn.
static void quick_save(benchmark::State &state)
{
	show_page(system_page);
	for (auto _ : state) {
		quick_save_button->do_callback();
		draw_window();
	}
}

// Registers one benchmark timed by the wall clock, reported as the median of its repetitions.
static benchmark::internal::Benchmark *register_timed(const char *name, void (*function)(benchmark::State &))
{
	return benchmark::RegisterBenchmark(name, function)
		->UseRealTime()
		->Unit(benchmark::kMillisecond)
		->Repetitions(REPETITIONS)
		->ReportAggregatesOnly(true);
}

// Builds the program's window in a fresh working directory below the current
// one (so that files go to the same disk as the build), and shows it.
static bool start_program()
{
	char pattern[] = "bench-files-XXXXXX";
	if (!mkdtemp(pattern) || chdir(pattern) != 0)
		return false;
	static char name[] = "gorm";
	static char *arguments[] = {name, nullptr};
	open_main_window(1, arguments);
	for (int k = 0; k < LOG_SIZE_COUNT; k++)
		write_log_file(log_file(k), LOG_SIZES[k]);
	while (!main_window->shown() || !main_window->visible())
		Fl::wait(0.1);
	draw_window();
	return true;
}

// The median real time of a benchmark in milliseconds, from the CSV report; -1 when missing.
static double median_milliseconds(const std::string &report, const std::string &name)
{
	std::istringstream lines(report);
	std::string line;
	std::string prefix = "\"" + name + "/";
	while (std::getline(lines, line)) {
		size_t end_of_name = line.find("\",");
		if (line.rfind(prefix, 0) != 0 || end_of_name == std::string::npos)
			continue;
		if (line.compare(end_of_name - 7, 7, "_median") != 0)
			continue;
		std::istringstream fields(line.substr(end_of_name + 2));
		std::string iterations, real_time;
		std::getline(fields, iterations, ',');
		std::getline(fields, real_time, ',');
		return atof(real_time.c_str());
	}
	return -1;
}

// Prints the rows of the in-process figures.
static void print_rows(const std::string &report, const SaveTimes &saves)
{
	char figure[80];
	for (int k = 0; k < LOG_SIZE_COUNT; k++) {
		std::string count = with_thousands(LOG_SIZES[k]);
		snprintf(figure, sizeof figure, "save %s lines (safe save, flushed)", count.c_str());
		print_ratio_row(figure, saves.gorm[k], saves.plain[k], "write+fsync+rename+dir", "ms", 1.3);
	}
	print_limit_row("name search per keystroke, Cleric", median_milliseconds(report, "spell_search_keystroke/0"),
		"ms", 1);
	print_limit_row("name search per keystroke, Mage", median_milliseconds(report, "spell_search_keystroke/1"),
		"ms", 1);
	print_limit_row("\"Qk Save\" of the roster, flushed to disk", median_milliseconds(report, "quick_save"), "ms", 0);
	print_limit_row("X input method opened (compose table read)", median_milliseconds(report, "input_method_open"),
		"ms", 0);
}

// The player the encounter rows act on: a damage adds a line to its log.
constexpr int PICKED_PLAYER = 5;

// The encounter page with all twenty records fighting, a player picked: what the
// roster holds is put back when the benchmark ends, so that the other rows meet
// it as it was.
static void run_encounter(benchmark::State &state, void (*step)(int iteration))
{
	static CharacterRecord saved[ROSTER_SIZE];
	memcpy(saved, roster, sizeof roster);
	for (int r = 0; r < ROSTER_SIZE; r++) {
		roster[r].hits_max = roster[r].hits_cur = 20 + r;
		roster[r].initiative = r % 7 - 2;
	}
	show_page(actions_page);
	seed_dice(2002);
	roll_button->do_callback();
	for (int line = 1; line <= combatant_count; line++)
		if (turn_order[line - 1] == PICKED_PLAYER)
			combatant_browser->select(line);
	combatant_browser->do_callback();
	draw_window();
	int iteration = 0;
	for (auto _ : state) {
		step(iteration++);
		draw_window();
	}
	memcpy(roster, saved, sizeof roster);
}

// A result typed for the picked combatant and Enter: the list re-sorted and drawn.
static void encounter_resort(benchmark::State &state)
{
	run_encounter(state, [](int iteration) {
		initiative_result_input->value(iteration % 2 ? "30" : "-5");
		initiative_result_input->do_callback();
	});
}

// A damage typed for the picked combatant and Enter, then the same healed back.
static void encounter_damage(benchmark::State &state)
{
	run_encounter(state, [](int iteration) {
		encounter_damage_input->value(iteration % 2 ? "-3" : "3");
		encounter_damage_input->do_callback();
	});
}

// A fireball of 3d6 on the picked player and the two lines below, then the
// same healed back with -3d6.
static void encounter_fireball(benchmark::State &state)
{
	run_encounter(state, [](int iteration) {
		if (iteration == 0) {
			int first = combatant_browser->value();
			for (int line = first + 1; line <= first + 2; line++)
				toggle_pick((line - 1) % combatant_count + 1);
		}
		encounter_damage_input->value(iteration % 2 ? "-3d6" : "3d6");
		encounter_damage_input->do_callback();
	});
}

// A damage to the picked player and its undo: the log line taken back again.
static void encounter_undo(benchmark::State &state)
{
	run_encounter(state, [](int) {
		encounter_damage_input->value("7");
		encounter_damage_input->do_callback();
		run_encounter_action(UNDO_ACTION);
	});
}

// "Next" through the order, round after round.
static void encounter_next(benchmark::State &state)
{
	run_encounter(state, [](int) { next_button->do_callback(); });
}

// Registers the encounter page's rows.
static void register_encounter_rows()
{
	register_timed("encounter_resort", encounter_resort);
	register_timed("encounter_damage", encounter_damage);
	register_timed("encounter_fireball", encounter_fireball);
	register_timed("encounter_undo", encounter_undo);
	register_timed("encounter_next", encounter_next);
}

// Prints the encounter page's rows from the report.
static void print_encounter_rows(const std::string &report)
{
	print_limit_row("encounter of 20: a typed result re-sorts", median_milliseconds(report, "encounter_resort"), "ms", 1);
	print_limit_row("encounter of 20: a damage, logged", median_milliseconds(report, "encounter_damage"), "ms", 1);
	print_limit_row("encounter of 20: 3d6 on three picked, logged", median_milliseconds(report, "encounter_fireball"), "ms",
		1);
	print_limit_row("encounter of 20: a damage and its undo", median_milliseconds(report, "encounter_undo"), "ms", 1);
	print_limit_row("encounter of 20: Next", median_milliseconds(report, "encounter_next"), "ms", 1);
}

// The page with forty combatants: the ten players, seven monster records and
// twenty-three copies of three others, a few effects on them; the picked line
// is the copy "Goblin 5". The roster and the fight are put back when it ends.
static void run_fight_of_40(benchmark::State &state, void (*step)(int iteration))
{
	static CharacterRecord saved[ROSTER_SIZE];
	memcpy(saved, roster, sizeof roster);
	for (int r = 0; r < ROSTER_SIZE; r++) {
		roster[r].hits_max = roster[r].hits_cur = 20 + r;
		roster[r].initiative = r % 7 - 2;
	}
	snprintf(roster[10].name, sizeof roster[10].name, "Goblin");
	show_page(actions_page);
	start_new_fight();
	add_to_fight(10, 10, true);
	add_to_fight(11, 10, false);
	add_to_fight(12, 3, true);
	seed_dice(2002);
	roll_button->do_callback();
	for (int i = 0; i < combatant_count; i += 4)
		add_effect(turn_order[i], i % 8 ? "Bless +1" : "held", EFFECT_ROUNDS, 3 + i, turn_order[0]);
	for (int line = 1; line <= combatant_count; line++)
		if (combatant_name(turn_order[line - 1]) == "Goblin 5")
			combatant_browser->select(line);
	combatant_browser->do_callback();
	draw_window();
	int iteration = 0;
	for (auto _ : state) {
		step(iteration++);
		draw_window();
	}
	memcpy(roster, saved, sizeof roster);
	start_new_fight();
	show_encounter();
}

// A result typed for the picked copy and Enter: its group re-sorted and drawn.
static void fight_resort(benchmark::State &state)
{
	run_fight_of_40(state, [](int iteration) {
		initiative_result_input->value(iteration % 2 ? "30" : "-5");
		initiative_result_input->do_callback();
	});
}

// A damage typed for the picked copy and Enter, then the same healed back.
static void fight_damage(benchmark::State &state)
{
	run_fight_of_40(state, [](int iteration) {
		encounter_damage_input->value(iteration % 2 ? "-3" : "3");
		encounter_damage_input->do_callback();
	});
}

// "Next" through the order of forty, the effects counting down, round after round.
static void fight_next(benchmark::State &state)
{
	run_fight_of_40(state, [](int) { next_button->do_callback(); });
}

// Registers and prints the rows of the page with forty combatants.
static void register_fight_rows()
{
	register_timed("fight_resort", fight_resort);
	register_timed("fight_damage", fight_damage);
	register_timed("fight_next", fight_next);
}

static void print_fight_rows(const std::string &report)
{
	print_limit_row("fight of 40: a typed result re-sorts", median_milliseconds(report, "fight_resort"), "ms", 1);
	print_limit_row("fight of 40: a damage to a copy", median_milliseconds(report, "fight_damage"), "ms", 1);
	print_limit_row("fight of 40: Next", median_milliseconds(report, "fight_next"), "ms", 1);
}

int main(int argc, char **argv)
{
	std::string report_path = std::string(getcwd(nullptr, 0)) + "/bench-report.csv";
	std::string out_flag = "--benchmark_out=" + report_path;
	std::vector<char *> arguments(argv, argv + argc);
	arguments.push_back(const_cast<char *>(out_flag.c_str()));
	arguments.push_back(const_cast<char *>("--benchmark_out_format=csv"));
	int count = (int)arguments.size();
	benchmark::Initialize(&count, arguments.data());
	if (!start_program()) {
		fprintf(stderr, "gorm_bench: cannot make a working directory\n");
		return 1;
	}
	register_timed("spell_search_keystroke", spell_search_keystroke)->Arg(0)->Arg(1);
	register_timed("quick_save", quick_save);
	register_timed("input_method_open", input_method_open);
	register_encounter_rows();
	register_fight_rows();
	benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
	console.SetOutputStream(&std::cerr);
	console.SetErrorStream(&std::cerr);
	SaveTimes saves = time_saves();
	benchmark::RunSpecifiedBenchmarks(&console);
	std::ifstream in(report_path);
	std::stringstream report;
	report << in.rdbuf();
	print_rows(report.str(), saves);
	print_encounter_rows(report.str());
	print_fight_rows(report.str());
	show_page(session_logs_page);
	time_and_print_log_growth();
	return 0;
}
