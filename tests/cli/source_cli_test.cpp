// vazoz-cli source end to end: the built program run as a child process, its HOME pointing at
// the loopback stand-in, its source folder real files in that HOME, and source files served by
// a test server on 127.0.0.1.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "net/encoding.h"
#include "tests/net/loopback_server.h"
#include "tests/support/child_process.h"
#include "tests/support/refusing_port.h"
#include "tests/support/sample_source.h"
#include "tests/support/stand_in_home.h"

namespace vazoz {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ChildExit;

std::string Array(const std::vector<std::string>& elements) {
    std::string array = "[";
    for (const std::string& element : elements) {
        array += (array.size() > 1 ? ",\n" : "\n") + element;
    }
    return array + "\n]\n";
}

// The line `source list` gives a usable rule source.
std::string Line(const std::string& name, const std::string& url, const std::string& group = "",
                 const std::string& state = "启用", const std::string& status = "可用") {
    return name + "\t" + url + "\t" + group + "\t" + state + "\t规则\t" + status + "\n";
}

// Every file of a folder with its bytes, the folder's lock file (which counts its changes)
// aside; empty when there is no folder.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename() == ".lock") {
            continue;
        }
        std::ifstream in(entry->path(), std::ios::binary);
        contents[entry->path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return contents;
}

// The stand-in's home, a folder of files to import, and the program run inside it.
class SourceHome {
  public:
    SourceHome() { fs::create_directory(Inputs()); }

    fs::path Inputs() const { return home_.path() / "inputs"; }
    fs::path Folder() const { return FsPath(CacheFolder()) / "书源"; }

    // Writes `text` into `folder`/`name` and gives its path.
    static std::string Write(const fs::path& folder, const std::string& name,
                             const std::string& text) {
        fs::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    }
    std::string Input(const std::string& name, const std::string& text) const {
        return Write(Inputs(), name, text);
    }

    ChildExit Run(const std::vector<std::string>& args) const {
        std::optional<ChildExit> exit = test::RunChild(VAZOZ_CLI_PROGRAM, args, Environment());
        if (!exit) {
            ADD_FAILURE() << "vazoz-cli did not end in time";
            return ChildExit{};
        }
        return *exit;
    }
    std::vector<std::string> Environment() const {
        return {"HOME=" + home_.path().string(),
                "XDG_CONFIG_HOME=" + (home_.path() / ".config").string()};
    }

    // What `source list` prints before the rule sources: the built-in sites, whose hosts the
    // stand-in's settings give.
    std::string BuiltInLines() {
        const std::string host = GbkToUtf8(home_.standIn().Host());
        return "笔趣阁\t" + host + "\t\t启用\t内置\t可用\n乐文\t" + host + "\t\t启用\t内置\t可用\n";
    }
    // `source list`, checked to end well with nothing on standard error.
    std::string List() {
        const ChildExit exit = Run({"source", "list"});
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(exit.err, "");
        return exit.out;
    }

  private:
    test::StandInHome home_;
};

TEST(CliSource, ImportsAFileAndListsItAfterTheBuiltInSites) {
    SourceHome home;
    // A name with characters that GBK lacks is printed whole.
    const std::string file = home.Input(
        "one.json",
        test::SampleSource("书源📚甲𠀀", "http://127.0.0.1:8001", R"("bookSourceGroup":"精校",)"));
    const ChildExit exit = home.Run({"source", "import", file});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, "已导入：书源📚甲𠀀\n");
    EXPECT_EQ(exit.err, "");
    EXPECT_EQ(home.List(),
              home.BuiltInLines() + Line("书源📚甲𠀀", "http://127.0.0.1:8001", "精校"));
    const auto contents = Contents(home.Folder());
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents.begin()->first, "127.0.0.1_8001.json");
    EXPECT_NE(contents.begin()->second.find("\"bookSourceName\": \"书源📚甲𠀀\""),
              std::string::npos);
}

