// The files of the tests and the fuzz targets: reading, writing, listing and
// removing them, and the temporary directories they live in.
#pragma once

#include <cstddef>
#include <map>
#include <string>

// The whole content of a file; empty when it cannot be read.
std::string read_file(const std::string &path);
// Writes bytes to a file, replacing it; false when they could not all be written.
bool write_file(const std::string &path, const void *data, size_t size);
// The same for bytes held in a string.
bool write_file(const std::string &path, const std::string &bytes);
// True when something, a file or anything else, stands at path (a link is followed).
bool file_exists(const std::string &path);
// Every file under a directory with its bytes, by its path below it; directories map to "<dir>".
std::map<std::string, std::string> directory_contents(const std::string &directory = ".");
// Removes everything inside a directory, which stays.
void empty_directory(const std::string &directory);
// A fresh directory "/tmp/gorm-test-XXXXXX"; empty when none could be made.
std::string make_temp_directory();
// Removes a directory that make_temp_directory made, and nothing else.
void remove_directory(const std::string &path);
