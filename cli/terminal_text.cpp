#include "cli/terminal_text.h"

#include <array>

#include "net/encoding.h"

namespace vazoz::cli {

std::optional<Text> ArgumentToGbk(std::string_view utf8) {
    // The conversion puts "?" for what GBK lacks and never fails, so only the way back tells.
    Text gbk = Utf8ToGbk(utf8);
    if (GbkToUtf8(gbk) != utf8) {
        return std::nullopt;
    }
    return gbk;
}

std::string ToTerminal(std::string_view gbk) {
    return GbkToUtf8(Replace(gbk, "\r\n", "\n"));
}

void PrintRow(std::ostream& out, const ResultRow& row) {
    const std::array fields = {&row.index,         &row.title, &row.author,
                               &row.latestChapter, &row.url,   &row.source};
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        // Cut texts may end in the carriage return of a line break; it is dropped, and other
        // line breaks and tabs become spaces.
        for (char c : GbkToUtf8(*fields[i])) {
            if (c != '\r') {
                line += c == '\t' || c == '\n' ? ' ' : c;
            }
        }
    }
    out << line << '\n' << std::flush;
}

}  // namespace vazoz::cli
