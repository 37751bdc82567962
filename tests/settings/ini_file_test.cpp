#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "net/encoding.h"
#include "settings/paths.h"
#include "tests/support/build_kind.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::Listing;
using test::ReadBytes;
using test::ScratchFolder;
using test::WriteBytes;
using namespace std::string_literals;

class IniFileTest : public ::testing::Test {
  protected:
    Text FileText() const { return FromFsPath(file_); }
    Text Read(const Text& section, const Text& key) const {
        return ReadSetting(FileText(), section, key);
    }
    void Write(const Text& section, const Text& key, const Text& value) const {
        WriteSetting(FileText(), section, key, value);
    }

    ScratchFolder folder_;
    std::filesystem::path file_ = folder_ / "vazoz.ini";
};

TEST_F(IniFileTest, FirstSaveWritesTheSectionAndBothKeysInOrder) {
    const Text downloads = Gbk("/home/小明/桌面/");
    Write(DownloaderSection(), FolderKey(), downloads);
    Write(DownloaderSection(), ShowChaptersKey(), Gbk("真"));

    EXPECT_EQ(ReadBytes(file_),
              Gbk("[下载器]\r\n储存目录=") + downloads + "\r\n" + Gbk("下载显示章节=真\r\n"));
    EXPECT_EQ(Read(DownloaderSection(), FolderKey()), downloads);
    EXPECT_EQ(Read(DownloaderSection(), ShowChaptersKey()), Gbk("真"));
}

const std::string kUtf8Mark = "\xEF\xBB\xBF";

struct ReadCase {
    const char* name;
    std::string content;
    Text section;
    Text key;
    Text expected;
};