TEST(CliSource, ImportsEveryElementOfAnArrayAndSaysWhatCannotRun) {
    SourceHome home;
    const std::string file = home.Input(
        "many.json",
        Array(
            {test::SampleSource("甲", "http://127.0.0.1:8001"),
             test::SampleSource("乙", "http://127.0.0.1:8002",
                                R"js("ruleBookInfo":{"intro":"@js:java.webView(result)"},)js"),
             test::SampleSource("丙", "http://127.0.0.1:8003", R"("header":"<js>java.ua()</js>",)"),
             "5", R"({"bookSourceName":"无址"})"}));
    const ChildExit exit = home.Run({"source", "import", file});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out,
              "已导入：甲\n"
              "已导入：乙\n"
              "不支持：乙：ruleBookInfo.intro（java.webView）\n"
              "已导入：丙\n"
              "不支持：丙：header（java.ua）\n");
    EXPECT_EQ(exit.err, "书源无法读取：" + file + " 第 4 项（不是 JSON 对象）\n书源无法读取：" +
                            file + " 第 5 项（没有 bookSourceUrl）\n");
    EXPECT_EQ(home.List(),
              home.BuiltInLines() + Line("甲", "http://127.0.0.1:8001") +
                  Line("乙", "http://127.0.0.1:8002") +
                  Line("丙", "http://127.0.0.1:8003", "", "启用", "不可用：header（java.ua）"));
    EXPECT_EQ(Contents(home.Folder()).size(), 3u) << "one file per source";
}

TEST(CliSource, ImportsNothingFromAFileWithoutSources) {
    SourceHome home;
    const std::string file = home.Input("none.json", R"([{"bookSourceName":"无址"}])");
    const ChildExit exit = home.Run({"source", "import", file});
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err, "书源无法读取：" + file + " 第 1 项（没有 bookSourceUrl）\n");
    EXPECT_TRUE(Contents(home.Folder()).empty());
}

TEST(CliSource, ImportsFromAnAddressOnTheLoopback) {
    SourceHome home;
    test::LoopbackServer server;
    server.Serve("/shared/sources.json",
                 {200,
                  {{"Content-Type", "application/json"}},
                  Array({test::SampleSource("远甲", "http://127.0.0.1:8001"),
                         test::SampleSource("远乙", "http://127.0.0.1:8002")})});
    const ChildExit exit =
        home.Run({"source", "import", "http://" + server.Address("/shared/sources.json")});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, "已导入：远甲\n已导入：远乙\n");
    EXPECT_EQ(exit.err, "");
    const std::vector<test::RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/shared/sources.json");
    EXPECT_EQ(home.List(), home.BuiltInLines() + Line("远甲", "http://127.0.0.1:8001") +
                               Line("远乙", "http://127.0.0.1:8002"));
}

