// The floors of the source tree hold: no folder includes a folder above it.
#include "tests/layout/include_floors.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace vazoz::layout {
namespace {

struct IncludeCase {
    const char* folder;
    const char* included;
    bool allowed;
};

class MayIncludeTest : public ::testing::TestWithParam<IncludeCase> {};

// "catalogueIncludesSites": the including folder, then the floor it includes.
std::string CaseName(const ::testing::TestParamInfo<IncludeCase>& info) {
    std::string included = info.param.included;
    included[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(included[0])));
    return std::string(info.param.folder) + "Includes" + included;
}

TEST_P(MayIncludeTest, FollowsTheFloors) {
    const IncludeCase& c = GetParam();
    EXPECT_EQ(MayInclude(c.folder, c.included), c.allowed) << c.folder << " -> " << c.included;
}

INSTANTIATE_TEST_SUITE_P(
    Floors, MayIncludeTest,
    ::testing::Values(
        IncludeCase{"text", "text", true}, IncludeCase{"text", "net", false},
        IncludeCase{"net", "text", true}, IncludeCase{"net", "settings", false},
        IncludeCase{"settings", "net", true}, IncludeCase{"settings", "base", false},
        IncludeCase{"base", "settings", true}, IncludeCase{"base", "sites", false},
        IncludeCase{"sites", "base", true}, IncludeCase{"sites", "catalogue", false},
        IncludeCase{"catalogue", "sites", true}, IncludeCase{"catalogue", "download", false},
        IncludeCase{"catalogue", "book", false}, IncludeCase{"catalogue", "gui", false},
        IncludeCase{"download", "sites", true}, IncludeCase{"download", "catalogue", false},
        IncludeCase{"download", "book", false}, IncludeCase{"download", "shelf", false},
        IncludeCase{"book", "settings", true}, IncludeCase{"book", "download", false},
        IncludeCase{"shelf", "book", true}, IncludeCase{"shelf", "jobs", false},
        IncludeCase{"shelf", "gui", false}, IncludeCase{"jobs", "shelf", true},
        IncludeCase{"jobs", "catalogue", true}, IncludeCase{"jobs", "gui", false},
        IncludeCase{"gui", "jobs", true}, IncludeCase{"gui", "app", false},
        IncludeCase{"gui", "cli", false}, IncludeCase{"app", "gui", true},
        IncludeCase{"app", "cli", false}, IncludeCase{"cli", "jobs", true},
        IncludeCase{"cli", "gui", false}, IncludeCase{"cli", "app", false},
        IncludeCase{"testsites", "settings", true}, IncludeCase{"testsites", "base", false},
        IncludeCase{"testsites", "sites", false}, IncludeCase{"tests", "app", true},
        IncludeCase{"bench", "testsites", true}, IncludeCase{"fuzz", "download", true},
        IncludeCase{"net", "gtest", true}),
    CaseName);

TEST(MayIncludeQt, OnlyTheWindowsAndTheProgram) {
    for (const char* folder : {"gui", "app", "tests"}) {
        EXPECT_TRUE(MayIncludeQt(folder)) << folder;
    }
    for (const char* folder : {"text", "net", "settings", "base", "sites", "catalogue", "download",
                               "book", "shelf", "jobs", "cli", "testsites"}) {
        EXPECT_FALSE(MayIncludeQt(folder)) << folder;
    }
}

TEST(WrongIncludes, NamesTheFileTheLineAndTheRule) {
    test::ScratchFolder tree;
    std::filesystem::create_directories(tree / "catalogue");
    std::filesystem::create_directories(tree / "gui/catalogue");
    std::filesystem::create_directories(tree / "tests");
    test::WriteBytes(tree / "catalogue/search.cpp",
                     "#include \"catalogue/search.h\"\n"
                     "\n"
                     "  #  include \"gui/main/main_window.h\"\n"
                     "#include \"gui/widgets/qt_text.h\"\n"
                     "#include <string>\n"
                     "#include <QLabel>\n"
                     "// #include <QLabel>\n");
    test::WriteBytes(tree / "catalogue/details_window.cpp", "#include \"gui/widgets/qt_text.h\"\n");
    test::WriteBytes(tree / "gui/catalogue/details_window.cpp",
                     "#include \"gui/widgets/qt_text.h\"\n#include \"catalogue/search.h\"\n"
                     "#include <QLabel>\n");
    test::WriteBytes(tree / "tests/any_test.cpp", "#include \"app/startup.h\"\n");

    const std::string rule = "(catalogue may include text, net, settings, base, sites)";
    const std::vector<std::string> expected = {
        "catalogue/details_window.cpp:1: #include \"gui/widgets/qt_text.h\" " + rule,
        "catalogue/search.cpp:3: #include \"gui/main/main_window.h\" " + rule,
        "catalogue/search.cpp:4: #include \"gui/widgets/qt_text.h\" " + rule,
        "catalogue/search.cpp:6: #include <QLabel> (Qt only in gui, app)",
    };
    EXPECT_EQ(WrongIncludes(tree.path()), expected);
}

TEST(RoomMayInclude, OnlyTheRoomsOnItsLeft) {
    struct RoomCase {
        const char* room;
        const char* included;
        bool allowed;
    };
    for (const RoomCase& c :
         {RoomCase{"model", "model", true}, RoomCase{"model", "request", false},
          RoomCase{"request", "model", true}, RoomCase{"engine", "store", false},
          RoomCase{"script", "engine", true}, RoomCase{"store", "script", true},
          RoomCase{"store", "run", false}, RoomCase{"run", "model", true},
          RoomCase{"run", "attic", false}, RoomCase{"attic", "model", false}}) {
        EXPECT_EQ(RoomMayInclude(c.room, c.included), c.allowed) << c.room << " -> " << c.included;
    }
}

TEST(WrongIncludes, NamesARoomThatIncludesOneOnItsRightAndAFileOutsideTheRooms) {
    test::ScratchFolder tree;
    std::filesystem::create_directories(tree / "sites/rules/model");
    std::filesystem::create_directories(tree / "sites/rules/run");
    test::WriteBytes(tree / "sites/rules/model/source_model.h",
                     "#include \"sites/rules/model/source_text.h\"\n"
                     "#include \"sites/rules/run/source_runner.h\"\n");
    test::WriteBytes(tree / "sites/rules/run/source_runner.h",
                     "#include \"sites/rules/model/source_model.h\"\n");
    test::WriteBytes(tree / "sites/rules/loose.cpp",
                     "#include \"sites/rules/model/source_model.h\"\n");

    const std::vector<std::string> expected = {
        "sites/rules/loose.cpp: not in a room (model, request, engine, script, store, run)",
        "sites/rules/model/source_model.h:2: #include \"sites/rules/run/source_runner.h\" (model "
        "may include nothing else)",
    };
    EXPECT_EQ(WrongIncludes(tree.path()), expected);
}

TEST(WrongIncludes, NoneInThisSourceTree) {
    const std::vector<std::string> wrong = WrongIncludes(VAZOZ_SOURCE_DIR);
    std::string listed;
    for (const std::string& line : wrong) {
        listed += line + "\n";
    }
    EXPECT_TRUE(wrong.empty()) << listed;
}

}  // namespace
}  // namespace vazoz::layout
