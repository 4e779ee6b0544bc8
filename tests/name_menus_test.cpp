// The name menus hold exactly ten entries, in record order, each showing its
// name exactly as typed, whatever the names hold.
#include "editor/edit_page.h"
#include "log/session_log.h"
#include "log/session_log_page.h"
#include "roster/character_record.h"
#include "roster/name_menus.h"
#include "roster/roster_files.h"
#include "support/program.h"

#include <FL/Fl.H>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

// A name as raw field bytes: size 20 means no terminator inside the field.
struct HostileName {
	const char *what;
	// Keeping the bytes in a std::string lets a full twenty-byte name carry its own length, since
	// it has no terminator to measure by.
	std::string bytes;
};

// Row k goes into roster[k], so the order here is the order the menus must show. The two "Twin"
// rows stand side by side because Fl_Menu_::add() replaces an entry of the same label, which would
// leave nine entries.
const HostileName player_names[10] = {
	{"slash makes a submenu",     "Bob/the Bold"},
	{"lone slash",                "/"},
	{"backslash escapes",         "C\\3PO\\"},
	{"leading underscore",        "_divider"},
	{"ampersand underlines",      "Tom & Jerry&"},
	{"at sign draws a symbol",    "@circle"},
	{"equal names, first",        "Twin"},
	{"equal names, second",       "Twin"},
	{"empty name",                ""},
	{"twenty bytes, no end",      "ABCDEFGHIJKLMNOPQRST"},
};

// Row k goes into roster[10 + k]. The nineteen-byte name is the longest that still leaves room for
// a terminator in the field.
const HostileName monster_names[10] = {
	{"nineteen bytes",            "abcdefghijklmnopqrs"},
	{"high bytes",                "Orc\x80\xff\xc3("},
	{"utf-8 name",                "Dr\xc3\xa1gon"},
	{"at sign inside",            "Ogre@home"},
	{"slashes and backslash",     "a\\/b/c"},
	{"equal to a player",         "Twin"},
	{"spaces",                    "  "},
	{"underscore only",           "_"},
	{"at sign only",              "@"},
	{"empty again",               ""},
};

// The bytes must number at most 20, as nothing here checks them against the field.
void put_name(CharacterRecord &record, const std::string &bytes)
{
	// Zeroing first ends any name under twenty bytes and clears what a longer earlier name left
	// behind it.
	memset(record.name, 0, sizeof record.name);
	memcpy(record.name, bytes.data(), bytes.size());
}

// Checks that a choice lists exactly the ten names in order and hands each back as its text.
void expect_menu_lists(Fl_Choice *choice, const HostileName names[10], const char *which)
{
	// FLTK counts the closing null entry in size(), hence 10 + 1. A wrong count ends the helper
	// here, before the loop can index past a shorter menu.
	ASSERT_EQ(choice->size(), 11) << which << ": ten entries and the end of the menu";
	for (int k = 0; k < 10; k++) {
		SCOPED_TRACE(std::string(which) + " entry " + std::to_string(k) + ": " + names[k].what);
		EXPECT_EQ(std::string(choice->menu()[k].label()), names[k].bytes);
		choice->value(k);
		EXPECT_EQ(choice->value(), k);
		// text() is null when nothing is picked, and building a std::string from null is
		// undefined, so this check must stop the helper.
		ASSERT_NE(choice->text(), nullptr);
		EXPECT_EQ(std::string(choice->text()), names[k].bytes);
		// Flags of zero show that no character was taken as menu syntax: "_divider" would
		// otherwise set the divider flag and "Bob/the Bold" the submenu flag.
		EXPECT_EQ(choice->menu()[k].flags, 0);
		EXPECT_EQ(choice->menu()[k].submenu(), 0);
	}
}

class NameMenus : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The names are written after the reset and only into the records, so a test has to call
		// refresh_name_choices() before it looks for them in the menus.
		reset_program();
		for (int k = 0; k < 10; k++) {
			put_name(roster[k], player_names[k].bytes);
			put_name(roster[10 + k], monster_names[k].bytes);
		}
	}
};

