#include "book/safe_file_name.h"

#include <gtest/gtest.h>

#include "net/encoding.h"

namespace vazoz {
namespace {

TEST(SafeFileName, KeepsTheTitleInsideTheDownloadFolder) {
    const struct {
        Text title;
        Text name;
    } cases[] = {
        {Gbk("示例小说"), Gbk("示例小说")},
        {"a/b", "a_b"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"/", "_"},
        {".", "_"},
        {"..", "_"},
        {"", "_"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"a\\b:c*d", "a\\b:c*d"},  // Linux file names allow every byte but "/" and NUL
        // The file system reads bytes: a "/" after a lead byte still separates folders there.
        {"\x81/x", "\x81_x"},
        {Gbk("前/后"), Gbk("前_后")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileName(c.title), c.name) << c.title;
    }
}

}  // namespace
}  // namespace vazoz

namespace vazoz {
namespace {

Text Times(const Text& unit, std::size_t n) {
    Text out;
    for (std::size_t i = 0; i < n; ++i) {
        out += unit;
    }
    return out;
}

struct LongNameCase {
    const char* name;
    Text title;
    const char* extension;
    Text expected;
    std::size_t reserved = 0;  // for the work files named after the book
};

class SafeFileNameWithExtension : public testing::TestWithParam<LongNameCase> {};

// 书 is three bytes in UTF-8, so 84 of them and ".txt" make 256 bytes: one too many.
TEST_P(SafeFileNameWithExtension, FitsTheFileSystemInUtf8AndKeepsTheExtension) {
    const LongNameCase& c = GetParam();
    const Text name = SafeFileName(c.title, c.extension, c.reserved);
    EXPECT_EQ(name, c.expected);
    EXPECT_LE(GbkToUtf8(name).size() + c.reserved, kMaxFileNameBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SafeFileNameWithExtension,
    testing::Values(LongNameCase{"ShortTitle", Gbk("示例小说"), ".txt", Gbk("示例小说") + ".txt"},
                    LongNameCase{"SlashesAsBefore", "a/b", ".epub", "a_b.epub"},
                    LongNameCase{"EmptyTitle", "", ".txt", "_.txt"},
                    LongNameCase{"ExactlyFits", Times(Gbk("书"), 83) + "ab", ".txt",
                                 Times(Gbk("书"), 83) + "ab.txt"},
                    LongNameCase{"OneCharacterTooMany", Times(Gbk("书"), 84), ".txt",
                                 Times(Gbk("书"), 83) + ".txt"},
                    LongNameCase{"TenThousandCharacters", Times(Gbk("书"), 10000), ".epub",
                                 Times(Gbk("书"), 83) + ".epub"},
                    LongNameCase{"AsciiTitle", Text(10000, 'a'), ".txt", Text(251, 'a') + ".txt"},
                    // A cut never splits a character: the last one that fits whole ends the name.
                    LongNameCase{"CutAfterAsciiAtAnOddByte", "a" + Times(Gbk("书"), 100), ".txt",
                                 "a" + Times(Gbk("书"), 83) + ".txt"},
                    LongNameCase{"DotsAfterTheCut", Text(300, '.'), ".txt",
                                 Text(251, '.') + ".txt"},
                    LongNameCase{"RoomForWorkFiles", Times(Gbk("书"), 80), ".epub",
                                 Times(Gbk("书"), 79) + ".epub", 12},
                    LongNameCase{"WorkFilesFitExactly", Times(Gbk("书"), 79) + "a", ".epub",
                                 Times(Gbk("书"), 79) + "a.epub", 12},
                    // A character GBK lacks (four bytes in UTF-8 and as its code) stays whole.
                    LongNameCase{"EmojiStayWhole", Times(Utf8ToWholeText("😀"), 100), ".txt",
                                 Times(Utf8ToWholeText("😀"), 62) + ".txt"}),
    [](const testing::TestParamInfo<LongNameCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vazoz
