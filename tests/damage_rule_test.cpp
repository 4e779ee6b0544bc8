// One rule for a damage to a record, on every page that deals one: the Session
// Logs page's "Dam:" counter and the Actions page's "Dam:" input leave the same
// current hit points, kept inside int32 at both of its ends.
#include <gtest/gtest.h>

#include "app/app.h"
#include "encounter/encounter.h"
#include "encounter/encounter_page.h"
#include "encounter/encounter_view.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "support/files.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const int PLAYER = 2;

// Gives the player a name, hit points up to the int32 limit so that no healing
// stops short of it, and the current hit points of a case.
void set_hits(int32_t hits_cur)
{
	roster[PLAYER].hits_max = INT32_MAX;
	roster[PLAYER].hits_cur = hits_cur;
	refresh_name_choices();
}

// The current hit points a damage on the Session Logs page leaves: the
// player's log picked in "Load:", the damage set on "Dam:", then "Accept".
int32_t damage_on_the_logs_page(int32_t hits_cur, int damage)
{
	reset_program();
	set_hits(hits_cur);
	main_tabs->value(session_logs_page);
	log_choice->value(PLAYER);
	log_choice->do_callback();
	damage_counter->value(damage);
	action_choice->value(0);
	action_choice->do_callback();
	return roster[PLAYER].hits_cur;
}

// The current hit points a damage on the Actions page leaves: the player's
// line picked, the damage typed into "Dam:", then Enter.
int32_t damage_on_the_actions_page(int32_t hits_cur, int damage)
{
	reset_program();
	set_hits(hits_cur);
	main_tabs->value(actions_page);
	show_encounter();
	for (int line = 1; line <= combatant_count; line++)
		if (turn_order[line - 1] == PLAYER)
			combatant_browser->select(line);
	combatant_browser->do_callback();
	encounter_damage_input->value(std::to_string(damage).c_str());
	encounter_damage_input->do_callback();
	return roster[PLAYER].hits_cur;
}

struct DamageCase {
	int32_t hits_cur;
	int damage;
	int32_t hits_after;
};

const DamageCase cases[] = {
	// hits_cur       damage  hits_after
	{INT32_MIN + 2,    5,     INT32_MIN},
	{INT32_MIN + 2,    2,     INT32_MIN},
	{INT32_MIN + 3,    2,     INT32_MIN + 1},
	{INT32_MIN,        1,     INT32_MIN},
	{INT32_MAX - 1,   -5,     INT32_MAX},
	{INT32_MAX - 2,   -2,     INT32_MAX},
	{INT32_MAX - 3,   -2,     INT32_MAX - 1},
	{INT32_MAX,       -1,     INT32_MAX},
	{10,               4,     6},
	{-3,              -5,     2},
};

class DamageRule : public ::testing::Test {
protected:
	void SetUp() override
	{
		build_program_once();
		empty_directory(program_directory());
	}
};

TEST_F(DamageRule, BothPagesLeaveTheSameHitPointsAtBothInt32Ends)
{
	for (const DamageCase &c : cases) {
		SCOPED_TRACE("hits " + std::to_string(c.hits_cur) + ", damage " + std::to_string(c.damage));
		int32_t on_logs = damage_on_the_logs_page(c.hits_cur, c.damage);
		EXPECT_EQ(log_line(log_browser->size()),
			"Dam: " + std::to_string(c.damage) + " (Cur: " + std::to_string(c.hits_after) + ")");
		int32_t on_actions = damage_on_the_actions_page(c.hits_cur, c.damage);
		EXPECT_EQ(on_logs, c.hits_after) << "the Session Logs page";
		EXPECT_EQ(on_actions, c.hits_after) << "the Actions page";
		EXPECT_EQ(on_logs, on_actions);
	}
}

}  // namespace