TEST_F(NameMenus, DefaultNamesAtStartUp)
{
	// This second reset replaces the names SetUp has just put in the records.
	reset_program();
	for (int k = 0; k < 10; k++) {
		EXPECT_STREQ(player_choice->menu()[k].label(), ("Player-" + std::to_string(k)).c_str());
		EXPECT_STREQ(log_choice->menu()[k].label(), ("Player-" + std::to_string(k)).c_str());
		// Monsters are numbered by record, not by menu entry: entry 0 shows "Monst-10".
		EXPECT_STREQ(monster_choice->menu()[k].label(), ("Monst-" + std::to_string(10 + k)).c_str());
	}
	// FLTK gives -1 when no entry is picked.
	EXPECT_EQ(player_choice->value(), -1);
	EXPECT_EQ(monster_choice->value(), -1);
	EXPECT_EQ(log_choice->value(), -1);
}

TEST_F(NameMenus, HostileNamesGiveOneEntryEachShowingTheNameAsTyped)
{
	refresh_name_choices();
	expect_menu_lists(player_choice, player_names, "Plyr:");
	expect_menu_lists(log_choice, player_names, "Load:");
	expect_menu_lists(monster_choice, monster_names, "Mon:");
}

TEST_F(NameMenus, HostileNamesDrawWithoutHarm)
{
	refresh_name_choices();
	for (int k = 0; k < 10; k++) {
		player_choice->value(k);
		monster_choice->value(k);
		player_choice->redraw();
		monster_choice->redraw();
		// redraw() only marks a widget as damaged; Fl::check() lets FLTK handle the pending
		// redraws before the next pick replaces this one.
		Fl::check();
	}
	SUCCEED();
}

TEST_F(NameMenus, RefreshKeepsNoPickExceptTheOpenLog)
{
	refresh_name_choices();
	player_choice->value(4);
	monster_choice->value(2);
	log_character = 6;
	log_choice->value(6);
	// Records 6 and 7 both began as "Twin", and record 6 now changes its name, so the kept pick
	// has to follow the index and not the text.
	put_name(roster[6], "Renamed");
	refresh_name_choices();
	EXPECT_EQ(player_choice->value(), -1);
	EXPECT_EQ(monster_choice->value(), -1);
	EXPECT_EQ(log_choice->value(), 6);
	EXPECT_STREQ(log_choice->text(), "Renamed");
}

TEST_F(NameMenus, LoadingAPartyOrMonsterFileShowsItsNamesAtOnce)
{
	refresh_name_choices();
	log_character = 2;
	log_choice->value(2);
	CharacterRecord players[10] = {}, monsters[10] = {};
	for (int k = 0; k < 10; k++) {
		snprintf(players[k].name, 20, "Hero %d", k);
		snprintf(monsters[k].name, 20, "Beast %d", k);
	}
	// The unnamed stream is closed at the end of the statement, so the file is complete before the
	// load below.
	std::ofstream("test.pty", std::ios::binary).write(reinterpret_cast<const char *>(players), sizeof players);
	std::ofstream("test.mon", std::ios::binary).write(reinterpret_cast<const char *>(monsters), sizeof monsters);
	// No refresh_name_choices() call follows, because the load itself must bring the menus up to
	// date.
	load_roster_files(PARTY_FILE);
	load_roster_files(MONSTER_FILE);
	for (int k = 0; k < 10; k++) {
		EXPECT_STREQ(player_choice->menu()[k].label(), players[k].name);
		EXPECT_STREQ(log_choice->menu()[k].label(), players[k].name);
		EXPECT_STREQ(monster_choice->menu()[k].label(), monsters[k].name);
	}
	EXPECT_EQ(log_choice->value(), 2) << "the open log's entry stays picked";
	// Start-up reads the party file under its default name, so a file left here would change the
	// names in later tests.
	remove("test.pty");
	remove("test.mon");
}

}
