// The widgets of the "Actions" page and the operations behind them.
#include "encounter/encounter_page.h"

#include "base/text_style.h"
#include "editor/character_sheet.h"
#include "encounter/encounter.h"
#include "log/unsaved_work.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <string>

Fl_Button *roll_button;
Fl_Button *next_button;
Fl_Box *round_box;
Fl_Button *rest_button;
Fl_Browser *combatant_header;
Fl_Browser *combatant_browser;
Fl_Int_Input *initiative_result_input;
Fl_Int_Input *encounter_damage_input;
Fl_Button *leave_out_button;

int picked_combatant = -1;

// The list's columns: turn mark, initiative, name, hit points, armour class, state.
static const int column_widths[] = {10, 26, 132, 54, 24, 0};
constexpr int NAME_COLUMN = 2;
// What the browser leaves free on both sides of a column's text.
constexpr int COLUMN_MARGIN = 6;
// The header above them, in the same columns.
static const char *const column_header = "\t@r@.Init\t@.Name\t@r@.Cur/Max\t@r@.AC\t@.";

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

// The name of a record as one column of a list line: its whole field, a tab
// (which would start another column) shown as a space.
static std::string name_column(int record)
{
	std::string name = field_text(roster[record].name, sizeof roster[record].name);
	for (char &c : name)
		if (c == '\t')
			c = ' ';
	return name;
}

// The line of one combatant: every column starts with the line's style (bold on
// yellow for whose turn it is, dimmed when left out, red when down), then its
// alignment, then "@." so that its text shows as it is.
static std::string combatant_line(int record)
{
	const CharacterRecord &c = roster[record];
	std::string style = record == turn_record ? "@b@B" + std::to_string(FL_YELLOW) : "";
	if (left_out[record])
		style += "@N";
	else if (is_down(record))
		style += "@C" + std::to_string(FL_RED);
	std::string state = is_down(record) ? "down" : "";
	if (left_out[record])
		state += state.empty() ? "out" : " out";
	std::string result = has_initiative_result[record] ? std::to_string(initiative_results[record]) : "-";
	const std::string columns[] = {
		style + "@." + (record == turn_record ? ">" : ""),
		style + "@r@." + result,
		style + "@." + name_column(record),
		style + "@r@." + std::to_string(c.hits_cur) + "/" + std::to_string(c.hits_max),
		style + "@r@." + std::to_string(c.armor_class),
		style + "@." + state,
	};
	std::string line;
	for (const std::string &column : columns)
		line += (line.empty() ? "" : "\t") + column;
	return line;
}

