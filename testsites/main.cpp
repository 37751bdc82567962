// vazoz-sites: the stand-in of the sites as a program, for the demo and the benchmarks.
//
//   vazoz-sites [--port N] [--seed N] [--novels N --chapters N --ranking-pages N]
//               [--update-version V] [--delay MS] [--rtt MS] [--write-ini FILE]
//               [--write-novels FILE] [--write-sources DIR]
//
// Serves on 127.0.0.1 only, prints its base address, and with --write-ini points every host
// of that settings file at itself. --delay makes every answer wait as a distant site's would,
// so that the demo shows the ranking list growing page by page. --rtt makes the server behave as
// one a round trip of MS away: a new connection costs two round trips, a kept one one.
// --write-novels writes one line per novel (index, source, title, URL, chapters; tab-separated,
// UTF-8), so that a script can name a novel in POST /control/grow?novel=<index>&chapters=<K>;
// the rule-only sites' novels follow, one line for each site that shows them, named by the site's
// book source. --write-sources writes the book-source files of the rule-only sites into DIR,
// with this server's address in them.
// POST /control/rtt?ms=<MS> changes the round trip while it runs.
// Runs until SIGINT or SIGTERM.
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "net/encoding.h"
#include "settings/paths.h"
#include "testsites/stand_in.h"

namespace {

struct Arguments {
    vazoz::testsites::StandInOptions options;
    std::optional<std::string> iniFile;
    std::optional<std::string> novelsFile;
    std::optional<std::string> sourcesFolder;
    int delayMs = 0;
};

std::optional<long long> NumberOf(std::string_view text) {
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

// The server's threads run already, and a grow request may come at any time.
bool WriteNovels(const vazoz::testsites::StandIn& sites, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    for (const vazoz::testsites::NovelInfo& novel : sites.NovelsNow()) {
        out << novel.index << '\t' << vazoz::GbkToUtf8(novel.source) << '\t'
            << vazoz::GbkToUtf8(novel.title) << '\t' << vazoz::GbkToUtf8(novel.url) << '\t'
            << novel.chapterCount << '\n';
    }
    for (const vazoz::testsites::RuleSourceInfo& source : sites.RuleSources()) {
        for (const vazoz::testsites::RuleNovelInfo& novel : sites.RuleNovelsNow()) {
            out << novel.index << '\t' << source.name << '\t' << novel.title << '\t'
                << sites.RuleBookUrl(source.site, novel) << '\t' << novel.chapterCount << '\n';
        }
    }
    out.close();
    return static_cast<bool>(out);
}

std::optional<Arguments> Parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const std::string_view value = argv[++i];
        if (name == "--update-version") {
            arguments.options.updateVersion = std::string(value);
            continue;
        }
        if (name == "--write-ini") {
            arguments.iniFile = std::string(value);
            continue;
        }
        if (name == "--write-novels") {
            arguments.novelsFile = std::string(value);
            continue;
        }
        if (name == "--write-sources") {
            arguments.sourcesFolder = std::string(value);
            continue;
        }
        const auto number = NumberOf(value);
        if (!number || *number > 1'000'000'000) {
            return std::nullopt;
        }
        const int n = static_cast<int>(*number);
        if (name == "--port" && n <= 65535) {
            arguments.options.port = n;
        } else if (name == "--seed") {
            arguments.options.seed = static_cast<std::uint64_t>(*number);
        } else if (name == "--novels") {
            arguments.options.novels = n;
        } else if (name == "--chapters") {
            arguments.options.chapters = n;
        } else if (name == "--ranking-pages") {
            arguments.options.rankingPages = n;
        } else if (name == "--rtt") {
            arguments.options.rtt = std::chrono::milliseconds(n);
        } else if (name == "--delay") {
            arguments.delayMs = n;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = Parse(argc, argv);
    if (!arguments) {
        std::fprintf(stderr,
                     "usage: vazoz-sites [--port N] [--seed N] [--novels N --chapters N "
                     "--ranking-pages N] [--update-version V] [--delay MS] [--rtt MS] "
                     "[--write-ini FILE] [--write-novels FILE] [--write-sources DIR]\n");
        return 2;
    }
    // Blocked before the server's threads start, so that only sigwait below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        vazoz::testsites::StandIn sites(arguments->options);
        if (arguments->delayMs > 0) {
            sites.SetFaultForAll(
                vazoz::testsites::Fault::Delay(std::chrono::milliseconds(arguments->delayMs)));
        }
        if (arguments->iniFile) {
            sites.WriteSiteSettings(vazoz::FromFsPath(*arguments->iniFile));
        }
        if (arguments->novelsFile && !WriteNovels(sites, *arguments->novelsFile)) {
            std::fprintf(stderr, "vazoz-sites: cannot write %s\n", arguments->novelsFile->c_str());
            return 1;
        }
        if (arguments->sourcesFolder &&
            !sites.WriteRuleSources(std::filesystem::path(*arguments->sourcesFolder))) {
            std::fprintf(stderr, "vazoz-sites: cannot write the book sources into %s\n",
                         arguments->sourcesFolder->c_str());
            return 1;
        }
        std::printf("%s\n", sites.BaseUrl().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vazoz-sites: %s\n", error.what());
        return 1;
    }
    return 0;
}
