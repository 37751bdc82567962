#include "tests/download/download_fixture.h"

#include "net/encoding.h"
#include "settings/ini_file.h"
#include "settings/paths.h"
#include "settings/site_settings.h"

namespace vazoz::test {

void RecordingSink::Add(Text event) {
    if (watched.stop_requested()) {
        ++lateCalls_;
        return;
    }
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

void RecordingSink::AppendLog(const Text& text) {
    Add("log " + text);
    if (!watched.stop_requested()) {
        std::lock_guard lock(mutex_);
        log_ += text;
    }
}

int RecordingSink::StopTimerAndElapsedSeconds() {
    Add("elapsed");
    return elapsedSeconds;
}

void RecordingSink::ChapterProgress(int done, int /*total*/) {
    if (watched.stop_requested()) {
        ++lateCalls_;
        return;
    }
    if (onChapter) {
        onChapter(done);
    }
}

void RecordingSink::AppendLogAtStop(const Text& text) {
    std::lock_guard lock(mutex_);
    logAtStop_ += text;
}

std::vector<Text> RecordingSink::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

Text RecordingSink::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

Text RecordingSink::LogAtStop() const {
    std::lock_guard lock(mutex_);
    return logAtStop_;
}

DownloadFixture::DownloadFixture(testsites::StandInOptions options)
    : homeEnv_("HOME", home_.path().string()),
      configEnv_("XDG_CONFIG_HOME", (home_.path() / ".config").string()),
      sites_(std::make_unique<testsites::StandIn>(options)),
      downloads_(home_.path() / "downloads") {
    std::filesystem::create_directories(FsPath(CacheFolder()));
    std::filesystem::create_directories(downloads_);
    sites_->WriteSiteSettings(SettingsFile());
    SetSetting(FolderKey(), DownloadsText());
    // Retries come at once, so that a failing page costs a test no waiting.
    SetSetting(RetryWaitKey(), "0");
}

Text DownloadFixture::DownloadsText() const {
    return FromFsPath(downloads_);
}

void DownloadFixture::SetSetting(const Text& key, const Text& value) const {
    WriteSetting(SettingsFile(), DownloaderSection(), key, value);
}

void DownloadFixture::RemoveSettings() const {
    std::filesystem::remove(FsPath(SettingsFile()));
    sites_->WriteSiteSettings(SettingsFile());
}

DownloadEnvironment DownloadFixture::Environment() const {
    DownloadEnvironment env;
    env.sites = LoadSiteSettings(SettingsFile());
    env.settingsFile = SettingsFile();
    env.now = [] { return DateTime{2016, 8, 19, 8, 5, 3}; };
    return env;
}

int DownloadFixture::AddRow(const Text& title, const Text& url, const Text& source) {
    table_.AppendGridRow();
    const int row = table_.GridRowCount() - 1;
    table_.SetCellText(row, kTitleColumn, title);
    table_.AppendHiddenItem();
    const int item = table_.HiddenItemCount() - 1;
    table_.SetHiddenText(item, kUrlColumn, url);
    table_.SetHiddenText(item, kSourceColumn, source);
    return row;
}

std::filesystem::path DownloadFixture::FileOf(const Text& name) const {
    return downloads_ / FsPath(name + ".txt");
}

std::vector<Text> DownloadFixture::RequestPaths() const {
    std::vector<Text> paths;
    for (const testsites::LoggedRequest& request : sites_->Requests()) {
        paths.push_back(request.Path());
    }
    return paths;
}

std::vector<Text> DownloadFixture::NovelPaths(const testsites::NovelInfo& novel) const {
    std::vector<Text> paths{PathOf(novel.url)};
    for (const testsites::ChapterInfo& chapter : sites_->Chapters(novel)) {
        paths.push_back(PathOf(chapter.url));
    }
    return paths;
}

Text PathOf(const Text& url) {
    std::string_view rest = url;
    if (rest.starts_with("http://")) {
        rest.remove_prefix(7);
    }
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? Text("/") : Text(rest.substr(slash));
}

Text FixedStamp() {
    return "[2016-08-19 08:05:03]";
}

}  // namespace vazoz::test
