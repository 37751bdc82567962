// The EPUB documents built from any page text: the chapter document, the navigation and the
// package document each parse as XML (libxml2, no network, no entities from outside), and the
// navigation reads back the labels it was given.
#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <memory>

#include "book/epub_documents.h"
#include "book/xml_text.h"
#include "fuzz/fuzz_check.h"

namespace {

bool ParsesAsXml(const std::string& document) {
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(document.data(), static_cast<int>(document.size()), "fuzz.xhtml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    return doc != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int position = in.ConsumeIntegralInRange(0, 99999);
    const std::string title = in.ConsumeRandomLengthString(64);
    const std::string author = in.ConsumeRandomLengthString(32);
    const std::string text = in.ConsumeRemainingBytesAsString();

    const std::string label = vazoz::ChapterLabel(title, position);
    const std::string chapter = vazoz::ChapterDocument(label, text);
    VAZOZ_FUZZ_CHECK(ParsesAsXml(chapter));

    const std::vector<vazoz::EpubChapter> chapters = {{position, label}};
    const std::string nav = vazoz::NavDocument(chapters);
    VAZOZ_FUZZ_CHECK(ParsesAsXml(nav));
    const std::vector<vazoz::EpubChapter> back = vazoz::NavChapters(nav);
    VAZOZ_FUZZ_CHECK(back.size() == 1 && back[0].position == position && back[0].label == label);

    vazoz::EpubPackage package;
    package.identifier = "urn:uuid:00000000-0000-4000-8000-000000000000";
    package.title = vazoz::GbkTextToUtf8(title);
    package.creator = vazoz::GbkTextToUtf8(author);
    package.source = vazoz::GbkTextToUtf8(text.substr(0, 64));
    package.modified = "2024-01-01T00:00:00Z";
    const std::string opf = vazoz::PackageDocument(package, chapters);
    VAZOZ_FUZZ_CHECK(ParsesAsXml(opf));
    VAZOZ_FUZZ_CHECK(vazoz::PackageIdentifier(opf) == package.identifier);
    return 0;
}
