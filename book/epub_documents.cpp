#include "book/epub_documents.h"

#include <charconv>
#include <cstdio>

#include "book/xml_text.h"
#include "text/time_text.h"

namespace vazoz {
namespace {

constexpr std::string_view kChapterPrefix = "chapter-";
constexpr std::string_view kChapterSuffix = ".xhtml";
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";

constexpr std::string_view kNavLinkStart = "<li><a href=\"";
constexpr std::string_view kNavLinkEnd = "</a></li>";
constexpr std::string_view kIdentifierStart = "<dc:identifier id=\"book-id\">";
constexpr std::string_view kIdentifierEnd = "</dc:identifier>";

// The head every XHTML document of the book shares.
std::string DocumentStart(std::string_view escapedTitle) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\""
        " xml:lang=\"zh-CN\" lang=\"zh-CN\">\n"
        "<head>\n<title>";
    out += escapedTitle;
    out +=
        "</title>\n"
        "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n"
        "</head>\n";
    return out;
}

// Drops the spaces, tabs and full-width spaces at the start of a UTF-8 line.
std::string_view WithoutLeadingSpaces(std::string_view line) {
    while (!line.empty()) {
        if (line.front() == ' ' || line.front() == '\t') {
            line.remove_prefix(1);
        } else if (line.starts_with(kFullWidthSpace)) {
            line.remove_prefix(kFullWidthSpace.size());
        } else {
            break;
        }
    }
    return line;
}

bool HasVisibleText(std::string_view escaped) {
    for (std::string_view rest = escaped; !rest.empty();) {
        rest = WithoutLeadingSpaces(rest);
        if (rest.empty()) {
            return false;
        }
        if (rest.front() != '\r' && rest.front() != '\n') {
            return true;
        }
        rest.remove_prefix(1);
    }
    return false;
}

std::string ManifestItem(std::string_view id, std::string_view href, std::string_view mediaType,
                         std::string_view properties = {}) {
    std::string item = "<item id=\"";
    item += id;
    item += "\" href=\"";
    item += href;
    item += "\" media-type=\"";
    item += mediaType;
    item += '"';
    if (!properties.empty()) {
        item += " properties=\"";
        item += properties;
        item += '"';
    }
    item += "/>\n";
    return item;
}

std::string ChapterId(int position) {
    std::string name = ChapterFileName(position);
    return "c" + name.substr(kChapterPrefix.size(),
                             name.size() - kChapterPrefix.size() - kChapterSuffix.size());
}

}  // namespace

std::string ChapterFileName(int position) {
    char number[16];
    std::snprintf(number, sizeof number, "%05d", position + 1);
    std::string name(kChapterPrefix);
    name += number;
    name += kChapterSuffix;
    return name;
}

std::optional<int> ChapterPositionOfEntry(std::string_view entryName) {
    if (!entryName.starts_with(kEpubFolder)) {
        return std::nullopt;
    }
    entryName.remove_prefix(kEpubFolder.size());
    if (!entryName.starts_with(kChapterPrefix) || !entryName.ends_with(kChapterSuffix)) {
        return std::nullopt;
    }
    const std::string_view digits = entryName.substr(
        kChapterPrefix.size(), entryName.size() - kChapterPrefix.size() - kChapterSuffix.size());
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1 ||
        ChapterFileName(number - 1) != entryName) {
        return std::nullopt;
    }
    return number - 1;
}

std::string CoverFileName(const CoverPicture& picture) {
    return "cover." + std::string(picture.extension);
}

std::string ChapterLabel(std::string_view gbkTitle, int position) {
    std::string label = XmlText(GbkTextToUtf8(gbkTitle));
    if (!HasVisibleText(label)) {
        label = "第" + std::to_string(position + 1) + "章";
    }
    return label;
}

std::string ChapterDocument(std::string_view label, std::string_view gbkText) {
    const std::string text = GbkTextToUtf8(gbkText);
    std::string out = DocumentStart(label);
    out.reserve(out.size() + text.size() + text.size() / 4 + 64);
    out += "<body>\n<h1>";
    out += label;
    out += "</h1>\n";
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line =
            WithoutLeadingSpaces(rest.substr(0, end == std::string_view::npos ? rest.size() : end));
        if (!line.empty()) {
            out += "<p>";
            AppendXmlText(out, line);
            out += "</p>\n";
        }
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    out += "</body>\n</html>\n";
    return out;
}

std::string ContainerDocument() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
           "<rootfiles>\n"
           "<rootfile full-path=\"OEBPS/content.opf\" "
           "media-type=\"application/oebps-package+xml\"/>\n"
           "</rootfiles>\n"
           "</container>\n";
}

std::string StyleSheet() {
    return "body { margin: 0 1em; line-height: 1.6; }\n"
           "h1 { font-size: 1.3em; text-align: center; margin: 1em 0; }\n"
           "p { text-indent: 2em; margin: 0.3em 0; }\n"
           "nav ol { list-style-type: none; padding-left: 0; }\n"
           "div.cover { text-align: center; }\n"
           "div.cover img { max-width: 100%; max-height: 100%; }\n";
}

