// The header block gathered line by line: what is kept is the last response's lines, each ended
// by "\r\n", never over the limit, and the length counts every line of it.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_check.h"
#include "net/header_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    vazoz::HeaderBlock block;
    std::string expected;  // the block as it should be, by a plain model
    bool complete = false;
    while (in.remaining_bytes() > 0) {
        const std::string line = in.ConsumeRandomLengthString(256);
        block.AddLine(line);
        std::string body = line;
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
            body.pop_back();
        }
        if (body.rfind("HTTP/", 0) == 0) {
            expected.clear();
            complete = false;
        } else if (complete) {
            continue;
        }
        expected += body + "\r\n";
        complete = body.empty();
    }
    VAZOZ_FUZZ_CHECK(block.complete() == complete);
    VAZOZ_FUZZ_CHECK(block.length() == expected.size());
    VAZOZ_FUZZ_CHECK(block.text().size() <= vazoz::HeaderBlock::kKeptLimit);
    VAZOZ_FUZZ_CHECK(expected.rfind(block.text(), 0) == 0);
    if (expected.size() <= vazoz::HeaderBlock::kKeptLimit) {
        VAZOZ_FUZZ_CHECK(block.text() == expected);
    }
    return 0;
}
