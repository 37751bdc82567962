// The documents inside an EPUB book, as UTF-8 text: the package document, the navigation
// document, one XHTML document per chapter, the cover page and the style sheet. Chapter files
// are named after the chapter's position, so an update finds the chapters a book already has.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book/cover_picture.h"

namespace vazoz {

inline constexpr std::string_view kEpubMimetype = "application/epub+zip";
inline constexpr std::string_view kEpubFolder = "OEBPS/";
inline constexpr std::string_view kContainerEntry = "META-INF/container.xml";
inline constexpr std::string_view kPackageEntry = "OEBPS/content.opf";
inline constexpr std::string_view kNavEntry = "OEBPS/nav.xhtml";
inline constexpr std::string_view kStyleEntry = "OEBPS/style.css";
inline constexpr std::string_view kCoverPageEntry = "OEBPS/cover.xhtml";

// A chapter as the navigation lists it.
struct EpubChapter {
    int position = 0;   // from 0, in the novel's list
    std::string label;  // UTF-8, already XML-escaped
};

struct EpubPackage {
    std::string identifier;  // "urn:uuid:..."
    std::string title;       // UTF-8, not escaped
    std::string creator;     // UTF-8, not escaped; left out when empty
    std::string source;      // UTF-8, not escaped; left out when empty
    std::string modified;    // CCYY-MM-DDThh:mm:ssZ
    std::optional<CoverPicture> cover;
};

// "chapter-00001.xhtml" for position 0: the name inside the book's folder.
std::string ChapterFileName(int position);
// The position of a chapter entry named by ChapterFileName inside the book's folder.
std::optional<int> ChapterPositionOfEntry(std::string_view entryName);
// "cover.jpg" and the like.
std::string CoverFileName(const CoverPicture& picture);

// The chapter's heading (and navigation label): its title with the spaces around it kept, or
// "第N章" when the title holds nothing but spaces and dropped bytes.
std::string ChapterLabel(std::string_view gbkTitle, int position);
// The chapter as XHTML: the label as heading, then one paragraph per line of the GBK text with
// its leading spaces (full-width or not) dropped; empty lines give no paragraph.
std::string ChapterDocument(std::string_view label, std::string_view gbkText);

std::string ContainerDocument();
std::string StyleSheet();
std::string CoverDocument(const CoverPicture& picture);
std::string NavDocument(const std::vector<EpubChapter>& chapters);
std::string PackageDocument(const EpubPackage& package, const std::vector<EpubChapter>& chapters);

// Read back from documents this program wrote: the labels of the navigation, by position, and
// the package's identifier (empty when absent).
std::vector<EpubChapter> NavChapters(std::string_view navDocument);
std::string PackageIdentifier(std::string_view packageDocument);

// The current time as dcterms:modified wants it.
std::string ModifiedNow();

}  // namespace vazoz
