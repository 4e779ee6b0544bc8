// What the "Actions" page shows of the fight, made anew from the fight and the
// page's picks after every step.
#include "encounter/encounter_view.h"

#include "base/basics.h"
#include "base/text_style.h"
#include "base/ui_scale.h"
#include "encounter/encounter_page.h"
#include "encounter/fight_row.h"
#include "roster/character_record.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

int picked_combatant = -1;
bool combatant_picks[MAX_COMBATANTS];
std::string last_roll;
int64_t last_damage_total = 0;
std::string page_news;

// The header above the list, in its columns.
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

// The name of a record as one column of a list line: its whole field, a tab
// (which would start another column) shown as a space.
static std::string name_column(int record)
{
	std::string name = combatant_name(record);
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
			text += ", turn: " + combatant_name(turn_record);
	}
	if (!page_news.empty())
		text += "; " + page_news;
	round_box->copy_label(label_text(text).c_str());
	round_box->copy_tooltip(text.c_str());
}

std::vector<int> picks_in_order()
{
	std::vector<int> picks;
	for (int i = 0; i < combatant_count; i++)
		if (combatant_picks[turn_order[i]])
			picks.push_back(turn_order[i]);
	return picks;
}

int pick_count()
{
	return (int)picks_in_order().size();
}

// Whom "Dam:" hits, and what was rolled last, in two lines.
static void show_status()
{
	int count = pick_count();
	std::string target = "Dam: no pick";
	if (count > 0 && picked_combatant != -1)
		target = "Dam: " + combatant_name(picked_combatant) + (count > 1 ? " +" + std::to_string(count - 1) : "");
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

// Shows the picked combatant's result in "Init:" and opens the inputs that act on the picks.
static void show_picked()
{
	bool picked = picked_combatant != -1;
	set_active(initiative_result_input, picked);
	set_active(encounter_damage_input, pick_count() > 0);
	set_active(leave_out_button, picked);
	leave_out_button->label(picked && left_out[picked_combatant] ? "Take Back" : "Leave Out");
	mark_refused(initiative_result_input, false);
	if (picked && has_initiative_result[picked_combatant])
		initiative_result_input->value(std::to_string(initiative_results[picked_combatant]).c_str());
	else
		initiative_result_input->value("");
	show_cut_name();
	show_status();
}

int list_line_of(int record)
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
		combatant_picks[r] = combatant_picks[r] && list_line_of(r) != 0;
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
		combatant_browser->select(list_line_of(picked_combatant));
	} else if (turn_record != -1) {
		combatant_browser->selection_color(FL_YELLOW);
		combatant_browser->select(list_line_of(turn_record));
	}
	if (turn_record != -1)
		combatant_browser->make_visible(list_line_of(turn_record));
}

// The entries of "Add", one per record that can fight, and their labels.
static Fl_Menu_Item add_items[ROSTER_SIZE + 1];
static std::string add_labels[ROSTER_SIZE];

// An entry's label: "@" and "&" shown as they are.
static std::string menu_label(const std::string &text)
{
	std::string label;
	for (char c : label_text(text))
		label += c == '&' ? std::string("&&") : std::string(1, c);
	return label;
}

// The entries of "Add": every record with a name and hit points, as they are now.
static void refresh_add_menu()
{
	int items = 0;
	for (int r = 0; r < ROSTER_SIZE; r++) {
		const CharacterRecord &c = roster[r];
		if (c.name[0] == '\0' || c.hits_max <= 0)
			continue;
		add_labels[items] = menu_label(field_text(c.name, sizeof c.name));
		add_items[items] = Fl_Menu_Item();
		add_items[items].label(add_labels[items].c_str());
		add_items[items].argument(r);
		add_items[items].labelsize(scaled(LABEL_SIZE));
		items++;
	}
	add_items[items] = Fl_Menu_Item();
	add_menu_button->menu(add_items);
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

std::string join_texts(const std::vector<std::string> &texts)
{
	std::string joined;
	for (const std::string &text : texts)
		joined += (joined.empty() ? "" : ", ") + text;
	return joined;
}

void show_after_step()
{
	show_encounter();
	combatant_browser->take_focus();
}

int combatant_at_line(int line)
{
	return line > 0 && line <= combatant_count ? turn_order[line - 1] : -1;
}

void mark_refused(Fl_Input *input, bool refused)
{
	if (refused)
		trace("eBAD: %s %s\n", input->label(), input->value());
	Fl_Color color = refused ? REFUSED_COLOR : FL_BACKGROUND2_COLOR;
	if (input->color() == color)
		return;
	input->color(color);
	input->redraw();
}