TEST(CliSource, RefusesInputsThatCannotBeReadAndImportsNoneOfTheCall) {
    SourceHome home;
    test::LoopbackServer server;
    const test::RefusingPort refusing;
    const std::string good =
        home.Input("good.json", test::SampleSource("甲", "http://127.0.0.1:8001"));
    const std::string missing = (home.Inputs() / "missing.json").string();
    const std::string served = "http://" + server.Address("");
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.Port());
    server.Serve("/gone.json", {404, {}, "not here"});
    server.Serve("/page.html", {200, {}, "<html>不是书源</html>"});
    test::HeaderLines filler;  // 80 KB of header lines, past the header block's 64 KB
    for (int i = 0; i < 80; ++i) {
        filler.emplace_back("X-Filler-" + std::to_string(i), std::string(1000, 'x'));
    }
    server.Serve("/huge-header.json", {200, filler, "{}"});
    struct Refusal {
        const char* name;
        std::vector<std::string> args;
        std::string err;  // all that standard error says
    };
    const Refusal refusals[] = {
        {"a missing file",
         {good, missing},
         "书源文件无法读取：" + missing + "（读取出错：文件不存在）\n"},
        {"a folder",
         {home.Inputs().string()},
         "书源文件无法读取：" + home.Inputs().string() + "（读取出错：这是文件夹，不是文件）\n"},
        {"an empty file", {home.Input("empty.json", " \n")}, "（文件是空的）\n"},
        {"text that is no JSON",
         {home.Input("text.json", "[\n  {\"a\": 1},\n  x\n]")},
         "（第 3 行第 3 列不是合法的 JSON）\n"},
        {"JSON that holds no object",
         {home.Input("number.json", "42")},
         "（不是书源对象或书源数组）\n"},
        {"an address that answers 404",
         {good, served + "/gone.json"},
         "书源地址无法读取：" + served + "/gone.json（服务器错误 404）\n"},
        {"an address that answers a page", {served + "/page.html"}, "不是合法的 JSON）\n"},
        {"a refused connection", {refused + "/s.json"}, "（连接失败）\n"},
        {"a body past the limit",
         {served + test::LoopbackServer::kEndlessBody},
         "（超过 32 MB）\n"},
        {"a header block past its limit",
         {served + "/huge-header.json"},
         "书源地址无法读取：" + served + "/huge-header.json（响应头超过 64 KB）\n"},
        {"another scheme", {"ftp://127.0.0.1/s.json"}, "（不是 http 或 https 地址）\n"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        const ChildExit exit = home.Run([&] {
            std::vector<std::string> args = {"source", "import"};
            args.insert(args.end(), refusal.args.begin(), refusal.args.end());
            return args;
        }());
        EXPECT_EQ(exit.status, 2);
        EXPECT_EQ(exit.out, "");
        EXPECT_NE(exit.err.find(refusal.err), std::string::npos) << exit.err;
        EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1) << exit.err;
        EXPECT_FALSE(fs::exists(home.Folder())) << "nothing was imported";
    }
}

TEST(CliSource, StopsAnImportFromAnAddressOnCtrlC) {
    SourceHome home;
    test::LoopbackServer server;
    test::ChildProcess child(
        VAZOZ_CLI_PROGRAM,
        {"source", "import", "http://" + server.Address(test::LoopbackServer::kStallBeforeHeaders)},
        home.Environment());
    ASSERT_TRUE(server.WaitForStall());
    const auto start = std::chrono::steady_clock::now();
    child.Signal(SIGINT);
    const std::optional<ChildExit> exit = child.Finish(10s);
    ASSERT_TRUE(exit);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(exit->status, 130);
    EXPECT_EQ(exit->out, "");
    EXPECT_FALSE(fs::exists(home.Folder()));
}

TEST(CliSource, ReplacesTheSourceWithTheSameUrlInItsOwnFile) {
    SourceHome home;
    const std::string url = "http://127.0.0.1:8001/书";
    ASSERT_EQ(home.Run({"source", "import",
                        home.Input("old.json",
                                   test::SampleSource("甲", url, R"("bookSourceGroup":"旧",)"))})
                  .status,
              0);
    const auto before = Contents(home.Folder());
    const std::string newer = home.Input(
        "new.json",
        Array({test::SampleSource("乙", "http://127.0.0.1:8002"),
               test::SampleSource("甲二", url, R"("bookSourceGroup":"新","enabled":false,)")}));
    const ChildExit exit = home.Run({"source", "import", newer});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, "已导入：乙\n已导入：甲二\n");
    EXPECT_EQ(home.List(), home.BuiltInLines() + Line("甲二", url, "新", "停用") +
                               Line("乙", "http://127.0.0.1:8002"));
    const auto after = Contents(home.Folder());
    ASSERT_EQ(after.size(), 2u);
    const std::string& replaced = after.at(before.begin()->first);
    EXPECT_NE(replaced, before.begin()->second);
    EXPECT_NE(replaced.find("甲二"), std::string::npos);
}

