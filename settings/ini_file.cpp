// The profile format, read the way the Windows private-profile functions read it: a section
// starts at a line "[name]"; inside it "key=value" lines, key and value without the blanks
// around them; a line without "=" is a key without a value. Section and key names match without
// regard to the case of ASCII letters; the first matching section and the first matching key
// win. A line holds its names without the blanks around them, so the names asked for are
// trimmed the same way, and a name written with a blank at its end is found again. A value enclosed
// in a pair of double or single quotes comes back without them.
//
// A write changes one line (or adds one or two) and keeps every other byte of the file. Added
// lines end like the file's own lines: CRLF, or LF in a file whose first line ends in a bare LF.
// A file that starts with the UTF-8 byte order mark holds UTF-8 text, as the profile functions
// take it: names are looked up and values written in UTF-8, values come back in GBK, and the mark
// stays. Any other file is read as GBK bytes, whatever it holds: a name that is not there in
// those bytes reads as missing. A zero byte ends a value, as it ends the value's C string.
//
// A line break in a section, key or value cannot be stored without changing the file's
// structure, so such a write is refused and writes nothing.
#include "settings/ini_file.h"

#include <optional>
#include <string_view>
#include <vector>

#include "net/encoding.h"
#include "settings/paths.h"
#include "settings/whole_file.h"

namespace vazoz {
namespace {

// What the Windows functions copy out: a buffer of 10,240 bytes, one kept for the terminator.
constexpr std::size_t kValueLimit = 10239;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The file's lines without its byte order mark, and how its names and values are spelt.
struct Content {
    std::string_view lines;
    bool utf8 = false;
    std::string_view mark;
};

Content ContentOf(std::string_view data) {
    if (data.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
        return {data.substr(kUtf8Mark.size()), true, kUtf8Mark};
    }
    return {data, false, {}};
}

// A name or value in the spelling of the file's text.
std::string InFileText(const Content& content, std::string_view gbk) {
    return content.utf8 ? GbkToUtf8(gbk) : std::string(gbk);
}

struct Line {
    std::string_view body;  // without its line end
    std::string_view end;   // "\r\n", "\n", or empty for a last line without one
};

std::vector<Line> SplitLines(std::string_view data) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (begin < data.size()) {
        const std::size_t newline = data.find('\n', begin);
        if (newline == std::string_view::npos) {
            lines.push_back({data.substr(begin), {}});
            break;
        }
        std::size_t bodyEnd = newline;
        if (bodyEnd > begin && data[bodyEnd - 1] == '\r') {
            --bodyEnd;
        }
        lines.push_back(
            {data.substr(begin, bodyEnd - begin), data.substr(bodyEnd, newline + 1 - bodyEnd)});
        begin = newline + 1;
    }
    return lines;
}

std::string_view LineEndOf(const std::vector<Line>& lines) {
    if (!lines.empty() && lines.front().end == "\n") {
        return "\n";
    }
    return "\r\n";
}

// Blanks are ASCII only: no GBK trail byte is a space, tab or CR, so trimming never cuts a
// double-byte character.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ToLower(a) == ToLower(b);
}

