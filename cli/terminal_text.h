// The terminal side of the program's text: arguments arrive and output leaves as UTF-8, while
// the core works in GBK.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "base/result_table.h"
#include "text/one_line_field.h"

namespace vazoz::cli {

// The argument as the program's text (Utf8ToWholeText); nullopt when it is not UTF-8.
std::optional<Text> ArgumentText(std::string_view utf8);

// The GBK text as UTF-8, with "\r\n" line breaks as "\n".
std::string ToTerminal(std::string_view gbk);

// The GBK text as one field of a tab-separated line, in UTF-8: a carriage return is dropped,
// a tab or a line feed becomes a space. OneLineField does the same for a UTF-8 text.
std::string TerminalField(std::string_view gbk);

// The fields (UTF-8, already made fields) on one line, separated by tabs.
void PrintFields(std::ostream& out, std::span<const std::string> fields);

// One result row on one line: index, title, author, latest chapter, URL, source, separated by
// tabs. Inside a field a carriage return is dropped and a tab or line feed becomes a space, so
// that the line stays one row.
void PrintRow(std::ostream& out, const ResultRow& row);

}  // namespace vazoz::cli
