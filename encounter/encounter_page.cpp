// The widgets of the "Actions" page and the operations behind them.
#include "encounter/encounter_page.h"

#include "base/basics.h"
#include "base/text_style.h"
#include "base/ui_scale.h"
#include "encounter/cast_page.h"
#include "encounter/dice.h"
#include "encounter/encounter.h"
#include "encounter/fight_file.h"
#include "encounter/fight_row.h"
#include "log/unsaved_work.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <string>

Fl_Button *roll_button;
Fl_Button *next_button;
Fl_Box *round_box;
Fl_Button *rest_button;
Fl_Browser *combatant_header;
Fl_Browser *combatant_browser;
Fl_Input *initiative_result_input;
Fl_Input *encounter_damage_input;
Fl_Button *leave_out_button;
Fl_Menu_Button *encounter_more_button;
Fl_Box *encounter_status_box;

int picked_combatant = -1;
bool combatant_picks[MAX_COMBATANTS];
// Where a Shift pick begins: the last combatant picked alone or with Control.
static int pick_anchor = -1;
// What was rolled last, as the page shows it.
static std::string last_roll;
int64_t last_damage_total = 0;
// What the last step did beyond the fight's lines (a rest, effects that ended),
// shown after the round.
static std::string page_news;

const Fl_Color PICK_COLOR = fl_color_cube(3, 6, 4);
const Fl_Color REFUSED_COLOR = fl_color_cube(4, 5, 3);
const Fl_Color MONSTER_COLOR = FL_DARK_BLUE;

// The list's columns: marks, initiative, name, hit points, armour class, state.
static const int column_widths_at_1[] = {20, 26, 122, 54, 24, 0};
constexpr int COLUMNS = sizeof column_widths_at_1 / sizeof column_widths_at_1[0];
static int column_widths[COLUMNS];
constexpr int NAME_COLUMN = 2;
// What the browser leaves free on both sides of a column's text.
constexpr int COLUMN_MARGIN = 6;
// The header above them, in the same columns.
static const char *const column_header = "\t@r@.Init\t@.Name\t@r@.Cur/Max\t@r@.AC\t@.";

// The marks of the first column: whose turn it is, who has acted this round,
// who delays or readies.
static const char *const TURN_MARK = ">>";
static const char *const ACTED_MARK = "*";
static const char *const waiting_marks[] = {"", "D", "R"};
static_assert(sizeof waiting_marks / sizeof waiting_marks[0] == READYING + 1, "one mark per kind of waiting");

// The hit-point states as the list shows them: the word and its colour (0 for
// the line's own, dimmed for the dead).
static const struct {
	const char *word;
	Fl_Color color;
} hit_states[] = {
	// word        colour            state
	{"",           0},               // HEALTHY
	{"disabled",   FL_DARK_MAGENTA}, // DISABLED
	{"dying",      FL_RED},          // DYING
	{"stable",     FL_DARK_GREEN},   // STABLE
	{"dead",       0},               // DEAD
	{"staggered",  FL_DARK_MAGENTA}, // STAGGERED
	{"unconscious", FL_DARK_RED},    // UNCONSCIOUS
};
static_assert(sizeof hit_states / sizeof hit_states[0] == UNCONSCIOUS + 1, "one entry per hit-point state");

