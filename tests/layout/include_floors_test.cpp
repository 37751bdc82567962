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
    bool window;
    const char* included;
    bool allowed;
};

class MayIncludeTest : public ::testing::TestWithParam<IncludeCase> {};

// "catalogueWindowIncludesUi": the including folder, whether a window file includes, the floor.
std::string CaseName(const ::testing::TestParamInfo<IncludeCase>& info) {
    std::string name = info.param.folder;
    name += info.param.window ? "WindowIncludes" : "Includes";
    std::string included = info.param.included;
    included[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(included[0])));
    return name + included;
}

TEST_P(MayIncludeTest, FollowsTheFloors) {
    const IncludeCase& c = GetParam();
    EXPECT_EQ(MayInclude(c.folder, c.window, c.included), c.allowed)
        << c.folder << (c.window ? " window" : "") << " -> " << c.included;
}

INSTANTIATE_TEST_SUITE_P(
    Floors, MayIncludeTest,
    ::testing::Values(
        IncludeCase{"text", false, "text", true}, IncludeCase{"text", false, "net", false},
        IncludeCase{"net", false, "text", true}, IncludeCase{"net", false, "settings", false},
        IncludeCase{"settings", false, "net", true}, IncludeCase{"settings", false, "base", false},
        IncludeCase{"settings", true, "ui", false}, IncludeCase{"base", false, "settings", true},
        IncludeCase{"base", false, "catalogue", false}, IncludeCase{"base", false, "sites", false},
        IncludeCase{"sites", false, "base", true}, IncludeCase{"sites", false, "catalogue", false},
        IncludeCase{"sites", false, "download", false}, IncludeCase{"sites", true, "ui", false},
        IncludeCase{"catalogue", false, "sites", true},
        IncludeCase{"download", false, "sites", true}, IncludeCase{"cli", false, "sites", true},
        IncludeCase{"catalogue", false, "base", true},
        IncludeCase{"catalogue", false, "download", false},
        IncludeCase{"catalogue", false, "ui", false}, IncludeCase{"catalogue", true, "ui", true},
        IncludeCase{"catalogue", true, "app", false},
        IncludeCase{"download", false, "catalogue", false},
        IncludeCase{"download", true, "ui", true}, IncludeCase{"shelf", false, "download", true},
        IncludeCase{"shelf", false, "ui", false}, IncludeCase{"shelf", true, "ui", true},
        IncludeCase{"download", false, "shelf", false}, IncludeCase{"ui", false, "catalogue", true},
        IncludeCase{"ui", false, "app", false}, IncludeCase{"app", false, "ui", true},
        IncludeCase{"app", false, "cli", false}, IncludeCase{"cli", false, "catalogue", true},
        IncludeCase{"cli", false, "ui", false}, IncludeCase{"cli", false, "app", false},
        IncludeCase{"testsites", false, "settings", true},
        IncludeCase{"testsites", false, "base", false},
        IncludeCase{"testsites", false, "catalogue", false},
        IncludeCase{"tests", false, "app", true}, IncludeCase{"bench", false, "testsites", true},
        IncludeCase{"fuzz", false, "download", true}, IncludeCase{"net", false, "gtest", true}),
    CaseName);

TEST(IsWindowFile, ByNameOrByQtHeader) {
    EXPECT_TRUE(IsWindowFile("catalogue/details_window.h", "#pragma once\n"));
    EXPECT_TRUE(IsWindowFile("download/progress_window.cpp", ""));
    EXPECT_TRUE(IsWindowFile("shelf/cover_label.cpp", "#include \"x.h\"\n#include <QLabel>\n"));
    EXPECT_FALSE(IsWindowFile("catalogue/search.cpp", "#include <string>\n"));
    EXPECT_FALSE(IsWindowFile("catalogue/search.cpp", "// see #include <QLabel>\n"));
    EXPECT_FALSE(IsWindowFile("catalogue/window.cpp", ""));
}

TEST(WrongIncludes, NamesTheFileTheLineAndTheRule) {
    test::ScratchFolder tree;
    std::filesystem::create_directories(tree / "catalogue");
    std::filesystem::create_directories(tree / "tests");
    test::WriteBytes(tree / "catalogue/search.cpp",
                     "#include \"catalogue/search.h\"\n"
                     "\n"
                     "  #  include \"app/main_window.h\"\n"
                     "#include \"ui/qt_text.h\"\n"
                     "#include <string>\n");
    test::WriteBytes(tree / "catalogue/details_window.cpp", "#include \"ui/qt_text.h\"\n");
    test::WriteBytes(tree / "tests/any_test.cpp", "#include \"app/main_window.h\"\n");

    const std::vector<std::string> expected = {
        "catalogue/search.cpp:3: #include \"app/main_window.h\" "
        "(catalogue may include text, net, settings, base, sites)",
        "catalogue/search.cpp:4: #include \"ui/qt_text.h\" "
        "(catalogue may include text, net, settings, base, sites)",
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
