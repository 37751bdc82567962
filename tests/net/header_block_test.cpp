#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/header_block.h"

namespace vazoz {
namespace {

struct BlockCase {
    const char* name;
    std::vector<std::string> lines;
    std::string text;
    bool complete;
};

// Names the case in test listings.
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(HeaderBlockTest, KeepsFinalResponseBlock) {
    HeaderBlock block;
    for (const std::string& line : GetParam().lines) {
        block.AddLine(line);
    }
    EXPECT_EQ(block.text(), GetParam().text);
    EXPECT_EQ(block.length(), GetParam().text.size());
    EXPECT_EQ(block.complete(), GetParam().complete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderBlockTest,
    testing::Values(BlockCase{"Redirected",
                              {"HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n",
                               "HTTP/1.1 200 OK\r\n", "A: 1\r\n", "\r\n"},
                              "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n",
                              true},
                    BlockCase{"InterimAnswer",
                              {"HTTP/1.1 100 Continue\r\n", "\r\n", "HTTP/1.1 200 OK\r\n", "\r\n"},
                              "HTTP/1.1 200 OK\r\n\r\n",
                              true},
                    BlockCase{"BareLineFeeds",
                              {"HTTP/1.1 200 OK\n", "A: 1\n", "\n"},
                              "HTTP/1.1 200 OK\r\nA: 1\r\n\r\n",
                              true},
                    BlockCase{"TrailersIgnored",
                              {"HTTP/1.1 200 OK\r\n", "\r\n", "X-Trailer: 1\r\n", "\r\n"},
                              "HTTP/1.1 200 OK\r\n\r\n",
                              true},
                    BlockCase{"CutOff",
                              {"HTTP/1.1 200 OK\r\n", "A: 1\r\n"},
                              "HTTP/1.1 200 OK\r\nA: 1\r\n",
                              false},
                    BlockCase{"Nothing", {}, "", false}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST(HeaderBlock, CountsWhatItNoLongerKeeps) {
    HeaderBlock block;
    const std::string status = "HTTP/1.1 200 OK\r\n";
    const std::string longLine = "X-Pad: " + std::string(HeaderBlock::kKeptLimit, 'p') + "\r\n";
    for (const std::string& line : {status, longLine, std::string("\r\n")}) {
        block.AddLine(line);
    }
    EXPECT_TRUE(block.complete());
    EXPECT_EQ(block.length(), status.size() + longLine.size() + 2);
    EXPECT_LE(block.text().size(), HeaderBlock::kKeptLimit);

    block.AddLine(status);  // a new response starts afresh
    EXPECT_EQ(block.text(), status);
    EXPECT_EQ(block.length(), status.size());
}

}  // namespace
}  // namespace vazoz