// The entries of "More": label, key, operation, in the order of EncounterAction.
static void delay_turn();
static void ready_turn();
static void act_now_after();
static void act_now_before();
static void undo_encounter_change();
static void start_encounter_fight();
static void remove_picked();
static void clear_dead_combatants();
static void end_picked_effects();
static const struct {
	const char *label;
	int shortcut;
	void (*run)();
} encounter_actions[] = {
	// label          key              operation
	{"Delay",         FL_ALT + 'd',    delay_turn},
	{"Ready",         FL_ALT + 'e',    ready_turn},
	{"Act Now",       FL_ALT + 'a',    act_now_after},
	{"Act Before",    FL_ALT + 'b',    act_now_before},
	{"Undo",          FL_CTRL + 'z',   undo_encounter_change},
	{"New Fight",     FL_ALT + 'w',    start_encounter_fight},
	{"Remove",        FL_ALT + 'm',    remove_picked},
	{"Clear Dead",    FL_ALT + 'k',    clear_dead_combatants},
	{"End Effects",   FL_ALT + 'y',    end_picked_effects},
	{"New Session",   FL_ALT + 's',    new_party_session},
	{"Fight Row",     FL_ALT + 'f',    toggle_fight_row},
	{"Half",          FL_ALT + 'h',    halve_picked_damage},
};
static_assert(sizeof encounter_actions / sizeof encounter_actions[0] == ENCOUNTER_ACTION_COUNT,
	"one operation per entry of More");

static void roll_button_cb(Fl_Widget *, void *)
{
	roll_encounter();
}

static void next_button_cb(Fl_Widget *, void *)
{
	next_encounter_turn();
}

static void rest_button_cb(Fl_Widget *, void *)
{
	rest_encounter_party();
}

static void combatant_browser_cb(Fl_Widget *, void *)
{
	pick_combatant(combatant_browser->value());
}

static void initiative_result_input_cb(Fl_Widget *, void *)
{
	enter_initiative_result();
}

static void encounter_damage_input_cb(Fl_Widget *, void *)
{
	enter_damage();
}

static void leave_out_button_cb(Fl_Widget *, void *)
{
	toggle_left_out();
}

static void encounter_more_button_cb(Fl_Widget *, void *)
{
	run_encounter_action(encounter_more_button->value());
}

// A combatant's name, whole.
static std::string name_of(int record)
{
	return combatant_name(record);
}

// The name of a record as one column of a list line: its whole field, a tab
// (which would start another column) shown as a space.
static std::string name_column(int record)
{
	std::string name = name_of(record);
	for (char &c : name)
		if (c == '\t')
			c = ' ';
	return name;
}

std::string label_text(const std::string &text)
{
	std::string label;
	for (char c : text)
		label += c == '@' ? "@@" : std::string(1, c);
	return label;
}

// The style every column of a record's line starts with: bold on yellow for whose
// turn it is, the pick's background for a picked one, italic for a monster,
// dimmed when left out or dead, else the colour of its hit-point state, or a
// healthy monster's.
static std::string line_style(int record)
{
	std::string style = record == turn_record ? "@b@B" + std::to_string(FL_YELLOW) : "";
	if (combatant_picks[record])
		style += "@B" + std::to_string(PICK_COLOR);
	bool monster = record_of(record) >= FIRST_MONSTER;
	if (monster)
		style += "@i";
	HitState state = hit_state(record);
	if (left_out[record] || state == DEAD)
		style += "@N";
	else if (hit_states[state].color)
		style += "@C" + std::to_string(hit_states[state].color);
	else if (monster)
		style += "@C" + std::to_string(MONSTER_COLOR);
	return style;
}

// The mark of the first column.
static std::string mark_of(int record)
{
	if (record == turn_record)
		return TURN_MARK;
	if (waiting[record] != NOT_WAITING)
		return waiting_marks[waiting[record]];
	return acted[record] ? ACTED_MARK : "";
}

