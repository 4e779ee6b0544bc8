// The open log's lines in the log browser. A line the browser cannot hold whole
// (longer than it may draw, or holding a zero byte) is handed to it cut, and its
// whole bytes are kept as the line's data; every other line is the browser's own
// text, with no data.
#include "log/log_lines.h"

#include "log/session_log_page.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <algorithm>
#include <cstring>

// How many bytes of lines pass_all_lines gathers before handing them on.
constexpr size_t LINES_BLOCK = 1 << 20;

// How many lines have their whole bytes kept beside the browser.
static int kept_lines = 0;

// How much of a line the browser draws: up to its first zero byte and at most
// SHOWN_LINE_BYTES, never ending inside a UTF-8 character.
static size_t shown_size(const char *bytes, size_t size)
{
	size_t shown = strnlen(bytes, size < SHOWN_LINE_BYTES ? size : SHOWN_LINE_BYTES);
	if (shown < SHOWN_LINE_BYTES || shown == size)
		return shown;
	for (int back = 0; back < 3 && shown > 0 && ((unsigned char)bytes[shown] & 0xc0) == 0x80; back++)
		shown--;
	return shown;
}

// The whole bytes kept for line n, null when the browser holds it whole.
static std::string *kept_line(int n)
{
	return static_cast<std::string *>(log_browser->data(n));
}

// Puts a line into the browser, inserted before line n or in place of it: the
// part it draws as its text and, when that is less, the whole bytes as its data.
static void store_line(int n, bool in_place, const char *bytes, size_t size)
{
	size_t shown = shown_size(bytes, size);
	std::string *whole = shown < size ? new std::string(bytes, size) : nullptr;
	kept_lines += whole != nullptr;
	std::string cut;
	const char *text = bytes;
	if (bytes[shown] != '\0') {
		cut.assign(bytes, shown);
		text = cut.c_str();
	}
	if (!in_place) {
		log_browser->insert(n, text, whole);
		return;
	}
	log_browser->text(n, text);
	log_browser->data(n, whole);
}

void insert_whole_line(int n, const char *bytes, size_t size)
{
	store_line(n, false, bytes, size);
}

void add_whole_line(const char *bytes, size_t size)
{
	insert_whole_line(log_browser->size() + 1, bytes, size);
}

void replace_whole_line(int n, const char *bytes, size_t size)
{
	if (n < 1 || n > log_browser->size())
		return;
	std::string *old = kept_line(n);
	kept_lines -= old != nullptr;
	delete old;
	store_line(n, true, bytes, size);
}

const char *whole_line(int n, size_t &size)
{
	if (std::string *whole = kept_lines > 0 ? kept_line(n) : nullptr) {
		size = whole->size();
		return whole->data();
	}
	const char *text = log_browser->text(n);
	size = text ? strlen(text) : 0;
	return text ? text : "";
}

void clear_whole_lines()
{
	for (int n = 1; kept_lines > 0 && n <= log_browser->size(); n++) {
		std::string *whole = kept_line(n);
		kept_lines -= whole != nullptr;
		delete whole;
	}
	kept_lines = 0;
	log_browser->clear();
}

size_t add_lines_of(char *bytes, size_t size, bool more_to_come)
{
	char *start = bytes, *end = bytes + size;
	for (char *newline; (newline = static_cast<char *>(memchr(start, '\n', (size_t)(end - start)))); start = newline + 1) {
		*newline = '\0';
		add_whole_line(start, (size_t)(newline - start));
	}
	size_t unfinished = (size_t)(end - start);
	if (unfinished == 0 || more_to_come)
		return unfinished;
	std::string last(start, unfinished);
	add_whole_line(last.data(), last.size());
	return 0;
}

bool pass_all_lines(const std::function<bool(const char *bytes, size_t size)> &take)
{
	std::string block;
	block.reserve(LINES_BLOCK);
	int lines = log_browser->size();
	for (int n = 1; n <= lines; n++) {
		size_t size;
		const char *bytes = whole_line(n, size);
		if (block.size() + size + 1 > LINES_BLOCK && !block.empty()) {
			if (!take(block.data(), block.size()))
				return false;
			block.clear();
		}
		block.append(bytes, size);
		block += '\n';
	}
	return block.empty() || take(block.data(), block.size());
}

// The height of the browser's view of its lines, as the toolkit counts it for
// scrolling: inside its frame, less the horizontal scrollbar while one shows.
static int view_height()
{
	Fl_Boxtype frame = log_browser->box() ? log_browser->box() : FL_DOWN_BOX;
	int height = log_browser->h() - Fl::box_dh(frame);
	if (log_browser->hscrollbar.visible())
		height -= log_browser->scrollbar_size() ? log_browser->scrollbar_size() : Fl::scrollbar_size();
	return std::max(height, 0);
}

void show_last_line()
{
	// Every line is one text line of the browser's font high (it shows no format
	// codes), so the toolkit's sum of the heights above the last line is a product.
	fl_font(log_browser->textfont(), log_browser->textsize());
	int line_height = std::max(fl_height(), 2), lines = log_browser->size(), view = view_height();
	int above_last = lines > 1 ? (lines - 1) * line_height : 0;
	log_browser->position(std::min(above_last - view / 2, lines * line_height - view));
}