// The name of a "[name]" line (up to its last "]"); nothing for any other line.
std::optional<std::string_view> SectionNameOf(std::string_view body) {
    const std::string_view line = TrimBlanks(body);
    const std::size_t close = line.rfind(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    return TrimBlanks(line.substr(1, close - 1));
}

std::string_view KeyOf(std::string_view body) {
    return TrimBlanks(body.substr(0, body.find('=')));
}

std::string_view ValueOf(std::string_view body) {
    const std::size_t equals = body.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    std::string_view value = TrimBlanks(body.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// The longest start of `value` within the limit that does not end inside a character.
std::string_view CutToLimit(std::string_view value) {
    if (value.size() <= kValueLimit) {
        return value;
    }
    std::size_t end = 0;
    while (end < value.size()) {
        const std::size_t next = end + (static_cast<unsigned char>(value[end]) >= 0x80 ? 2 : 1);
        if (next > kValueLimit) {
            break;
        }
        end = next;
    }
    return value.substr(0, end);
}

struct Place {
    std::optional<std::size_t> section;  // the section's "[name]" line
    std::optional<std::size_t> key;      // the key's line inside that section
    std::size_t lastOfSection = 0;       // the section's last non-blank line
};

Place Locate(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
    Place place;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view body = lines[i].body;
        if (const auto name = SectionNameOf(body)) {
            if (place.section) {
                break;
            }
            if (SameName(*name, section)) {
                place.section = i;
                place.lastOfSection = i;
            }
            continue;
        }
        if (!place.section || TrimBlanks(body).empty()) {
            continue;
        }
        place.lastOfSection = i;
        if (SameName(KeyOf(body), key)) {
            place.key = i;
            break;
        }
    }
    return place;
}

std::string WithSetting(std::string_view old, std::string_view section, std::string_view key,
                        std::string_view value) {
    const std::vector<Line> lines = SplitLines(old);
    const std::string_view eol = LineEndOf(lines);
    const Place place = Locate(lines, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);

    std::string out;
    out.reserve(old.size() + section.size() + keyLine.size() + 8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (place.key == i) {
            out += keyLine;
            out += lines[i].end;
            continue;
        }
        out += lines[i].body;
        out += lines[i].end;
        if (!place.key && place.section && place.lastOfSection == i) {
            if (lines[i].end.empty()) {
                out += eol;
            }
            out += keyLine;
            out += eol;
        }
    }
    if (!place.section) {
        if (!lines.empty() && lines.back().end.empty()) {
            out += eol;
        }
        out += "[";
        out += section;
        out += "]";
        out += eol;
        out += keyLine;
        out += eol;
    }
    return out;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

Text ReadSetting(const Text& file, const Text& section, const Text& key) {
    const std::optional<std::string> data = ReadWholeFile(FsPath(file));
    if (!data) {
        return {};
    }
    const Content content = ContentOf(*data);
    const std::vector<Line> lines = SplitLines(content.lines);
    const Place place = Locate(lines, InFileText(content, TrimBlanks(section)),
                               InFileText(content, TrimBlanks(key)));
    if (!place.key) {
        return {};
    }
    const Text value = ToText(ValueOf(lines[*place.key].body));
    return ToText(CutToLimit(content.utf8 ? Utf8ToGbk(value) : value));
}

TextArray SettingKeys(const Text& file, const Text& section) {
    TextArray keys;
    const std::optional<std::string> data = ReadWholeFile(FsPath(file));
    if (!data) {
        return keys;
    }
    const Content content = ContentOf(*data);
    const std::string wanted = InFileText(content, TrimBlanks(section));
    bool inSection = false;
    for (const Line& line : SplitLines(content.lines)) {
        if (const auto name = SectionNameOf(line.body)) {
            if (inSection) {
                break;
            }
            inSection = SameName(*name, wanted);
            continue;
        }
        if (inSection && !TrimBlanks(line.body).empty()) {
            const Text key = ToText(KeyOf(line.body));
            keys.push_back(content.utf8 ? Utf8ToGbk(key) : key);
        }
    }
    return keys;
}

void WriteSetting(const Text& file, const Text& section, const Text& key, const Text& value) {
    if (file.empty() || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
        return;
    }
    const std::filesystem::path path = FsPath(file);
    const std::optional<std::string> old = ReadWholeFile(path);
    if (!old) {
        return;
    }
    const Content content = ContentOf(*old);
    ReplaceFileAtomically(
        path, std::string(content.mark) +
                  WithSetting(content.lines, InFileText(content, TrimBlanks(section)),
                              InFileText(content, TrimBlanks(key)), InFileText(content, value)));
}

}  // namespace vazoz