std::string CoverDocument(const CoverPicture& picture) {
    std::string out = DocumentStart("封面");
    out += "<body>\n<div class=\"cover\"><img src=\"";
    out += CoverFileName(picture);
    out += "\" alt=\"封面\"/></div>\n</body>\n</html>\n";
    return out;
}

std::string NavDocument(const std::vector<EpubChapter>& chapters) {
    std::string out = DocumentStart("目录");
    out += "<body>\n<nav epub:type=\"toc\" id=\"toc\">\n<h1>目录</h1>\n<ol>\n";
    for (const EpubChapter& chapter : chapters) {
        out += kNavLinkStart;
        out += ChapterFileName(chapter.position);
        out += "\">";
        out += chapter.label;
        out += kNavLinkEnd;
        out += '\n';
    }
    if (chapters.empty()) {
        // A list needs an entry: a book without chapters points at its own contents.
        out += "<li><a href=\"#toc\">目录</a></li>\n";
    }
    out += "</ol>\n</nav>\n</body>\n</html>\n";
    return out;
}

std::string PackageDocument(const EpubPackage& package, const std::vector<EpubChapter>& chapters) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\""
        " unique-identifier=\"book-id\" xml:lang=\"zh-CN\">\n"
        "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    out += kIdentifierStart;
    out += XmlText(package.identifier);
    out += kIdentifierEnd;
    out += "\n<dc:title>";
    const std::string title = XmlText(package.title);
    out += HasVisibleText(title) ? title : std::string("无题");
    out += "</dc:title>\n<dc:language>zh-CN</dc:language>\n";
    if (const std::string creator = XmlText(package.creator); HasVisibleText(creator)) {
        out += "<dc:creator>" + creator + "</dc:creator>\n";
    }
    if (const std::string source = XmlText(package.source); HasVisibleText(source)) {
        out += "<dc:source>" + source + "</dc:source>\n";
    }
    out += "<meta property=\"dcterms:modified\">" + package.modified + "</meta>\n";
    if (package.cover) {
        out += "<meta name=\"cover\" content=\"cover-image\"/>\n";
    }
    out += "</metadata>\n<manifest>\n";
    out += ManifestItem("nav", "nav.xhtml", "application/xhtml+xml", "nav");
    out += ManifestItem("style", "style.css", "text/css");
    if (package.cover) {
        out += ManifestItem("cover-image", CoverFileName(*package.cover), package.cover->mediaType,
                            "cover-image");
        out += ManifestItem("cover", "cover.xhtml", "application/xhtml+xml");
    }
    for (const EpubChapter& chapter : chapters) {
        out += ManifestItem(ChapterId(chapter.position), ChapterFileName(chapter.position),
                            "application/xhtml+xml");
    }
    out += "</manifest>\n<spine>\n";
    if (package.cover) {
        out += "<itemref idref=\"cover\"/>\n";
    }
    out += "<itemref idref=\"nav\"/>\n";
    for (const EpubChapter& chapter : chapters) {
        out += "<itemref idref=\"" + ChapterId(chapter.position) + "\"/>\n";
    }
    out += "</spine>\n</package>\n";
    return out;
}

std::vector<EpubChapter> NavChapters(std::string_view navDocument) {
    std::vector<EpubChapter> chapters;
    std::size_t from = 0;
    while ((from = navDocument.find(kNavLinkStart, from)) != std::string_view::npos) {
        from += kNavLinkStart.size();
        const std::size_t hrefEnd = navDocument.find("\">", from);
        const std::size_t labelEnd = navDocument.find(kNavLinkEnd, from);
        if (hrefEnd == std::string_view::npos || labelEnd == std::string_view::npos ||
            hrefEnd > labelEnd) {
            break;
        }
        const std::string entry =
            std::string(kEpubFolder) + std::string(navDocument.substr(from, hrefEnd - from));
        if (const std::optional<int> position = ChapterPositionOfEntry(entry)) {
            chapters.push_back(
                {*position, std::string(navDocument.substr(hrefEnd + 2, labelEnd - hrefEnd - 2))});
        }
        from = labelEnd + kNavLinkEnd.size();
    }
    return chapters;
}

std::string PackageIdentifier(std::string_view packageDocument) {
    const std::size_t start = packageDocument.find(kIdentifierStart);
    if (start == std::string_view::npos) {
        return {};
    }
    const std::size_t from = start + kIdentifierStart.size();
    const std::size_t end = packageDocument.find(kIdentifierEnd, from);
    if (end == std::string_view::npos) {
        return {};
    }
    return std::string(packageDocument.substr(from, end - from));
}

std::string ModifiedNow() {
    // ISO 8601 in UTC: 2016-08-19T08:05:03Z.
    const DateTime utc =
        UtcTime(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    return TimeText(utc, TimeStyle::kDashes, TimePart::kDate) + "T" +
           TimeText(utc, TimeStyle::kDashes, TimePart::kTime) + "Z";
}

}  // namespace vazoz
