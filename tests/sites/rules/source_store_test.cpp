// The folder of sources: one file per source, read at start, changed one file at a time.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sites/rules/model/source_document.h"
#include "sites/rules/store/source_file_name.h"
#include "sites/rules/store/source_store.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::rules {
namespace {

namespace fs = std::filesystem;

RuleSource Source(const std::string& json) {
    Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(json);
    EXPECT_TRUE(document.has_value()) << json;
    return *document->entries.at(0).source;
}

RuleSource Named(const std::string& name, const std::string& url) {
    return Source("{\"bookSourceName\": \"" + name + "\", \"bookSourceUrl\": \"" + url +
                  "\", \"weight\": 5}");
}

std::vector<std::string> Names(const SourceStore& store) {
    std::vector<std::string> names;
    for (const RuleSource* source : store.Sources()) {
        names.push_back(source->name);
    }
    return names;
}

struct FileNameCase {
    const char* url;
    const char* name;
};

constexpr FileNameCase kFileNames[] = {
    {"https://www.Example.com/", "www.example.com.json"},
    {" http://www.example.com#精校", "www.example.com.json"},
    {"http://127.0.0.1:8123/book", "127.0.0.1_8123.json"},
    {"http://user@host.cn/", "host.cn.json"},
    {"https://www.ibiquge.net已整理", "www.ibiquge.net_________.json"},
    {"http://../", "source.json"},
    {"番茄听书", "source.json"},
    {"", "source.json"},
};

TEST(SourceFileName, IsTheHostAndNeverTaken) {
    const auto none = [](const std::string&) { return false; };
    for (const FileNameCase& c : kFileNames) {
        EXPECT_EQ(SourceFileName(c.url, none), c.name) << c.url;
    }
    const std::set<std::string> taken = {"a.com.json", "a.com-2.json"};
    EXPECT_EQ(
        SourceFileName("http://a.com", [&](const std::string& n) { return taken.contains(n); }),
        "a.com-3.json");
}

TEST(SourceStore, ImportWritesOneFilePerSourceInTheCommunitysForm) {
    test::ScratchFolder home;
    SourceStore store(home / "书源");
    EXPECT_TRUE(store.Load().empty());  // no folder yet: nothing to read

    EXPECT_EQ(*store.Import(Named("乙", "http://b.example.com")), StoreAction::kAdded);
    EXPECT_EQ(*store.Import(Named("甲", "http://a.example.com")), StoreAction::kAdded);
    EXPECT_EQ(*store.Import(Named("甲二", "https://a.example.com/#二")), StoreAction::kAdded);
    // Beside the sources, the folder's lock file.
    EXPECT_EQ(test::Listing(home / "书源"),
              ".lock\na.example.com-2.json\na.example.com.json\nb.example.com.json\n");
    EXPECT_EQ(test::ReadBytes(home / "书源/b.example.com.json"),
              "{\n  \"bookSourceName\": \"乙\",\n  \"bookSourceUrl\": \"http://b.example.com\",\n"
              "  \"weight\": 5\n}\n");
    // The order is that of the file names, now and after reading the folder again.
    EXPECT_EQ(Names(store), (std::vector<std::string>{"甲二", "甲", "乙"}));
    SourceStore again(home / "书源");
    EXPECT_TRUE(again.Load().empty());
    EXPECT_EQ(Names(again), (std::vector<std::string>{"甲二", "甲", "乙"}));
}

TEST(SourceStore, ImportReplacesBySourceUrlInItsFileAndPlace) {
    test::ScratchFolder home;
    SourceStore store(home.path());
    ASSERT_TRUE(store.Import(Named("旧", "http://a.example.com")));
    ASSERT_TRUE(store.Import(Named("其他", "http://b.example.com")));
    EXPECT_EQ(*store.Import(Named("新", "http://a.example.com")), StoreAction::kReplaced);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"新", "其他"}));
    EXPECT_EQ(test::Listing(home.path()), ".lock\na.example.com.json\nb.example.com.json\n");
    EXPECT_EQ(store.Find("http://a.example.com")->name, "新");
    // A different URL of the same site is another source.
    EXPECT_EQ(*store.Import(Named("斜杠", "http://a.example.com/")), StoreAction::kAdded);
    EXPECT_EQ(store.Sources().size(), 3u);
}