// The line of one combatant: every column starts with the line's style, then its
// alignment, then "@." so that its text shows as it is.
static std::string combatant_line(int record)
{
	const CharacterRecord &c = roster[record_of(record)];
	std::string style = line_style(record);
	std::string state = hit_states[hit_state(record)].word;
	if (left_out[record])
		state += state.empty() ? "out" : " out";
	if (subdual_damage[record] > 0)
		state += (state.empty() ? "" : " ") + std::string("subdual ") + std::to_string(subdual_damage[record]);
	std::string lasting = effects_text(record);
	if (!lasting.empty())
		state += (state.empty() ? "" : " ") + lasting;
	std::string hits = std::to_string(hits_of(record));
	if (temp_hits[record] > 0)
		hits += "+" + std::to_string(temp_hits[record]);
	std::string result = has_initiative_result[record] ? std::to_string(initiative_results[record]) : "-";
	const std::string columns[] = {
		style + "@." + mark_of(record),
		style + "@r@." + result,
		style + "@." + name_column(record),
		style + "@r@." + hits + "/" + std::to_string(c.hits_max),
		style + "@r@." + std::to_string(c.armor_class),
		style + "@." + state,
	};
	std::string line;
	for (const std::string &column : columns)
		line += (line.empty() ? "" : "\t") + column;
	return line;
}

// The round and whose turn it is.
static void show_round()
{
	std::string text = "Roll for a new fight";
	if (encounter_round > 0) {
		text = "Round " + std::to_string(encounter_round);
		if (turn_record != -1)
			text += ", turn: " + name_of(turn_record);
	}
	if (!page_news.empty())
		text += "; " + page_news;
	round_box->copy_label(label_text(text).c_str());
	round_box->copy_tooltip(text.c_str());
}

// How many combatants are picked.
static int pick_count()
{
	int count = 0;
	for (int i = 0; i < combatant_count; i++)
		count += combatant_picks[turn_order[i]];
	return count;
}

// Whom "Dam:" hits, and what was rolled last, in two lines.
static void show_status()
{
	int count = pick_count();
	std::string target = "Dam: no pick";
	if (count > 0 && picked_combatant != -1)
		target = "Dam: " + name_of(picked_combatant) + (count > 1 ? " +" + std::to_string(count - 1) : "");
	std::string text = target + "\n" + last_roll;
	encounter_status_box->copy_label(label_text(text).c_str());
	encounter_status_box->copy_tooltip(label_text(text).c_str());
}

// Makes a widget active or inactive.
static void set_active(Fl_Widget *widget, bool active)
{
	if (active)
		widget->activate();
	else
		widget->deactivate();
}

// The picked combatant's whole name as the list's tooltip while its line cuts
// it short (measured in bold, as whose turn it is shows, in the column as the
// window's scale factor has it).
static void show_cut_name()
{
	combatant_browser->copy_tooltip(nullptr);
	if (picked_combatant == -1)
		return;
	std::string name = name_column(picked_combatant);
	fl_font(combatant_browser->textfont() | FL_BOLD, combatant_browser->textsize());
	if (fl_width(name.c_str()) > combatant_browser->column_widths()[NAME_COLUMN] - COLUMN_MARGIN)
		combatant_browser->copy_tooltip(name.c_str());
}

// An input back to its own background, its text no longer refused.
static void accept_text(Fl_Input *input)
{
	if (input->color() == FL_BACKGROUND2_COLOR)
		return;
	input->color(FL_BACKGROUND2_COLOR);
	input->redraw();
}

// Shows the picked combatant's result in "Init:" and opens the inputs that act on the picks.
static void show_picked()
{
	bool picked = picked_combatant != -1;
	set_active(initiative_result_input, picked);
	set_active(encounter_damage_input, pick_count() > 0);
	set_active(leave_out_button, picked);
	leave_out_button->label(picked && left_out[picked_combatant] ? "Take Back" : "Leave Out");
	accept_text(initiative_result_input);
	if (picked && has_initiative_result[picked_combatant])
		initiative_result_input->value(std::to_string(initiative_results[picked_combatant]).c_str());
	else
		initiative_result_input->value("");
	show_cut_name();
	show_status();
}

// The line of a record in the list, 0 when it has none.
static int line_of(int record)
{
	for (int i = 0; i < combatant_count; i++)
		if (turn_order[i] == record)
			return i + 1;
	return 0;
}

