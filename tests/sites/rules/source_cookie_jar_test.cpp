/*
 * Covers how a source's cookies are merged, kept and read back. A SourceCookieJar holds cookie
 * text, merges new text into it and passes the result to a callback when it changed. CookieJarOf
 * gives the jar of one source, backed by a file that holds the source's url on its first line and
 * the cookies on its second. The file tests work in scratch folders and write a file before the
 * jar is first asked for, since that is when it is read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sites/rules/request/source_cookie_jar.h"
#include "sites/rules/store/source_cookie_jars.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::rules {
namespace {

struct AbsorbCase {
    const char* jar;
    const char* received;
    const char* after;
    bool kept;  // the keeper was told
};

TEST(SourceCookieJar, TakesInWhatAnswersSetAndTellsItsKeeperOfEachChange) {
    // Received cookies go first and the old ones they don't replace follow: b=3; c=4 into a=1; b=2
    // drops the old b and puts a=1 last. The value "deleted" removes a cookie. An empty jar takes
    // the text as it stands, its empty part included. A part with a line break is dropped whole,
    // not cut at the break.
    const AbsorbCase cases[] = {
        {"a=1; b=2", "b=3; c=4", "b=3; c=4; a=1", true},
        {"a=1; b=2", "a=deleted", "b=2", true},
        {"a=1", "a=1", "a=1", false},  // nothing changed
        {"a=1", "", "a=1", false},
        {"", "x=1; ; y=2", "x=1; ; y=2", true},
        {"a=1", "evil=1\r\nX-Injected: 1; b=2", "b=2; a=1", true},  // a line break never goes
    };
    for (const AbsorbCase& c : cases) {
        SCOPED_TRACE(c.received);
        std::vector<std::string> kept;
        SourceCookieJar jar(c.jar, [&kept](const std::string& text) { kept.push_back(text); });
        jar.Absorb(c.received);
        EXPECT_EQ(jar.Text(), c.after);
        // The keeper hears of a change exactly once, with the full new text, and not at all when
        // the text stays the same.
        EXPECT_EQ(kept, c.kept ? std::vector<std::string>{c.after} : std::vector<std::string>{});
    }
}

TEST(SourceCookieJar, ARequestsOwnCookiesGoOutOverTheJarWithoutChangingIt) {
    SourceCookieJar jar("sid=old; lang=zh");
    EXPECT_EQ(jar.ForRequest("sid=mine"), "sid=mine; lang=zh");
    EXPECT_EQ(jar.ForRequest(""), "sid=old; lang=zh");
    EXPECT_EQ(jar.Text(), "sid=old; lang=zh");
}

RuleSource JarSource(std::string url, std::string header = {}) {
    RuleSource source;
    source.url = std::move(url);
    source.header = std::move(header);
    // Without this flag CookieJarOf gives no jar at all, as the first check of the next test
    // shows.
    source.cookieJar = true;
    return source;
}

TEST(SourceCookieJars, OneJarASourceKeptBesideTheSourcesWhereTheStoreSeesNoSource) {
    const test::ScratchFolder folder;
    const std::filesystem::path sources = folder / "书源";
    RuleSource none = JarSource("http://h.test/a");
    none.cookieJar = false;
    EXPECT_EQ(CookieJarOf(none, sources), nullptr);

    const RuleSource first = JarSource("http://h.test/a");
    const RuleSource second = JarSource("http://h.test/b");
    // The same source must get the same jar object, so cookies set through one call are seen by
    // the next. The two urls differ only in their path, which is enough to keep jars and file
    // names apart.
    EXPECT_EQ(CookieJarOf(first, sources), CookieJarOf(first, sources));
    EXPECT_NE(CookieJarOf(first, sources), CookieJarOf(second, sources));
    EXPECT_NE(CookieJarFileName(first.url), CookieJarFileName(second.url));
    EXPECT_TRUE(CookieJarFileName(first.url).starts_with("h.test-"));

    CookieJarOf(first, sources)->Absorb("sid=1");
    EXPECT_EQ(CookieJarOf(second, sources)->Text(), "");
    const std::filesystem::path file = CookieJarFolder(sources) / CookieJarFileName(first.url);
    // Absorb has already written the file; there is no separate step to save it.
    EXPECT_EQ(test::ReadBytes(file), "http://h.test/a\nsid=1\n");
    SourceStore store(sources);
    EXPECT_TRUE(store.Load().empty());
    EXPECT_TRUE(store.Sources().empty());
}

// A later run reads the jar from its file, with the header's Cookie over it; a file that names
// another source is not read.
TEST(SourceCookieJars, ALaterRunReadsTheFileAndTheHeadersCookieWins) {
    const test::ScratchFolder folder;
    const std::filesystem::path sources = folder / "书源";
    const RuleSource source = JarSource("http://h.test/a", R"({"Cookie": "lang=en; uid=7"})");
    const std::filesystem::path file = CookieJarFolder(sources) / CookieJarFileName(source.url);
    std::filesystem::create_directories(file.parent_path());
    test::WriteBytes(file, "http://h.test/a\nsid=1; lang=zh\n");
    // lang=en from the header replaces lang=zh, uid is added, and sid, known only to the file,
    // follows last.
    EXPECT_EQ(CookieJarOf(source, sources)->Text(), "lang=en; uid=7; sid=1");
    EXPECT_EQ(test::ReadBytes(file), "http://h.test/a\nlang=en; uid=7; sid=1\n");

    const test::ScratchFolder other;
    const std::filesystem::path otherFile =
        CookieJarFolder(other / "书源") / CookieJarFileName(source.url);
    std::filesystem::create_directories(otherFile.parent_path());
    test::WriteBytes(otherFile, "http://h.test/elsewhere\nsid=1\n");
    // A fresh folder keeps the jar made above out of play, and the source has no header, so any
    // text here could only come from the file.
    EXPECT_EQ(CookieJarOf(JarSource(source.url), other / "书源")->Text(), "");
}

}  // namespace
}  // namespace vazoz::rules