TEST(SourceStore, EnableDisableAndRemoveChangeOnlyTheirFile) {
    test::ScratchFolder home;
    SourceStore store(home.path());
    ASSERT_TRUE(store.Import(Named("甲", "http://a.example.com")));
    ASSERT_TRUE(store.Import(Named("乙", "http://b.example.com")));
    const std::string other = test::ReadBytes(home / "b.example.com.json");

    ASSERT_TRUE(store.SetEnabled("http://a.example.com", false));
    EXPECT_EQ(test::ReadBytes(home / "a.example.com.json"),
              "{\n  \"bookSourceName\": \"甲\",\n  \"bookSourceUrl\": \"http://a.example.com\",\n"
              "  \"weight\": 5,\n  \"enabled\": false\n}\n");
    SourceStore reread(home.path());
    reread.Load();
    EXPECT_FALSE(reread.Find("http://a.example.com")->enabled);

    ASSERT_TRUE(store.Remove("http://a.example.com"));
    EXPECT_EQ(test::Listing(home.path()), ".lock\nb.example.com.json\n");
    EXPECT_EQ(test::ReadBytes(home / "b.example.com.json"), other);
    EXPECT_EQ(store.Find("http://a.example.com"), nullptr);

    const Expected<void, StoreFault> missing = store.Remove("http://a.example.com");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(StoreFaultText(missing.error(), "http://a.example.com"),
              "没有这个书源：http://a.example.com");
    EXPECT_FALSE(store.SetEnabled("http://nowhere", true).has_value());
    RuleSource unnamed;
    unnamed.url = " ";
    const Expected<StoreAction, StoreFault> blank = store.Import(unnamed);
    ASSERT_FALSE(blank.has_value());
    EXPECT_EQ(StoreFaultText(blank.error()), "书源没有 bookSourceUrl");
}

TEST(SourceStore, SkipsAFileThatCannotBeReadAndNeverWritesOrReusesIt) {
    test::ScratchFolder home;
    const std::string broken = "{'bookSourceUrl': 'http://a.example.com'}";
    test::WriteBytes(home / "a.example.com.json", broken);
    test::WriteBytes(home / "empty.json", "");
    test::WriteBytes(home / "notes.txt", "not a source file");
    SourceStore store(home.path());
    EXPECT_EQ(store.Load(),
              (std::vector<std::string>{
                  "书源文件无法读取：" + (home / "a.example.com.json").string() +
                      "（第 1 行第 2 列不是合法的 JSON）",
                  "书源文件无法读取：" + (home / "empty.json").string() + "（文件是空的）"}));
    EXPECT_TRUE(store.Sources().empty());

    ASSERT_TRUE(store.Import(Named("甲", "http://a.example.com")));
    EXPECT_EQ(test::ReadBytes(home / "a.example.com.json"), broken);
    EXPECT_EQ(test::Listing(home.path()),
              ".lock\na.example.com-2.json\na.example.com.json\nempty.json\nnotes.txt\n");
}