// Drops the picks of records no longer in the list; the last pick moves to
// another picked one when it went.
static void keep_listed_picks()
{
	for (int r = 0; r < MAX_COMBATANTS; r++)
		combatant_picks[r] = combatant_picks[r] && line_of(r) != 0;
	if (picked_combatant != -1 && combatant_picks[picked_combatant])
		return;
	picked_combatant = -1;
	for (int i = 0; i < combatant_count && picked_combatant == -1; i++)
		if (combatant_picks[turn_order[i]])
			picked_combatant = turn_order[i];
}

// Puts the list's lines and its selection to the fight as it stands. With
// nothing picked the keys start from whose turn it is: its line is the list's
// selection, drawn as the turn's band.
static void show_list()
{
	combatant_browser->clear();
	for (int i = 0; i < combatant_count; i++)
		combatant_browser->add(combatant_line(turn_order[i]).c_str());
	if (picked_combatant != -1) {
		combatant_browser->selection_color(PICK_COLOR);
		combatant_browser->select(line_of(picked_combatant));
	} else if (turn_record != -1) {
		combatant_browser->selection_color(FL_YELLOW);
		combatant_browser->select(line_of(turn_record));
	}
	if (turn_record != -1)
		combatant_browser->make_visible(line_of(turn_record));
}

void show_encounter()
{
	// Added once the page is first shown, not as the window is built: measuring
	// the line loads the font, which would keep the window from being mapped meanwhile.
	if (combatant_header->size() == 0 && combatant_header->visible_r())
		combatant_header->add(column_header);
	refresh_add_menu();
	gather_combatants();
	keep_listed_picks();
	show_list();
	show_round();
	show_picked();
}

// Nothing picked.
static void clear_picks()
{
	std::fill(std::begin(combatant_picks), std::end(combatant_picks), false);
	picked_combatant = -1;
	pick_anchor = -1;
}

void reset_encounter_page()
{
	reset_encounter();
	forget_saved_fight();
	clear_picks();
	last_roll.clear();
	last_damage_total = 0;
	page_news.clear();
	encounter_damage_input->value("");
	accept_text(encounter_damage_input);
	show_encounter();
}

void show_after_step()
{
	show_encounter();
	combatant_browser->take_focus();
}

void roll_encounter()
{
	begin_change(CHANGE_ROLL);
	roll_initiative();
	end_change();
	clear_picks();
	if (turn_record != -1) {
		combatant_picks[turn_record] = true;
		picked_combatant = pick_anchor = turn_record;
	}
	show_after_step();
}

void next_encounter_turn()
{
	begin_change(CHANGE_NEXT);
	next_turn();
	end_change();
	page_news = join_texts(effects_ended);
	begin_change(CHANGE_STABILISE);
	int roll = roll_stabilisation();
	end_change();
	if (roll != 0)
		last_roll = name_of(turn_record) + " d%" + std::to_string(roll) + ": " +
			(stable[turn_record] ? "stable" : std::to_string(hits_of(turn_record)));
	show_unsaved_marks();
	clear_picks();
	show_after_step();
}

void rest_encounter_party()
{
	rest_party();
	std::vector<std::string> heals;
	for (int player = 0; player < PLAYER_COUNT; player++)
		if (rest_heals[player] > 0)
			heals.push_back(name_of(player) + " +" + std::to_string(rest_heals[player]));
	page_news = "Rest: " + (heals.empty() ? std::string("nobody healed") : join_texts(heals));
	show_unsaved_marks();
	show_after_step();
}

void new_party_session()
{
	party_new_session();
	int logs = 0;
	for (int player = 0; player < PLAYER_COUNT; player++)
		logs += roster[player].name[0] != '\0';
	page_news = "New Session: " + std::to_string(logs) + " logs";
	show_unsaved_marks();
	show_after_step();
}

// The record of a line of the list, -1 for none.
static int record_of_line(int line)
{
	return line > 0 && line <= combatant_count ? turn_order[line - 1] : -1;
}

