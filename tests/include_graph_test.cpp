// The program's files as their includes tie them: each folder includes only the
// folders below it, no two files include each other (straight or round about;
// a .h and its .cpp count as one file), and every widget gets its callback in
// the wiring table alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

// The program's folders from the bottom up: a file may include its own folder
// and those before it.
static const char *const folders[] = {"base", "roster", "spells", "editor", "log", "encounter", "app"};
constexpr int FOLDER_COUNT = sizeof folders / sizeof folders[0];

// A file of the program by its folder and name without the ending ("log/log_view").
using Unit = std::string;

static int folder_rank(const Unit &unit)
{
	std::string folder = unit.substr(0, unit.find('/'));
	for (int rank = 0; rank < FOLDER_COUNT; rank++)
		if (folder == folders[rank])
			return rank;
	return -1;
}

// The .cpp and .h files of one folder of the program, as paths from the top of the tree.
static std::vector<std::string> sources_of(const std::string &folder)
{
	std::vector<std::string> paths;
	DIR *dir = opendir((std::string(GORM_SOURCE_DIR) + "/" + folder).c_str());
	if (!dir)
		return paths;
	while (dirent *entry = readdir(dir)) {
		std::string name = entry->d_name;
		size_t dot = name.rfind('.');
		if (dot != std::string::npos && (name.substr(dot) == ".cpp" || name.substr(dot) == ".h"))
			paths.push_back(folder + "/" + name);
	}
	closedir(dir);
	std::sort(paths.begin(), paths.end());
	return paths;
}

static std::string without_ending(const std::string &path)
{
	return path.substr(0, path.rfind('.'));
}

// Every file of the program and the files it includes.
static std::map<Unit, std::set<Unit>> read_includes()
{
	std::map<Unit, std::set<Unit>> includes;
	const std::regex include_line("^#include \"([a-z_]+/[a-z_]+)\\.h\"");
	for (const char *folder : folders)
		for (const std::string &path : sources_of(folder)) {
			Unit unit = without_ending(path);
			includes[unit];
			std::ifstream file(std::string(GORM_SOURCE_DIR) + "/" + path);
			std::smatch match;
			for (std::string line; std::getline(file, line);)
				if (std::regex_search(line, match, include_line) && match[1] != unit)
					includes[unit].insert(match[1]);
		}
	return includes;
}

// A circle of includes that passes through unit, as the files on it, or nothing.
static std::vector<Unit> circle_from(const std::map<Unit, std::set<Unit>> &includes, const Unit &unit,
	std::vector<Unit> &path, std::set<Unit> &done)
{
	auto on_path = std::find(path.begin(), path.end(), unit);
	if (on_path != path.end())
		return std::vector<Unit>(on_path, path.end());
	if (done.count(unit))
		return {};
	path.push_back(unit);
	auto found = includes.find(unit);
	if (found != includes.end())
		for (const Unit &next : found->second) {
			std::vector<Unit> circle = circle_from(includes, next, path, done);
			if (!circle.empty())
				return circle;
		}
	path.pop_back();
	done.insert(unit);
	return {};
}

TEST(IncludeGraph, TheProgramsFilesAreFoundWhereTheTreeKeepsThem)
{
	std::map<Unit, std::set<Unit>> includes = read_includes();
	for (const char *unit : {"base/safe_save", "log/log_view", "encounter/encounter_page", "app/wiring"})
		EXPECT_TRUE(includes.count(unit)) << unit;
}

TEST(IncludeGraph, EachFolderIncludesOnlyItselfAndTheFoldersBelowIt)
{
	for (const auto &[unit, included] : read_includes())
		for (const Unit &other : included) {
			EXPECT_NE(folder_rank(other), -1) << unit << " includes " << other << ", of no folder of the program";
			EXPECT_LE(folder_rank(other), folder_rank(unit)) << unit << " includes " << other << ", above it";
		}
}

TEST(IncludeGraph, NoTwoFilesIncludeEachOtherStraightOrRoundAbout)
{
	std::map<Unit, std::set<Unit>> includes = read_includes();
	std::set<Unit> done;
	for (const auto &entry : includes) {
		std::vector<Unit> path;
		std::vector<Unit> circle = circle_from(includes, entry.first, path, done);
		std::string shown;
		for (const Unit &unit : circle)
			shown += unit + " -> ";
		ASSERT_TRUE(circle.empty()) << shown << circle.front();
	}
}

TEST(IncludeGraph, OnlyTheWiringTableGivesAWidgetItsCallback)
{
	const std::regex callback_given("->callback\\(");
	for (const char *folder : folders)
		for (const std::string &path : sources_of(folder)) {
			if (path == "app/wiring.cpp")
				continue;
			std::ifstream file(std::string(GORM_SOURCE_DIR) + "/" + path);
			int number = 0;
			for (std::string line; std::getline(file, line);) {
				number++;
				EXPECT_FALSE(std::regex_search(line, callback_given)) << path << ":" << number << ": " << line;
			}
		}
}
