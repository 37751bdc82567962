#include "settings/site_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "settings/paths.h"
#include "tests/support/scratch_folder.h"

namespace vazoz {
namespace {

using test::ScopedEnv;
using test::ScratchFolder;
using test::WriteBytes;

struct Field {
    const char* key;
    Text SiteSettings::*member;
    const char* fallback;
};

const Field kFields[] = {
    {"update_page", &SiteSettings::updatePage, "http://www.vazoz.com/update.html"},
    {"connect_check", &SiteSettings::connectCheck, "http://www.baidu.com/"},
    {"contact", &SiteSettings::contact, "vazoz@qq.com"},
};

TEST(SiteSettingsTest, MissingFileGivesTheBuiltInDefaults) {
    ScratchFolder folder;
    const SiteSettings defaults = DefaultSiteSettings();
    const SiteSettings loaded = LoadSiteSettings(FromFsPath(folder / "none.ini"));
    for (const Field& field : kFields) {
        EXPECT_EQ(defaults.*field.member, field.fallback) << field.key;
        EXPECT_EQ(loaded.*field.member, field.fallback) << field.key;
    }
    const SiteKey site{"biquge", "www.biquge.com.tw"};
    EXPECT_EQ(defaults.Of(site), "www.biquge.com.tw");
    EXPECT_EQ(loaded.Of(site), "www.biquge.com.tw");
}

// Every key but one set in its section (contact in [about]); an empty value and a key in the
// wrong section keep the default.
TEST(SiteSettingsTest, NonEmptyValuesOverrideTheDefaults) {
    ScratchFolder folder;
    const std::filesystem::path file = folder / "sites.ini";
    WriteBytes(file,
               "[sites]\r\nranking=127.0.0.1:1001\r\nbiquge=127.0.0.1:1002\r\n"
               "lewen_search=127.0.0.1:1003\r\nsite_search=\r\n"
               "update_page=http://127.0.0.1:1004/u.html\r\n"
               "connect_check=http://127.0.0.1:1005/\r\ncontact=wrong@section\r\n"
               "[about]\r\ncontact=me@example.org\r\n");
    const SiteSettings s = LoadSiteSettings(FromFsPath(file));
    EXPECT_EQ(s.Of({"ranking", "r"}), "127.0.0.1:1001");
    EXPECT_EQ(s.Of({"biquge", "b"}), "127.0.0.1:1002");
    EXPECT_EQ(s.Of({"lewen_search", "l"}), "127.0.0.1:1003");
    EXPECT_EQ(s.Of({"site_search", "zhannei.baidu.com"}), "zhannei.baidu.com");
    EXPECT_EQ(s.updatePage, "http://127.0.0.1:1004/u.html");
    EXPECT_EQ(s.connectCheck, "http://127.0.0.1:1005/");
    EXPECT_EQ(s.contact, "me@example.org");
}

TEST(SiteSettingsTest, WithoutAFileNameTheSettingsFileIsRead) {
    ScratchFolder home;
    ScopedEnv homeEnv("HOME", home.path().string());
    ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    std::filesystem::create_directories(FsPath(CacheFolder()));
    WriteBytes(FsPath(SettingsFile()), "[sites]\r\nranking=127.0.0.1:2001\r\n");

    EXPECT_EQ(LoadSiteSettings().Of({"ranking", "r"}), "127.0.0.1:2001");
    EXPECT_EQ(LoadSiteSettings().Of({"biquge", "www.biquge.com.tw"}), "www.biquge.com.tw");
}

}  // namespace
}  // namespace vazoz
