#include "settings/book_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vazoz {
namespace {

struct FormatCase {
    BookFormat format;
    std::string settingName;
    std::string terminalName;
    std::string extension;
};

const std::vector<FormatCase> kFormats = {
    {BookFormat::kGbkText, "TXT", "gbk", ".txt"},
    {BookFormat::kUtf8Text, "UTF8", "utf8", ".txt"},
    {BookFormat::kEpub, "EPUB", "epub", ".epub"},
};

TEST(BookFormat, NamesGoBothWays) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.settingName);
        EXPECT_EQ(BookFormatSettingName(c.format), c.settingName);
        EXPECT_EQ(BookFormatExtension(c.format), c.extension);
        EXPECT_EQ(BookFormatFromSetting(c.settingName), c.format);
        EXPECT_EQ(BookFormatFromName(c.terminalName), c.format);
    }
}

TEST(BookFormat, SettingIgnoresCaseTerminalNameDoesNot) {
    EXPECT_EQ(BookFormatFromSetting("txt"), BookFormat::kGbkText);
    EXPECT_EQ(BookFormatFromSetting("Utf8"), BookFormat::kUtf8Text);
    EXPECT_EQ(BookFormatFromSetting("ePub"), BookFormat::kEpub);
    EXPECT_EQ(BookFormatFromName("EPUB"), std::nullopt);
}

TEST(BookFormat, AnythingElseIsNoFormat) {
    for (const char* value : {"", "xyz", "TXT ", " EPUB", "UTF-8", "gbk2", "epub\n"}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(BookFormatFromSetting(value), std::nullopt);
        EXPECT_EQ(BookFormatFromName(value), std::nullopt);
    }
}

}  // namespace
}  // namespace vazoz