TEST(CliSource, ListsFilesInTheOrderOfTheirNamesAndArraysInTheirOrder) {
    SourceHome home;
    SourceHome::Write(home.Folder(), "b.json",
                      Array({test::SampleSource("乙一", "http://127.0.0.1:8002"),
                             test::SampleSource("乙二 🐉", "http://127.0.0.1:8003")}));
    SourceHome::Write(home.Folder(), "a.json",
                      test::SampleSource("甲\\t名", "http://127.0.0.1:8001"));
    SourceHome::Write(home.Folder(), "notes.txt", "not a source file");
    EXPECT_EQ(home.List(), home.BuiltInLines() + Line("甲 名", "http://127.0.0.1:8001") +
                               Line("乙一", "http://127.0.0.1:8002") +
                               Line("乙二 🐉", "http://127.0.0.1:8003"));
}

TEST(CliSource, EnablesDisablesAndRemovesByName) {
    SourceHome home;
    const std::string a = "http://127.0.0.1:8001";
    const std::string b1 = "http://127.0.0.1:8002";
    const std::string b2 = "http://127.0.0.1:8003";
    ASSERT_EQ(home.Run({"source", "import",
                        home.Input("all.json",
                                   Array({test::SampleSource("甲", a), test::SampleSource("乙", b1),
                                          test::SampleSource("乙", b2)}))})
                  .status,
              0);
    struct Step {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        std::string listAfter;  // the rule sources' lines of `source list` afterwards
    };
    const Step steps[] = {
        {{"disable", "甲"},
         0,
         "已停用：甲\n",
         "",
         Line("甲", a, "", "停用") + Line("乙", b1) + Line("乙", b2)},
        {{"enable", "甲", "笔趣阁"},
         0,
         "已启用：甲\n已启用：笔趣阁\n",
         "",
         Line("甲", a) + Line("乙", b1) + Line("乙", b2)},
        {{"disable", "乙"},
         2,
         "",
         "书源名称不唯一：乙（2 个书源同名，请改用其 bookSourceUrl）\n  " + b1 + "\n  " + b2 + "\n",
         Line("甲", a) + Line("乙", b1) + Line("乙", b2)},
        {{"disable", b2},
         0,
         "已停用：乙\n",
         "",
         Line("甲", a) + Line("乙", b1) + Line("乙", b2, "", "停用")},
        {{"remove", "甲", "无名"},
         2,
         "",
         "没有这个书源：无名\n",
         Line("甲", a) + Line("乙", b1) + Line("乙", b2, "", "停用")},
        {{"remove", "笔趣阁"},
         2,
         "",
         "内置书源不能删除：笔趣阁\n",
         Line("甲", a) + Line("乙", b1) + Line("乙", b2, "", "停用")},
        {{"disable", "乐文"},
         2,
         "",
         "内置书源不能停用：乐文\n",
         Line("甲", a) + Line("乙", b1) + Line("乙", b2, "", "停用")},
        {{"remove", "甲", b1}, 0, "已删除：甲\n已删除：乙\n", "", Line("乙", b2, "", "停用")},
    };
    for (const Step& step : steps) {
        std::vector<std::string> args = {"source"};
        args.insert(args.end(), step.args.begin(), step.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const auto before = Contents(home.Folder());
        const ChildExit exit = home.Run(args);
        EXPECT_EQ(exit.status, step.status);
        EXPECT_EQ(exit.out, step.out);
        EXPECT_EQ(exit.err, step.err);
        if (step.status != 0) {
            EXPECT_EQ(Contents(home.Folder()), before) << "a refused call changes nothing";
        }
        EXPECT_EQ(home.List(), home.BuiltInLines() + step.listAfter);
    }
    EXPECT_EQ(Contents(home.Folder()).size(), 1u) << "a removed source takes its file along";
}

// Programs that change the folder side by side keep each other's changes: two imports of eight
// sources each, all of one host (so that their files' names are chosen in turn), a disable and
// a remove of eight sources each of one array file, and a search reading the folder meanwhile.
// Every line that says a change was made is true afterwards, and nothing is said in English.
TEST(CliSource, ProgramsChangingTheFolderSideBySideKeepEveryChange) {
    SourceHome home;
    const std::string host = "http://127.0.0.1:9";
    auto sources = [&](const std::string& prefix, int count) {
        std::vector<std::string> elements;
        for (int i = 1; i <= count; ++i) {
            elements.push_back(test::SampleSource(prefix + std::to_string(i),
                                                  host + "/" + prefix + std::to_string(i)));
        }
        return Array(elements);
    };
    const std::string first = home.Input("first.json", sources("甲", 8));
    const std::string second = home.Input("second.json", sources("乙", 8));
    std::vector<std::string> disable = {"source", "disable"};
    std::vector<std::string> remove = {"source", "remove"};
    for (int i = 1; i <= 8; ++i) {
        disable.push_back(host + "/丙" + std::to_string(i));
        remove.push_back(host + "/丙" + std::to_string(i + 8));
    }
    const std::vector<std::vector<std::string>> calls = {
        {"source", "import", first},
        {"source", "import", second},
        disable,
        remove,
        {"search", "九州风云录", "--source", "笔趣阁"}};

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        fs::remove_all(home.Folder());
        SourceHome::Write(home.Folder(), "合集.json", sources("丙", 16));
        std::vector<std::unique_ptr<test::ChildProcess>> children;
        for (const std::vector<std::string>& call : calls) {
            children.push_back(
                std::make_unique<test::ChildProcess>(VAZOZ_CLI_PROGRAM, call, home.Environment()));
        }
        std::string said;
        for (std::size_t i = 0; i < children.size(); ++i) {
            const std::optional<ChildExit> exit = children[i]->Finish(60s);
            ASSERT_TRUE(exit) << testing::PrintToString(calls[i]);
            EXPECT_EQ(exit->status, 0) << testing::PrintToString(calls[i]) << exit->err;
            // The search's rows aside, every program says nothing but its changes.
            if (i + 1 < children.size()) {
                EXPECT_EQ(exit->err, "") << testing::PrintToString(calls[i]);
                said += exit->out;
            } else {
                EXPECT_EQ(exit->err.find("无法读取"), std::string::npos) << exit->err;
            }
        }
        // What `source list` shows of each rule source, by name: its state.
        std::map<std::string, std::string> states;
        std::istringstream listed(home.List());
        for (std::string line; std::getline(listed, line);) {
            const std::vector<std::string> cells = [&] {
                std::vector<std::string> parts;
                std::istringstream cellsOf(line);
                for (std::string cell; std::getline(cellsOf, cell, '\t');) {
                    parts.push_back(cell);
                }
                return parts;
            }();
            if (cells.size() > 4 && cells[4] == "规则") {
                states[cells[0]] = cells[3];
            }
        }
        std::map<std::string, std::string> want;
        std::string wantSaid;
        for (int i = 1; i <= 8; ++i) {
            want["甲" + std::to_string(i)] = "启用";
            want["乙" + std::to_string(i)] = "启用";
            want["丙" + std::to_string(i)] = "停用";
        }
        EXPECT_EQ(states, want);
        for (const std::string word : {"已导入：甲", "已导入：乙", "已停用：丙", "已删除：丙"}) {
            for (int i = 1; i <= 8; ++i) {
                const int n = word == "已删除：丙" ? i + 8 : i;
                EXPECT_NE(said.find(word + std::to_string(n) + "\n"), std::string::npos)
                    << word << n;
            }
        }
    }
}