class IniReadTest : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniReadTest, ReadsLikeTheProfileFunctions) {
    const ReadCase& c = GetParam();
    WriteBytes(file_, c.content);
    EXPECT_EQ(Read(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReadTest,
    ::testing::Values(
        ReadCase{"plain", "[s]\r\nk=v\r\n", "s", "k", "v"},
        ReadCase{"names_ignore_ascii_case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "v"},
        // 丄 and 乤 differ only in a trail byte that is 'A' or 'a': no case folding there.
        ReadCase{"trail_bytes_are_not_folded", "[\x81\x61]\r\nk=v\r\n", "\x81\x41", "k", ""},
        ReadCase{"blanks_around_names_and_value", "  [ s ]\t\r\n  k \t=  v  w \r\n", "s", "k",
                 "v  w"},
        ReadCase{"lf_only_file", "[s]\nk=v\n", "s", "k", "v"},
        ReadCase{"no_final_line_end", "[s]\r\nk=v", "s", "k", "v"},
        ReadCase{"double_quotes_dropped", "[s]\r\nk=\"a b\"\r\n", "s", "k", "a b"},
        ReadCase{"single_quotes_dropped", "[s]\r\nk='a'\r\n", "s", "k", "a"},
        ReadCase{"unpaired_quote_kept", "[s]\r\nk=\"a'\r\n", "s", "k", "\"a'"},
        ReadCase{"value_keeps_later_equals", "[s]\r\nk=a=b\r\n", "s", "k", "a=b"},
        ReadCase{"first_key_wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "1"},
        ReadCase{"first_section_wins", "[s]\r\na=1\r\n[s]\r\nk=2\r\n", "s", "k", ""},
        ReadCase{"key_without_equals", "[s]\r\nk\r\n", "s", "k", ""},
        ReadCase{"stops_at_zero_byte", std::string("[s]\r\nk=ab\0cd\r\n", 14), "s", "k", "ab"},
        ReadCase{"gbk_names_and_value", Gbk("[下载器]\r\n储存目录=/下载/\r\n"), Gbk("下载器"),
                 Gbk("储存目录"), Gbk("/下载/")},
        ReadCase{"empty_file", "", "s", "k", ""},
        ReadCase{"missing_section", "[t]\r\nk=v\r\n", "s", "k", ""},
        ReadCase{"missing_key", "[s]\r\nj=v\r\n", "s", "k", ""},
        ReadCase{"key_of_the_next_section", "[s]\r\n[t]\r\nk=v\r\n", "s", "k", ""},
        ReadCase{"key_before_any_section", "k=v\r\n[s]\r\n", "s", "k", ""},
        ReadCase{"bracket_line_without_close_is_no_section", "[s\r\nk=v\r\n", "s", "k", ""},
        ReadCase{"names_asked_with_blanks", "[s]\r\nk=v\r\n", " s\t", "k ", "v"},
        // A file saved as UTF-8 with its mark is read as UTF-8; without the mark its bytes are
        // taken as GBK, where the GBK names are not found.
        ReadCase{"utf8_mark_file", kUtf8Mark + std::string("[下载器]\r\n储存目录=/下载/\r\n"),
                 Gbk("下载器"), Gbk("储存目录"), Gbk("/下载/")},
        ReadCase{"utf8_mark_before_a_plain_file", kUtf8Mark + std::string("[s]\r\nk=v\r\n"), "s",
                 "k", "v"},
        ReadCase{"utf8_file_without_mark", "[下载器]\r\n储存目录=/下载/\r\n", Gbk("下载器"),
                 Gbk("储存目录"), ""},
        ReadCase{"zero_bytes_in_other_lines", "[s]\r\na\0=1\r\nk=v\0\r\n"s, "s", "k", "v"},
        ReadCase{"cr_only_line_ends_make_one_line", "[s]\rk=v\r", "s", "k", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, MissingFileReadsEmptyAndReadingCreatesNothing) {
    EXPECT_EQ(Read("s", "k"), "");
    EXPECT_EQ(Listing(folder_.path()), "");
}

struct WriteCase {
    const char* name;
    std::string before;
    Text section;
    Text key;
    Text value;
    std::string after;
};

class IniWriteTest : public IniFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(IniWriteTest, ChangesOnlyTheKeysLine) {
    const WriteCase& c = GetParam();
    WriteBytes(file_, c.before);
    Write(c.section, c.key, c.value);
    EXPECT_EQ(ReadBytes(file_), c.after);
    EXPECT_EQ(Listing(folder_.path()), "vazoz.ini\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"replaces_and_keeps_every_other_line",
                  "; note\r\n[a]\r\nk=1\r\n\r\n[s]\r\n k = old \r\nz = 2 \r\n", "s", "k", "new",
                  "; note\r\n[a]\r\nk=1\r\n\r\n[s]\r\nk=new\r\nz = 2 \r\n"},
        WriteCase{"matches_names_ignoring_case", "[S]\r\nK=1\r\n", "s", "k", "2", "[S]\r\nk=2\r\n"},
        WriteCase{"adds_key_after_the_sections_last_line", "[s]\r\na=1\r\n\r\n[t]\r\nb=2\r\n", "s",
                  "k", "v", "[s]\r\na=1\r\nk=v\r\n\r\n[t]\r\nb=2\r\n"},
        WriteCase{"adds_key_to_a_section_at_the_end", "[s]", "s", "k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"appends_section_after_unterminated_line", "[t]\r\nb=2", "s", "k", "v",
                  "[t]\r\nb=2\r\n[s]\r\nk=v\r\n"},
        WriteCase{"empty_file", "", "s", "k", "v", "[s]\r\nk=v\r\n"},
        WriteCase{"lf_file_gets_lf_lines", "[s]\na=1\n", "s", "k", "v", "[s]\na=1\nk=v\n"},
        WriteCase{"lf_line_keeps_its_end", "[s]\nk=1\n", "s", "k", "2", "[s]\nk=2\n"},
        WriteCase{"empty_value", "[s]\r\nk=1\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
        WriteCase{"line_break_in_value_refused", "[s]\r\nk=1\r\n", "s", "k", "a\r\n[x]",
                  "[s]\r\nk=1\r\n"},
        WriteCase{"lone_lf_in_value_refused", "[s]\r\nk=1\r\n", "s", "k", "a\nb", "[s]\r\nk=1\r\n"},
        WriteCase{"lone_cr_in_key_refused", "[s]\r\nk=1\r\n", "s", "k\r", "v", "[s]\r\nk=1\r\n"},
        WriteCase{"line_break_in_section_refused", "[s]\r\nk=1\r\n", "s\n", "k", "v",
                  "[s]\r\nk=1\r\n"},
        WriteCase{"names_with_blanks_are_trimmed", "[s]\r\nk=1\r\n", " s ", "k\t", "2",
                  "[s]\r\nk=2\r\n"},
        WriteCase{"utf8_mark_file_gets_utf8", kUtf8Mark + "[下载器]\r\n", Gbk("下载器"),
                  Gbk("储存目录"), Gbk("/下载/"), kUtf8Mark + "[下载器]\r\n储存目录=/下载/\r\n"},
        WriteCase{"utf8_file_without_mark_gets_a_gbk_section", "[下载器]\r\n", Gbk("下载器"), "k",
                  "v", "[下载器]\r\n" + Gbk("[下载器]\r\nk=v\r\n")},
        WriteCase{"zero_bytes_kept", "[t]\r\na=\0\0\r\n"s, "s", "k", "v",
                  "[t]\r\na=\0\0\r\n[s]\r\nk=v\r\n"s},
        WriteCase{"no_line_end_at_all", "just text", "s", "k", "v", "just text\r\n[s]\r\nk=v\r\n"},
        WriteCase{"cr_only_line_ends_keep_the_line", "[s]\rk=1\r", "s", "k", "2",
                  "[s]\rk=1\r\r\nk=2\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniFileTest, RefusedWriteCreatesNoFile) {
    Write("s", "k", "two\r\nlines");
    EXPECT_EQ(Listing(folder_.path()), "");
}

TEST_F(IniFileTest, EveryCallReadsTheFileAgain) {
    Write("s", "k", "first");
    ASSERT_EQ(Read("s", "k"), "first");
    WriteBytes(file_, "[s]\r\nk=changed\r\n");
    EXPECT_EQ(Read("s", "k"), "changed");
}

TEST_F(IniFileTest, LongValuesAreCutAtTheBufferWithoutSplittingACharacter) {
    const std::size_t limit = 10239;
    const Text wide = Gbk("字");
    struct Case {
        Text stored;
        Text expected;
    };
    const Case cases[] = {
        {Text(limit, 'a'), Text(limit, 'a')},
        {Text(limit + 1, 'a'), Text(limit, 'a')},
        {Text(limit - 1, 'a') + wide, Text(limit - 1, 'a')},
        {Text(limit - 2, 'a') + wide + wide, Text(limit - 2, 'a') + wide},
    };
    for (const Case& c : cases) {
        Write("s", "k", c.stored);
        EXPECT_EQ(Read("s", "k"), c.expected) << "stored " << c.stored.size() << " bytes";
    }
}

// Ten-megabyte lines: a line without "=" before the section, a value of ten megabytes, and a
// file that is one line without a line end. Reading gives the value cut at the buffer; writing
// keeps the long lines byte for byte; both stay linear.
TEST_F(IniFileTest, TenMegabyteLinesReadCutAndAreKeptOnWrite) {
    const std::size_t size = 10 * 1024 * 1024;
    const Text wide = Gbk("字");
    Text longValue;
    longValue.reserve(size);
    while (longValue.size() < size) {
        longValue += wide;
    }
    const std::string noise(size, 'x');
    const std::string before = noise + "\r\n[s]\r\nk=" + longValue + "\r\n";
    WriteBytes(file_, before);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Read("s", "k"), longValue.substr(0, 10238));
    Write("s", "j", "v");
    EXPECT_EQ(ReadBytes(file_), before + "j=v\r\n");
    WriteBytes(file_, noise);
    Write("s", "k", "v");
    EXPECT_EQ(ReadBytes(file_), noise + "\r\n[s]\r\nk=v\r\n");
    EXPECT_EQ(Read("s", "k"), "v");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              5.0 * test::kSlowness);
}

TEST_F(IniFileTest, ReplacingKeepsPermissionsAndSymbolicLinks) {
    const std::filesystem::path real = folder_ / "real.ini";
    WriteBytes(real, "[s]\r\nk=1\r\n");
    ::chmod(real.c_str(), 0640);
    std::filesystem::create_symlink("real.ini", file_);

    Write("s", "k", "2");

    EXPECT_TRUE(std::filesystem::is_symlink(file_));
    EXPECT_EQ(ReadBytes(real), "[s]\r\nk=2\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Listing(folder_.path()), "real.ini\nvazoz.ini\n");
}

// Each case makes the write impossible; the old state must survive and no temporary file may
// stay behind.
TEST_F(IniFileTest, FailedWritesLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        std::filesystem::path file;
        void (*prepare)(const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"missing_folder", folder_ / "missing" / "vazoz.ini", [](const auto&) {}},
        {"folder_is_a_file", folder_ / "plain" / "vazoz.ini",
         [](const auto& file) { WriteBytes(file.parent_path(), "not a folder"); }},
        {"read_only_file", folder_ / "ro" / "vazoz.ini",
         [](const auto& file) {
             std::filesystem::create_directory(file.parent_path());
             WriteBytes(file, "[s]\r\nk=old\r\n");
             ::chmod(file.c_str(), 0444);
         }},
        {"file_is_a_folder", folder_ / "dir" / "vazoz.ini",
         [](const auto& file) { std::filesystem::create_directories(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(c.file);
        const std::string listing = Listing(c.file.parent_path());
        const std::string before = ReadBytes(c.file);

        WriteSetting(FromFsPath(c.file), "s", "k", "new");

        EXPECT_EQ(Listing(c.file.parent_path()), listing);
        EXPECT_EQ(ReadBytes(c.file), before);
        EXPECT_EQ(ReadSetting(FromFsPath(c.file), "s", "k"), before.empty() ? "" : "old");
    }
}

TEST_F(IniFileTest, FolderWithoutWritePermissionKeepsTheOldFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind the superuser";
    }
    Write("s", "k", "old");
    ::chmod(folder_.path().c_str(), 0555);
    Write("s", "k", "new");
    ::chmod(folder_.path().c_str(), 0755);
    EXPECT_EQ(Read("s", "k"), "old");
    EXPECT_EQ(Listing(folder_.path()), "vazoz.ini\n");
}

}  // namespace
}  // namespace vazoz
