// The community's source files, as collected beside the project (test data only: read where it
// is, never copied in). Every file is read and every source classified, without a crash or a
// hang; the counts are printed, and the usable ones must not fall below the floor measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "sites/rules/model/source_document.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/store/source_line.h"
#include "sites/rules/store/source_store.h"
#include "sites/rules/store/source_usability.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::rules {
namespace {

namespace fs = std::filesystem;

// 4,220 of the corpus's 6,282 sources were measured usable (2,309 files; one element has no
// bookSourceUrl), now that scripts run; a change that makes fewer of them usable has to say why.
constexpr size_t kUsableFloor = 4200;

// Takes the .json files directly in the folder, not those in folders below it. The order of a
// directory listing is unspecified, so the files are sorted: where two files hold the same
// bookSourceUrl, the import order would otherwise change from run to run. A folder that cannot be
// opened gives an empty list.
std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(VAZOZ_LEGADO_CORPUS, error)) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Contents(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk, so the count read matches the file_size the
    // buffer was made with.
    std::ifstream in(file, std::ios::binary);
    std::string text(fs::file_size(file), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return text;
}

bool CorpusMissing() {
    std::error_code error;
    // With the error code, a path that cannot be examined counts as missing and skips the test
    // instead of throwing.
    return !fs::is_directory(VAZOZ_LEGADO_CORPUS, error);
}

void PrintCounts(const char* title, const std::map<std::string, size_t>& counts) {
    // A map cannot be ordered by its values, so the pairs are copied out. They arrive sorted by
    // name, and the stable sort keeps that order among equal counts.
    std::vector<std::pair<std::string, size_t>> sorted(counts.begin(), counts.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::cout << title << "\n";
    for (const auto& [what, count] : sorted) {
        std::cout << "  " << count << "\t" << what << "\n";
    }
}

TEST(Corpus, EveryFileIsReadAndEverySourceClassified) {
    if (CorpusMissing()) {
        GTEST_SKIP() << "skipped: no corpus at " << VAZOZ_LEGADO_CORPUS;
    }
    const auto start = std::chrono::steady_clock::now();
    size_t files = 0, unreadable = 0, notSources = 0, sources = 0, usable = 0;
    std::map<std::string, size_t> blockers, leftOut;
    for (const fs::path& file : CorpusFiles()) {
        ++files;
        const Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(Contents(file));
        if (!document) {
            ++unreadable;
            // Records the failure and goes on, so one bad file does not hide the others or cut the
            // counts short.
            ADD_FAILURE() << file << ": " << DocumentFaultText(document.error());
            continue;
        }
        for (const SourceEntry& entry : document->entries) {
            if (!entry.source) {
                // An element without a source is counted apart and is no failure; it stays out of
                // the sources total.
                ++notSources;
                continue;
            }
            const RuleSource& source = *entry.source;
            ++sources;
            const Usability usability = CheckSource(source);
            const std::string line = SourceListLine(source, usability);
            // Five tabs make six columns. A tab or line break let through from a source's own text
            // would shift the columns or split the line.
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 5) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // This runs before the usable check, so a source that is usable apart from some fields
            // is counted here as well. leftOut counts fields, not sources, and its sum need not
            // match the number of unusable ones.
            for (const FieldProblem& problem : usability.unsupported) {
                ++leftOut[problem.field + "（" + problem.reason + "）"];
            }
            if (usability.Usable()) {
                ++usable;
                if (SearchMadeByScript(source)) {
                    continue;  // its script makes the request when it runs
                }
                // A usable source must be able to describe its first search page and a later one.
                // The key mixes Chinese with a space, so both have to get through the encoding.
                for (int page : {1, 2}) {
                    const Expected<RequestDescription, RequestFault> search =
                        DescribeSearch(source, "测试 书", page);
                    EXPECT_TRUE(search.has_value()) << source.url;
                }
            } else {
                // Each unusable source adds one to a single status text, so these counts add up to
                // sources minus usable.
                ++blockers[StatusText(usability)];
            }
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "files " << files << ", unreadable " << unreadable
              << ", elements that are no source " << notSources << ", sources " << sources
              << ", usable " << usable << ", not usable " << sources - usable << " (" << seconds
              << " s)\n";
    PrintCounts("not usable, by the first field that keeps them from use:", blockers);
    PrintCounts("fields that cannot run here (不支持):", leftOut);
    // The floor sits 20 below the 4,220 measured, which leaves a little room for change.
    EXPECT_GE(usable, kUsableFloor);
}

TEST(Corpus, ImportsIntoAStoreThatReadsBackTheSame) {
    if (CorpusMissing()) {
        GTEST_SKIP() << "skipped: no corpus at " << VAZOZ_LEGADO_CORPUS;
    }
    test::ScratchFolder folder;
    SourceStore store(folder.path());
    size_t replaced = 0;
    for (const fs::path& file : CorpusFiles()) {
        Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(Contents(file));
        ASSERT_TRUE(document.has_value()) << file;
        for (SourceEntry& entry : document->entries) {
            if (entry.source) {
                // The source is moved into the store, which is why the document is not const here.
                // The entry must not be used afterwards.
                Expected<StoreAction, StoreFault> action = store.Import(std::move(*entry.source));
                ASSERT_TRUE(action.has_value()) << StoreFaultText(action.error());
                replaced += *action == StoreAction::kReplaced ? 1 : 0;
            }
        }
    }
    // These point at the store's own sources, so store has to stay alive and unchanged until the
    // comparison at the end.
    const std::vector<const RuleSource*> imported = store.Sources();
    std::cout << "imported " << imported.size() << " sources (" << replaced
              << " replaced one with the same bookSourceUrl)\n";
    // A second store on the same folder has only the files to go by, so what it returns proves
    // what was written.
    SourceStore reread(folder.path());
    EXPECT_TRUE(reread.Load().empty());
    const std::vector<const RuleSource*> read = reread.Sources();
    // The loop indexes both lists by the size of one, so unequal sizes must end the test here.
    ASSERT_EQ(read.size(), imported.size());
    // Every source comes back as it went in, its unknown fields included, in the same order.
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(*read[i], *imported[i]) << imported[i]->url;
    }
}

}  // namespace
}  // namespace vazoz::rules