TEST(CliSource, ChecksFilesWithoutWritingAnything) {
    SourceHome home;
    const std::string one =
        home.Input("one.json", test::SampleSource("甲", "http://127.0.0.1:8001"));
    const std::string many = home.Input(
        "many.json",
        Array({test::SampleSource("乙", "http://127.0.0.1:8002", R"("bookSourceType":2,)"),
               test::SampleSource("丙 🐉", "http://127.0.0.1:8003",
                                  R"("ruleBookInfo":{"intro":"@js:r"},)"),
               R"({"bookSourceName":"无址"})"}));
    const std::string missing = (home.Inputs() / "missing.json").string();
    const std::string lines =
        Line("甲", "http://127.0.0.1:8001") +
        Line("乙", "http://127.0.0.1:8002", "", "启用", "不可用：bookSourceType（不是文字书源）") +
        Line("丙 🐉", "http://127.0.0.1:8003");
    const ChildExit exit = home.Run({"source", "check", one, many});
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(exit.out, lines + "可用：2/3\n");
    EXPECT_EQ(exit.err, "书源无法读取：" + many + " 第 3 项（没有 bookSourceUrl）\n");

    const ChildExit withMissing = home.Run({"source", "check", missing, one, many});
    EXPECT_EQ(withMissing.status, 2);
    EXPECT_EQ(withMissing.out, lines + "可用：2/3\n") << "the files that can be read are checked";
    EXPECT_EQ(withMissing.err.find("书源文件无法读取：" + missing), 0u) << withMissing.err;
    EXPECT_FALSE(fs::exists(home.Folder()));
    EXPECT_EQ(home.List(), home.BuiltInLines());
}

