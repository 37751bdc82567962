#include "tests/testsites/shared_stand_in.h"

#include "net/encoding.h"

namespace vazoz::testsites {
namespace {

std::string Readable(const Text& gbk) {
    std::string out;
    for (char c : GbkToUtf8(gbk)) {
        out += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\t' ? "\\t" : std::string(1, c);
    }
    return "\"" + out + "\"";
}

}  // namespace

StandIn& SharedStandIn() {
    static StandIn sites;
    return sites;
}

void PrintTo(const ExpectedRow& row, std::ostream* out) {
    *out << "{" << row.index << ", " << Readable(row.title) << ", " << Readable(row.author) << ", "
         << Readable(row.latestChapter) << ", " << Readable(row.url) << ", " << Readable(row.source)
         << "}";
}

void PrintTo(const ChapterInfo& chapter, std::ostream* out) {
    *out << "{" << chapter.number << ", " << Readable(chapter.title) << ", "
         << Readable(chapter.url) << ", " << Readable(chapter.record.substr(0, 200)) << "}";
}

}  // namespace vazoz::testsites
