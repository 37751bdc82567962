// ExtractAll: every piece stands between its markers in the page and is the piece the pattern
// engine finds (markers without pattern characters are searched for as texts); markers of any
// bytes, escaped or not, never break the pattern engine.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>

#include "fuzz/fuzz_check.h"
#include "text/extract_all.h"
#include "text/text.h"

namespace {

// Letters, digits, "<", ">", "=", quotes and GBK bytes: nothing the pattern engine reads as
// syntax, so the markers stand for themselves.
vazoz::Text PlainMarker(const std::string& bytes) {
    vazoz::Text out;
    for (char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalnum(u) || c == '<' || c == '>' || c == '=' || c == '"') {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string rawStart = in.ConsumeRandomLengthString(16);
    const std::string rawEnd = in.ConsumeRandomLengthString(16);
    const vazoz::Text source = vazoz::ToText(in.ConsumeRemainingBytesAsString());

    vazoz::TextArray pieces;
    const vazoz::Text start = PlainMarker(rawStart);
    const vazoz::Text end = PlainMarker(rawEnd);
    // With ASCII markers a piece must also be found by the character rule between them.
    auto ascii = [](const vazoz::Text& m) {
        return !m.empty() && std::all_of(m.begin(), m.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80;
        });
    };
    const bool checkFind = ascii(start) && ascii(end);
    const int count = vazoz::ExtractAll(source, start, end, pieces, "[", "]");
    VAZOZ_FUZZ_CHECK(count == static_cast<int>(pieces.size()));
    for (const vazoz::Text& piece : pieces) {
        VAZOZ_FUZZ_CHECK(piece.size() >= 2 && piece.front() == '[' && piece.back() == ']');
        const vazoz::Text inner = piece.substr(1, piece.size() - 2);
        VAZOZ_FUZZ_CHECK(source.find(inner) != vazoz::Text::npos);
        if (checkFind) {
            VAZOZ_FUZZ_CHECK(vazoz::Find(source, start + inner + end, 1, true) != -1);
        }
    }

    // Markers of any bytes give the pattern engine's pieces, whichever way they are searched for.
    const vazoz::Text anyStart = vazoz::ToText(rawStart);
    const vazoz::Text anyEnd = vazoz::ToText(rawEnd);
    vazoz::TextArray patternPieces;
    vazoz::ExtractAll(source, anyStart, anyEnd, pieces);
    vazoz::ExtractAllByPattern(source, anyStart, anyEnd, patternPieces);
    VAZOZ_FUZZ_CHECK(pieces == patternPieces);

    // Any bytes at all: escaped markers compile, raw ones may not, and neither crashes.
    vazoz::ExtractAll(source, vazoz::EscapeMarker(rawStart), vazoz::EscapeMarker(rawEnd), pieces);
    vazoz::ExtractAll(source, vazoz::ToText(rawStart), vazoz::ToText(rawEnd), pieces);
    return 0;
}