TEST(CliSource, SkipsAFileOfTheFolderThatCannotBeReadAndNeverRewritesIt) {
    SourceHome home;
    const std::string broken =
        SourceHome::Write(home.Folder(), "127.0.0.1_8001.json",
                          "[\n" + test::SampleSource("甲", "http://127.0.0.1:8001"));
    SourceHome::Write(home.Folder(), "z.json", test::SampleSource("乙", "http://127.0.0.1:8002"));
    const std::string unreadable = "书源文件无法读取：" + broken + "（第 ";
    const std::string input =
        home.Input("again.json", test::SampleSource("甲", "http://127.0.0.1:8001"));
    const auto before = Contents(home.Folder());
    for (const std::vector<std::string>& args : {std::vector<std::string>{"source", "list"},
                                                 {"source", "disable", "乙"},
                                                 {"source", "import", input}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ChildExit exit = home.Run(args);
        EXPECT_EQ(exit.status, 0);
        EXPECT_EQ(exit.err.find(unreadable), 0u) << exit.err;
        EXPECT_EQ(std::count(exit.err.begin(), exit.err.end(), '\n'), 1) << exit.err;
        EXPECT_EQ(Contents(home.Folder()).at("127.0.0.1_8001.json"),
                  before.at("127.0.0.1_8001.json"));
    }
    // The import's own file takes another name than the file that cannot be read.
    const auto after = Contents(home.Folder());
    EXPECT_EQ(after.size(), 3u);
    EXPECT_TRUE(after.contains("127.0.0.1_8001-2.json"));
}

// The community's source files, when they are beside the project (test data, read where they
// are): the program checks all of them in one call, as a person checks a collection, and ends.
TEST(CliSource, ChecksEveryFileOfTheCorpusAndEnds) {
    std::error_code error;
    if (!fs::is_directory(VAZOZ_LEGADO_CORPUS, error)) {
        GTEST_SKIP() << "skipped: no corpus at " << VAZOZ_LEGADO_CORPUS;
    }
    SourceHome home;
    std::vector<std::string> args = {"source", "check"};
    for (const fs::directory_entry& entry : fs::directory_iterator(VAZOZ_LEGADO_CORPUS)) {
        args.push_back(entry.path().string());
    }
    const auto start = std::chrono::steady_clock::now();
    const ChildExit exit = home.Run(args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(exit.status, 0) << exit.err;
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = exit.out.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(exit.out.substr(at, end - at));
    }
    ASSERT_FALSE(lines.empty());
    const std::string total = lines.back();
    lines.pop_back();
    for (const std::string& line : lines) {
        ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 5) << line;
    }
    EXPECT_TRUE(total.starts_with("可用：") && total.ends_with("/" + std::to_string(lines.size())))
        << total;
    std::cout << "corpus: " << args.size() - 2 << " files, " << total << ", " << seconds << " s\n";
    EXPECT_FALSE(fs::exists(home.Folder()));
}

}  // namespace
}  // namespace vazoz
