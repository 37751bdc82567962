#include "tests/jobs/update_fixture.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/book/book_samples.h"

namespace vazoz::test {

DownloadEnvironment UpdateFixture::EnvironmentIn(BookFormat format) const {
    DownloadEnvironment env = Environment();
    env.formatOverride = format;
    return env;
}

ShelfId UpdateFixture::Download(const testsites::NovelInfo& novel, BookFormat format,
                                RecordingSink* given) {
    const int row = AddNovel(novel);
    RecordingSink own;
    DownloadJob(Table(), {row, row}, given != nullptr ? *given : own, EnvironmentIn(format));
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    if (!opening) {
        return 0;
    }
    const std::optional<ShelfEntry> entry =
        opening->Find(novel.source, novel.url).value_or(std::nullopt);
    return entry ? entry->id : 0;
}

int UpdateFixture::Update(ShelfId novel, RecordingSink& sink, BookFormat format) {
    return UpdateJob(DefaultShelfFile(), {novel}, sink, EnvironmentIn(format));
}

ShelfEntry UpdateFixture::EntryOf(ShelfId novel) const {
    ShelfResult<Bookshelf> opening = Bookshelf::Open(DefaultShelfFile());
    if (!opening) {
        ADD_FAILURE() << "no shelf";
        return {};
    }
    return opening->Entry(novel).value().value_or(ShelfEntry{});
}

std::filesystem::path UpdateFixture::BookOf(const testsites::NovelInfo& novel,
                                            BookFormat format) const {
    return Downloads() / FsPath(novel.title + Text(BookFormatExtension(format)));
}

Text UpdatingLine(const Text& title) {
    return FixedStamp() + Gbk("正在更新：《") + title + Gbk("》\r\n");
}

Text NovelEndLine(const Text& title, const char* what) {
    return FixedStamp() + Gbk("《") + title + Gbk("》") + Gbk(what) + "\r\n";
}

Text TotalLine() {
    return FixedStamp() + Gbk("共用时：38秒");
}

void ExpectSameBook(const std::filesystem::path& book, const std::filesystem::path& expected) {
    const auto actual = BookContents(book);
    const auto wanted = BookContents(expected);
    std::vector<std::string> actualNames;
    std::vector<std::string> wantedNames;
    for (const auto& entry : actual) {
        actualNames.push_back(entry.first);
    }
    for (const auto& entry : wanted) {
        wantedNames.push_back(entry.first);
    }
    ASSERT_FALSE(wanted.empty());
    ASSERT_EQ(actualNames, wantedNames);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Compared whole; a difference would print two documents.
        EXPECT_TRUE(actual[i].second == wanted[i].second) << actual[i].first;
    }
}

std::string IconvToUtf8(const std::string& gbk) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string out(gbk.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    EXPECT_NE(result, static_cast<std::size_t>(-1));
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace vazoz::test