TEST(SourceStore, KeepsAnArrayFileWholeWhenOneOfItsSourcesChanges) {
    test::ScratchFolder home;
    test::WriteBytes(home / "collection.json",
                     "[{\"bookSourceName\": \"一\", \"bookSourceUrl\": \"http://1\", \"x\": 1},\n"
                     " \"not a source\",\n"
                     " {\"bookSourceName\": \"二\", \"bookSourceUrl\": \"http://2\"},\n"
                     " {\"bookSourceName\": \"重复\", \"bookSourceUrl\": \"http://1\"}]");
    test::WriteBytes(home / "zz.json",
                     "{\"bookSourceName\": \"又重复\", \"bookSourceUrl\": \"http://2\"}");
    SourceStore store(home.path());
    const std::string path = (home / "collection.json").string();
    EXPECT_EQ(store.Load(),
              (std::vector<std::string>{
                  "书源无法读取：" + path + " 第 2 项（不是 JSON 对象）",
                  "书源无法读取：" + path + " 第 4 项（bookSourceUrl 与前面的书源相同）",
                  "书源文件无法读取：" + (home / "zz.json").string() +
                      "（bookSourceUrl 与前面的书源相同）"}));
    EXPECT_EQ(Names(store), (std::vector<std::string>{"一", "二"}));

    ASSERT_TRUE(store.SetEnabled("http://2", false));
    EXPECT_EQ(test::ReadBytes(home / "collection.json"),
              "[\n"
              "  {\n    \"bookSourceName\": \"一\",\n    \"bookSourceUrl\": \"http://1\",\n"
              "    \"x\": 1\n  },\n"
              "  \"not a source\",\n"
              "  {\n    \"bookSourceName\": \"二\",\n    \"bookSourceUrl\": \"http://2\",\n"
              "    \"enabled\": false\n  },\n"
              "  {\n    \"bookSourceName\": \"重复\",\n    \"bookSourceUrl\": \"http://1\"\n  }\n"
              "]\n");
    ASSERT_TRUE(store.Remove("http://1"));
    ASSERT_TRUE(store.Remove("http://2"));
    // What is left is not a source, but it is the person's: the file stays.
    EXPECT_EQ(test::ReadBytes(home / "collection.json"),
              "[\n  \"not a source\",\n  {\n    \"bookSourceName\": \"重复\",\n"
              "    \"bookSourceUrl\": \"http://1\"\n  }\n]\n");
    EXPECT_TRUE(store.Sources().empty());
}

// Two stores that read the folder before either changed it (two programs, or a window and its
// import) keep each other's changes: a change reads what the other one wrote first, new files
// are named after what is in the folder, and a source the other one removed is said to be gone.
TEST(SourceStore, TwoStoresOfOneFolderKeepEachOthersChanges) {
    test::ScratchFolder home;
    test::WriteBytes(home / "collection.json",
                     "[{\"bookSourceName\": \"一\", \"bookSourceUrl\": \"http://1\"},\n"
                     " {\"bookSourceName\": \"二\", \"bookSourceUrl\": \"http://2\"},\n"
                     " {\"bookSourceName\": \"三\", \"bookSourceUrl\": \"http://3\"},\n"
                     " {\"bookSourceName\": \"四\", \"bookSourceUrl\": \"http://4\"}]");
    SourceStore one(home.path());
    SourceStore other(home.path());
    EXPECT_TRUE(one.Load().empty());
    EXPECT_TRUE(other.Load().empty());

    EXPECT_EQ(*one.Import(Named("甲", "http://h:9/a")), StoreAction::kAdded);
    EXPECT_EQ(*other.Import(Named("乙", "http://h:9/b")), StoreAction::kAdded);
    ASSERT_TRUE(one.SetEnabled("http://1", false));
    ASSERT_TRUE(other.SetEnabled("http://2", false));
    ASSERT_TRUE(one.Remove("http://3"));
    ASSERT_TRUE(other.Remove("http://4"));
    const Expected<void, StoreFault> gone = other.Remove("http://3");
    ASSERT_FALSE(gone.has_value());
    EXPECT_EQ(gone.error().kind, StoreFault::kNoSource);

    EXPECT_EQ(test::Listing(home.path()), ".lock\ncollection.json\nh_9-2.json\nh_9.json\n");
    SourceStore reread(home.path());
    EXPECT_TRUE(reread.Load().empty());
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"一", "二", "乙", "甲"}));
    EXPECT_FALSE(reread.Find("http://1")->enabled);
    EXPECT_FALSE(reread.Find("http://2")->enabled);
}

