// Which charset a page is read in, and its text in UTF-8.
#include "sites/rules/request/page_charset.h"

#include <gtest/gtest.h>

namespace vazoz::rules {
namespace {

TEST(PageCharset, FromTheHeaderAndThePage) {
    EXPECT_EQ(CharsetOfContentType("text/html; charset=GBK"), "gbk");
    EXPECT_EQ(CharsetOfContentType("text/html;charset=\"utf-8\""), "utf-8");
    EXPECT_EQ(CharsetOfContentType("text/html"), "");
    const struct {
        const char* page;
        const char* charset;
    } pages[] = {
        {"<html><head><meta charset=\"gb2312\"></head>", "gb2312"},
        {"<META CHARSET=GBK>", "gbk"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />", "gbk"},
        {"<meta name=\"charset\" content=\"x\"><meta charset='utf-8'>", "utf-8"},
        {"\xEF\xBB\xBF<html>", "utf-8"},
        {"<html><body>charset=gbk</body>", ""},
        {"", ""},
    };
    for (const auto& c : pages) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CharsetOfPage(c.page), c.charset);
    }
    // Past the first bytes a declaration no longer counts.
    EXPECT_EQ(CharsetOfPage(std::string(8192, ' ') + "<meta charset=gbk>"), "");
}

TEST(PageCharset, TheOptionThenTheHeaderThenThePageThenUtf8) {
    const std::string page = "<meta charset=gbk>";
    EXPECT_EQ(ChoosePageCharset("gb18030", "text/html; charset=utf-8", page), "gb18030");
    EXPECT_EQ(ChoosePageCharset("", "text/html; charset=utf-8", page), "utf-8");
    EXPECT_EQ(ChoosePageCharset("", "text/html", page), "gbk");
    EXPECT_EQ(ChoosePageCharset("", "", "<html>"), "UTF-8");
}

TEST(PageToUtf8, Cases) {
    const struct {
        const char* bytes;
        const char* charset;
        const char* utf8;
    } cases[] = {
        {"\xD6\xD0\xCE\xC4", "gbk", "中文"},
        {"\xD6\xD0\xCE\xC4", "GB2312", "中文"},
        {"\x81\x40", "gb2312", "丂"},  // GBK beyond GB2312, as sites labelled gb2312 send it
        {"\x95\x32\x82\x36", "gb18030", "\xF0\xA0\x80\x80"},
        {"\xEF\xBB\xBF中文", "utf-8", "中文"},
        {"中\xFF文", "UTF-8", "中\xEF\xBF\xBD文"},
        {"中文", "no-such-charset", "中文"},
        {"\xA9\x20", "iso-8859-1", "\xC2\xA9 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charset);
        EXPECT_EQ(PageToUtf8(c.bytes, c.charset), c.utf8);
    }
}

}  // namespace
}  // namespace vazoz::rules
