// The files of the tests and the fuzz targets.
#include "support/files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

// Reads, writes, lists and removes test files by plain paths. A temporary directory begins with
// make_temp_directory and ends with remove_directory, which share the prefix "/tmp/gorm-test-";
// the listing reads each file's bytes through read_file.
std::string read_file(const std::string &path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf();
	return content.str();
}

bool write_file(const std::string &path, const void *data, size_t size)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(static_cast<const char *>(data), static_cast<std::streamsize>(size));
	return out.good();
}

bool write_file(const std::string &path, const std::string &bytes)
{
	return write_file(path, bytes.data(), bytes.size());
}

bool file_exists(const std::string &path)
{
	struct stat status;
	return stat(path.c_str(), &status) == 0;
}

std::map<std::string, std::string> directory_contents(const std::string &directory)
{
	std::map<std::string, std::string> contents;
	// Keys begin with the directory as it was passed, so "." gives "./a" for a file a.
	for (const fs::directory_entry &entry : fs::recursive_directory_iterator(directory))
		contents[entry.path().string()] = entry.is_directory() ? "<dir>" : read_file(entry.path().string());
	return contents;
}

void empty_directory(const std::string &directory)
{
	for (const fs::directory_entry &entry : fs::directory_iterator(directory))
		fs::remove_all(entry.path());
}

std::string make_temp_directory()
{
	char pattern[] = "/tmp/gorm-test-XXXXXX";
	// mkdtemp writes the chosen name over the X's, so the pattern must be a writable array, not a
	// pointer to a literal.
	char *made = mkdtemp(pattern);
	return made ? made : "";
}

void remove_directory(const std::string &path)
{
	// The prefix must stand at position 0; the empty string of a failed make_temp_directory stops
	// here too.
	if (path.rfind("/tmp/gorm-test-", 0) != 0)
		return;
	std::string command = "rm -rf '" + path + "'";
	if (system(command.c_str()) != 0)
		perror("rm");
}