// The round and whose turn it is, with every "@" doubled so that a name shows as it is.
static void show_round()
{
	std::string text = "Roll for a new fight";
	if (encounter_round > 0) {
		text = "Round " + std::to_string(encounter_round);
		if (turn_record != -1)
			text += ", turn: " + field_text(roster[turn_record].name, sizeof roster[turn_record].name);
	}
	std::string label;
	for (char c : text)
		label += c == '@' ? "@@" : std::string(1, c);
	round_box->copy_label(label.c_str());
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

// Shows the picked combatant's result in "Init:" and opens the inputs that act on it.
static void show_picked()
{
	bool picked = picked_combatant != -1;
	set_active(initiative_result_input, picked);
	set_active(encounter_damage_input, picked);
	set_active(leave_out_button, picked);
	leave_out_button->label(picked && left_out[picked_combatant] ? "Take Back" : "Leave Out");
	if (picked && has_initiative_result[picked_combatant])
		initiative_result_input->value(std::to_string(initiative_results[picked_combatant]).c_str());
	else
		initiative_result_input->value("");
	show_cut_name();
}

// The line of a record in the list, 0 when it has none.
static int line_of(int record)
{
	for (int i = 0; i < combatant_count; i++)
		if (turn_order[i] == record)
			return i + 1;
	return 0;
}

void show_encounter()
{
	gather_combatants();
	if (line_of(picked_combatant) == 0)
		picked_combatant = -1;
	combatant_browser->clear();
	for (int i = 0; i < combatant_count; i++)
		combatant_browser->add(combatant_line(turn_order[i]).c_str());
	if (picked_combatant != -1)
		combatant_browser->select(line_of(picked_combatant));
	if (turn_record != -1)
		combatant_browser->make_visible(line_of(turn_record));
	show_round();
	show_picked();
}

void reset_encounter_page()
{
	reset_encounter();
	picked_combatant = -1;
	encounter_damage_input->value("");
	show_encounter();
}

void roll_encounter()
{
	roll_initiative();
	picked_combatant = turn_record;
	show_encounter();
	combatant_browser->take_focus();
}

void next_encounter_turn()
{
	next_turn();
	show_encounter();
	combatant_browser->take_focus();
}

void rest_encounter_party()
{
	rest_party();
	show_encounter();
}

void pick_combatant(int line)
{
	picked_combatant = line > 0 && line <= combatant_count ? turn_order[line - 1] : -1;
	show_picked();
}

void enter_initiative_result()
{
	const char *text = initiative_result_input->value();
	if (picked_combatant == -1 || text[0] == '\0')
		return;
	set_initiative_result(picked_combatant, text_to_int32(text));
	show_encounter();
}

void enter_damage()
{
	const char *text = encounter_damage_input->value();
	if (picked_combatant == -1 || text[0] == '\0')
		return;
	apply_damage(picked_combatant, text_to_int32(text));
	encounter_damage_input->value("");
	show_edited_hits(picked_combatant);
	show_unsaved_marks();
	show_encounter();
}

void toggle_left_out()
{
	if (picked_combatant == -1)
		return;
	set_left_out(picked_combatant, !left_out[picked_combatant]);
	show_encounter();
}

// Creates a button of the page's top row, with its Alt shortcut.
static Fl_Button *new_button(int x, const char *label, int shortcut)
{
	Fl_Button *button = new Fl_Button(x, 29, 38, 20, label);
	button->labelsize(LABEL_SIZE);
	if (shortcut)
		button->shortcut(FL_ALT + shortcut);
	return button;
}

// Creates a number input of the page's bottom row; Enter hands its number over.
static Fl_Int_Input *new_number_input(int x, const char *label)
{
	Fl_Int_Input *input = new Fl_Int_Input(x, 196, 40, 20, label);
	set_text_style(input);
	input->when(FL_WHEN_ENTER_KEY_ALWAYS);
	return input;
}

void build_encounter_page()
{
	roll_button = new_button(3, "Roll", 'r');
	roll_button->callback(roll_button_cb);
	next_button = new_button(44, "Next", 'n');
	next_button->callback(next_button_cb);
	round_box = new Fl_Box(85, 29, 190, 20);
	round_box->labelsize(TEXT_SIZE);
	round_box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
	rest_button = new_button(279, "Rest", 0);
	rest_button->callback(rest_button_cb);
	combatant_header = new Fl_Browser(3, 52, 315, 14);
	combatant_header->box(FL_FLAT_BOX);
	combatant_header->color(FL_BACKGROUND_COLOR);
	combatant_header->textsize(LABEL_SIZE);
	combatant_header->has_scrollbar(0);
	combatant_header->column_widths(column_widths);
	combatant_header->add(column_header);
	combatant_header->clear_visible_focus();
	combatant_browser = new Fl_Browser(3, 66, 315, 126);
	combatant_browser->callback(combatant_browser_cb);
	combatant_browser->type(FL_HOLD_BROWSER);
	combatant_browser->when(FL_WHEN_CHANGED);
	set_text_style(combatant_browser);
	combatant_browser->has_scrollbar(Fl_Browser_::VERTICAL);
	combatant_browser->column_widths(column_widths);
	initiative_result_input = new_number_input(26, "Init:");
	initiative_result_input->callback(initiative_result_input_cb);
	encounter_damage_input = new_number_input(96, "Dam:");
	encounter_damage_input->callback(encounter_damage_input_cb);
	leave_out_button = new Fl_Button(142, 196, 56, 20, "Leave Out");
	leave_out_button->callback(leave_out_button_cb);
	leave_out_button->labelsize(LABEL_SIZE);
	leave_out_button->shortcut(FL_ALT + 'o');
}