// While the list handles an event of its own, the picks its callback makes are
// shown once it is done: the list's lines are made anew, and the list must not
// go on with lines it held before (after a key, it shows the line it picked).
static bool list_event_running = false;
static bool picks_to_show = false;

// Shows the picks: at once, or when the list's event is done.
static void show_picks()
{
	if (list_event_running)
		picks_to_show = true;
	else
		show_encounter();
}

// The list of combatants, which shows the picks its events make once each event is done.
struct CombatantBrowser : Fl_Browser {
	CombatantBrowser(int x, int y, int w, int h) : Fl_Browser(x, y, w, h)
	{
	}
	int handle(int event) override
	{
		list_event_running = true;
		int used = Fl_Browser::handle(event);
		list_event_running = false;
		if (picks_to_show) {
			picks_to_show = false;
			show_encounter();
		}
		return used;
	}
};

void pick_only(int line)
{
	clear_picks();
	int record = record_of_line(line);
	if (record != -1) {
		combatant_picks[record] = true;
		picked_combatant = pick_anchor = record;
	}
	show_picks();
}

void toggle_pick(int line)
{
	int record = record_of_line(line);
	if (record == -1)
		return;
	combatant_picks[record] = !combatant_picks[record];
	picked_combatant = combatant_picks[record] ? record : -1;
	pick_anchor = record;
	show_picks();
}

void extend_pick(int line)
{
	int record = record_of_line(line);
	if (record == -1)
		return;
	int from = line_of(pick_anchor);
	if (from == 0) {
		pick_only(line);
		return;
	}
	std::fill(std::begin(combatant_picks), std::end(combatant_picks), false);
	for (int l = std::min(from, line); l <= std::max(from, line); l++)
		combatant_picks[record_of_line(l)] = true;
	picked_combatant = record;
	show_picks();
}

void pick_combatant(int line)
{
	int event = Fl::event();
	bool click = event == FL_PUSH || event == FL_RELEASE;
	bool by_person = click || event == FL_DRAG || event == FL_KEYBOARD;
	int record = record_of_line(line);
	if (by_person && Fl::event_state(FL_SHIFT))
		extend_pick(line);
	else if (by_person && Fl::event_state(FL_CTRL) && (click || (record != -1 && !combatant_picks[record])))
		toggle_pick(line);
	else
		pick_only(line);
}

std::string join_texts(const std::vector<std::string> &texts)
{
	std::string joined;
	for (const std::string &text : texts)
		joined += (joined.empty() ? "" : ", ") + text;
	return joined;
}

// Shows that an input refused its text: the text stays, on the refused background.
static void refuse_text(Fl_Input *input, const char *label)
{
	trace("eBAD: %s %s\n", label, input->value());
	input->color(REFUSED_COLOR);
	input->redraw();
}

// Reads and rolls the typed text of an input: false, with the text refused, for
// anything but a number or dice; otherwise the total, and a roll of dice shown.
static bool typed_amount(Fl_Input *input, const char *text, const char *label, int64_t &total)
{
	DiceExpression dice;
	if (!parse_dice(text, dice)) {
		refuse_text(input, label);
		return false;
	}
	accept_text(input);
	std::string shown;
	total = roll_dice(dice, text, shown);
	if (dice.count > 0) {
		last_roll = shown;
		trace("eDIC: %s\n", shown.c_str());
	}
	return true;
}

// What "Dam:" does with its number or dice: damage, or with a "t" before them
// temporary hit points, or with an "s" after them subdual damage. The letter is
// taken off the typed text.
enum DamageKind { LETHAL, TEMP_HITS, SUBDUAL };
static DamageKind damage_kind(std::string &typed)
{
	if (typed.size() > 1 && (typed[0] == 't' || typed[0] == 'T')) {
		typed.erase(0, 1);
		return TEMP_HITS;
	}
	if (typed.size() > 1 && (typed.back() == 's' || typed.back() == 'S')) {
		typed.pop_back();
		return SUBDUAL;
	}
	return LETHAL;
}

