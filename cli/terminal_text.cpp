#include "cli/terminal_text.h"

#include <array>

#include "net/encoding.h"

namespace vazoz::cli {

std::optional<Text> ArgumentText(std::string_view utf8) {
    // The conversion puts "?" for a byte that is no UTF-8 and never fails, so only the way back
    // tells.
    Text text = Utf8ToWholeText(utf8);
    if (GbkToUtf8(text) != utf8) {
        return std::nullopt;
    }
    return text;
}

std::string ToTerminal(std::string_view gbk) {
    return GbkToUtf8(Replace(gbk, "\r\n", "\n"));
}

std::string TerminalField(std::string_view gbk) {
    return OneLineField(GbkToUtf8(gbk));
}

void PrintFields(std::ostream& out, std::span<const std::string> fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += '\t';
        }
        line += fields[i];
    }
    out << line << '\n' << std::flush;
}

void PrintRow(std::ostream& out, const ResultRow& row) {
    const std::array fields = {TerminalField(row.index),  TerminalField(row.title),
                               TerminalField(row.author), TerminalField(row.latestChapter),
                               TerminalField(row.url),    TerminalField(row.source)};
    PrintFields(out, fields);
}

}  // namespace vazoz::cli