// Memory holds only the fields of a source: a change reads its file again, and a file edited by
// hand since the store read it (no change of a store raised the folder's generation) is taken
// as it is now, the person's edit and unknown fields kept.
TEST(SourceStore, AChangeReadsAFileEditedByHandAgain) {
    test::ScratchFolder home;
    SourceStore store(home.path());
    ASSERT_TRUE(store.Import(Named("甲", "http://a.example.com")));
    test::WriteBytes(
        home / "a.example.com.json",
        "[{\"bookSourceName\": \"乙\", \"bookSourceUrl\": \"http://b\", \"y\": [1]},"
        " {\"bookSourceName\": \"甲改\", \"bookSourceUrl\": \"http://a.example.com\"}]");
    ASSERT_TRUE(store.SetEnabled("http://a.example.com", false));
    EXPECT_EQ(test::ReadBytes(home / "a.example.com.json"),
              "[\n  {\n    \"bookSourceName\": \"乙\",\n    \"bookSourceUrl\": \"http://b\",\n"
              "    \"y\": [\n      1\n    ]\n  },\n"
              "  {\n    \"bookSourceName\": \"甲改\",\n"
              "    \"bookSourceUrl\": \"http://a.example.com\",\n    \"enabled\": false\n  }\n]\n");
    EXPECT_EQ(Names(store), (std::vector<std::string>{"乙", "甲改"}));

    test::WriteBytes(home / "a.example.com.json",
                     "{\"bookSourceName\": \"乙\", \"bookSourceUrl\": \"http://b\"}");
    const Expected<void, StoreFault> gone = store.Remove("http://a.example.com");
    ASSERT_FALSE(gone.has_value());
    EXPECT_EQ(gone.error().kind, StoreFault::kNoSource);
    EXPECT_EQ(Names(store), (std::vector<std::string>{"乙"}));
}

// Each fault says in Chinese what went wrong, never in the C library's English.
TEST(SourceStore, ChangesNothingWhenAWriteFails) {
    test::ScratchFolder home;
    test::WriteBytes(home / "file", "");
    SourceStore unmade(home / "file" / "书源");  // a folder that cannot be made
    const Expected<StoreAction, StoreFault> imported = unmade.Import(Named("甲", "http://a"));
    ASSERT_FALSE(imported.has_value());
    EXPECT_EQ(imported.error().kind, StoreFault::kLock);
    EXPECT_EQ(
        StoreFaultText(imported.error()),
        "书源文件夹无法加锁：" + (home / "file/书源").string() + "（路径中有一段不是文件夹）");
    EXPECT_TRUE(unmade.Sources().empty());

    SourceStore store(home / "书源");
    ASSERT_TRUE(store.Import(Named("甲", "http://a")));
    const std::string before = test::ReadBytes(home / "书源/a.json");
    fs::create_directory(home / "书源/a.json.new");  // where the new file would be written
    const Expected<void, StoreFault> disabled = store.SetEnabled("http://a", false);
    ASSERT_FALSE(disabled.has_value());
    EXPECT_EQ(StoreFaultText(disabled.error()),
              "书源文件无法写入：" + (home / "书源/a.json").string() + "（已有同名的文件夹）");
    EXPECT_EQ(test::ReadBytes(home / "书源/a.json"), before);
    EXPECT_TRUE(store.Find("http://a")->enabled);
}

TEST(SourceFolder, LivesInTheCacheFolder) {
    test::ScratchFolder home;
    {
        test::ScopedEnv env("HOME", home.path().string());
        EXPECT_EQ(SourceFolder(), home / "Novel reading/缓存/书源");
    }
    test::ScopedEnv env("HOME", std::nullopt);
    EXPECT_EQ(SourceFolder(), fs::path());
}

}  // namespace
}  // namespace vazoz::rules