void enter_initiative_result()
{
	int64_t total;
	if (picked_combatant == -1 || initiative_result_input->size() == 0 ||
			!typed_amount(initiative_result_input, initiative_result_input->value(), "Init:", total))
		return;
	begin_change(CHANGE_RESULT);
	set_initiative_result(picked_combatant, (int32_t)std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
	end_change();
	show_after_step();
}

void enter_damage()
{
	int64_t total;
	std::string typed = encounter_damage_input->value();
	DamageKind kind = damage_kind(typed);
	if (pick_count() == 0 || encounter_damage_input->size() == 0 ||
			!typed_amount(encounter_damage_input, typed.c_str(), "Dam:", total))
		return;
	last_damage_total = kind == LETHAL ? total : 0;
	begin_change(CHANGE_DAMAGE);
	for (int i = 0; i < combatant_count; i++) {
		int target = turn_order[i];
		if (!combatant_picks[target])
			continue;
		if (kind == TEMP_HITS)
			set_temp_hits(target, total);
		else if (kind == SUBDUAL)
			apply_subdual(target, total);
		else
			apply_damage(target, total);
	}
	end_change();
	encounter_damage_input->value("");
	show_unsaved_marks();
	show_after_step();
}

void toggle_left_out()
{
	if (picked_combatant == -1)
		return;
	begin_change(CHANGE_LEAVE_OUT);
	set_left_out(picked_combatant, !left_out[picked_combatant]);
	end_change();
	show_after_step();
}

// The one whose turn it is waits: delays, or readies an action.
static void wait_with(int kind)
{
	begin_change(CHANGE_WAIT);
	wait_turn(kind);
	end_change();
	clear_picks();
	show_after_step();
}

static void delay_turn()
{
	wait_with(DELAYING);
}

static void ready_turn()
{
	wait_with(READYING);
}

// The picked combatant, waiting, acts now: after or before the one whose turn it is.
static void act_with(bool before_turn)
{
	if (picked_combatant == -1)
		return;
	begin_change(CHANGE_ACT);
	act_now(picked_combatant, before_turn);
	end_change();
	show_after_step();
}

static void act_now_after()
{
	act_with(false);
}

static void act_now_before()
{
	act_with(true);
}

static void undo_encounter_change()
{
	undo_change();
	take_back_cast_dice();
	page_news.clear();
	show_unsaved_marks();
	show_after_step();
}

static void start_encounter_fight()
{
	begin_change(CHANGE_NEW_FIGHT);
	start_new_fight();
	end_change();
	clear_picks();
	last_roll.clear();
	page_news.clear();
	show_after_step();
}

// Every picked combatant taken off the fight's list.
static void remove_picked()
{
	begin_change(CHANGE_LIST);
	for (int c = 0; c < MAX_COMBATANTS; c++)
		if (combatant_picks[c])
			remove_from_fight(c);
	end_change();
	clear_picks();
	show_after_step();
}

static void clear_dead_combatants()
{
	begin_change(CHANGE_LIST);
	clear_dead();
	end_change();
	show_after_step();
}

// Every effect on the picked combatants ended.
static void end_picked_effects()
{
	begin_change(CHANGE_EFFECT);
	for (int c = 0; c < MAX_COMBATANTS; c++)
		if (combatant_picks[c])
			end_effects(c);
	end_change();
	show_after_step();
}

void run_encounter_action(int position)
{
	if (position < 0 || position >= ENCOUNTER_ACTION_COUNT)
		return;
	encounter_actions[position].run();
}

// Creates a button of the page's top row, with its Alt shortcut.
static Fl_Button *new_button(int x, const char *label, int shortcut)
{
	Fl_Button *button = new Fl_Button(scaled(x), scaled(29), scaled(38), scaled(20), label);
	button->labelsize(scaled(LABEL_SIZE));
	if (shortcut)
		button->shortcut(FL_ALT + shortcut);
	return button;
}

// Creates a text input of the page's bottom row; Enter hands its text over.
static Fl_Input *new_amount_input(int x, const char *label)
{
	Fl_Input *input = new Fl_Input(scaled(x), scaled(196), scaled(40), scaled(20), label);
	input->labelsize(scaled(LABEL_SIZE));
	input->textsize(scaled(TEXT_SIZE));
	input->when(FL_WHEN_ENTER_KEY_ALWAYS);
	return input;
}

// Fills "More" from its table.
static void fill_more_menu()
{
	for (const auto &action : encounter_actions)
		encounter_more_button->add(action.label, action.shortcut, nullptr);
}

void build_encounter_page()
{
	for (int i = 0; i < COLUMNS; i++)
		column_widths[i] = scaled(column_widths_at_1[i]);
	roll_button = new_button(3, "Roll", 'r');
	roll_button->callback(roll_button_cb);
	next_button = new_button(44, "Next", 'n');
	next_button->callback(next_button_cb);
	round_box = new Fl_Box(scaled(85), scaled(29), scaled(190), scaled(20));
	round_box->labelsize(scaled(TEXT_SIZE));
	round_box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
	rest_button = new_button(279, "Rest", 0);
	rest_button->callback(rest_button_cb);
	combatant_header = new Fl_Browser(scaled(3), scaled(52), scaled(315), scaled(14));
	combatant_header->box(FL_FLAT_BOX);
	combatant_header->color(FL_BACKGROUND_COLOR);
	combatant_header->textsize(scaled(LABEL_SIZE));
	combatant_header->has_scrollbar(0);
	combatant_header->column_widths(column_widths);
	combatant_header->clear_visible_focus();
	combatant_browser = new CombatantBrowser(scaled(3), scaled(66), scaled(315), scaled(126));
	combatant_browser->callback(combatant_browser_cb);
	combatant_browser->type(FL_HOLD_BROWSER);
	combatant_browser->when(FL_WHEN_CHANGED | FL_WHEN_NOT_CHANGED);
	combatant_browser->labelsize(scaled(LABEL_SIZE));
	combatant_browser->textsize(scaled(TEXT_SIZE));
	combatant_browser->selection_color(PICK_COLOR);
	combatant_browser->has_scrollbar(Fl_Browser_::VERTICAL);
	// Until its first draw the browser takes its scrollbar for shown and its
	// view for narrower than it is: a turn made visible before that would scroll
	// a list that fits (the fight read at start-up). The draw shows it when needed.
	combatant_browser->scrollbar.clear_visible();
	combatant_browser->column_widths(column_widths);
	initiative_result_input = new_amount_input(26, "Init:");
	initiative_result_input->callback(initiative_result_input_cb);
	encounter_damage_input = new_amount_input(96, "Dam:");
	encounter_damage_input->callback(encounter_damage_input_cb);
	leave_out_button = new Fl_Button(scaled(142), scaled(196), scaled(56), scaled(20), "Leave Out");
	leave_out_button->callback(leave_out_button_cb);
	leave_out_button->labelsize(scaled(LABEL_SIZE));
	leave_out_button->shortcut(FL_ALT + 'o');
	encounter_more_button = new Fl_Menu_Button(scaled(201), scaled(196), scaled(36), scaled(20), "More");
	encounter_more_button->labelsize(scaled(LABEL_SIZE));
	encounter_more_button->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
	encounter_more_button->textsize(scaled(LABEL_SIZE));
	encounter_more_button->callback(encounter_more_button_cb);
	fill_more_menu();
	encounter_status_box = new Fl_Box(scaled(240), scaled(196), scaled(78), scaled(20));
	encounter_status_box->labelsize(scaled(LABEL_SIZE));
	encounter_status_box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
	build_fight_row();
}
