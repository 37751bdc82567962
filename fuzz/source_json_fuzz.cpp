// The source file reader on any bytes: it never fails but with a reason; what it reads is
// written back and read again as the same sources; each source gets one line of six cells and
// a search request that can be sent, or a reason why not.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "sites/rules/model/source_document.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/store/source_line.h"
#include "sites/rules/store/source_usability.h"

namespace {

using namespace vazoz::rules;
using vazoz::Expected;

bool SameSource(RuleSource a, const RuleSource& b) {
    a.original = b.original;
    return a == b;
}

void CheckRequest(const RuleSource& source) {
    for (int page : {1, 3}) {
        const Expected<RequestDescription, RequestFault> search =
            DescribeSearch(source, "测试 &=?#\"\\", page);
        if (!search) {
            VAZOZ_FUZZ_CHECK(!RequestFaultText(search.error()).empty());
            continue;
        }
        VAZOZ_FUZZ_CHECK(IsHttpUrl(search->url));
        VAZOZ_FUZZ_CHECK(std::none_of(search->url.begin(), search->url.end(), [](char c) {
            return static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F;
        }));
        for (const HttpHeader& header : search->headers) {
            VAZOZ_FUZZ_CHECK(!header.name.empty());
            VAZOZ_FUZZ_CHECK(header.value.find_first_of("\r\n") == std::string::npos);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(text);
    if (!document) {
        VAZOZ_FUZZ_CHECK(!DocumentFaultText(document.error()).empty());
        return 0;
    }
    const Expected<SourceDocument, DocumentFault> again =
        ReadSourceDocument(WriteSourceDocument(*document));
    VAZOZ_FUZZ_CHECK(again.has_value());
    VAZOZ_FUZZ_CHECK(again->entries.size() == document->entries.size());
    for (size_t i = 0; i < document->entries.size(); ++i) {
        const SourceEntry& entry = document->entries[i];
        VAZOZ_FUZZ_CHECK(entry.source.has_value() == again->entries[i].source.has_value());
        if (!entry.source) {
            continue;
        }
        const RuleSource& source = *entry.source;
        VAZOZ_FUZZ_CHECK(SameSource(*again->entries[i].source, source));
        const Usability usability = CheckSource(source);
        const std::string line = SourceListLine(source, usability);
        VAZOZ_FUZZ_CHECK(std::count(line.begin(), line.end(), '\t') == 5);
        VAZOZ_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        VAZOZ_FUZZ_CHECK(UnsupportedLines(source, usability).size() ==
                         usability.unsupported.size());
        CheckRequest(RunnableSource(source, usability));
    }
    return 0;
}
