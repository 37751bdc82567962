// Comparing what the table holds with what the stand-in says a run must write.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/result_table.h"
#include "net/encoding.h"
#include "testsites/stand_in.h"

namespace vazoz::test {

inline std::vector<ResultRow> AsRows(const std::vector<testsites::ExpectedRow>& expected) {
    std::vector<ResultRow> rows;
    for (const testsites::ExpectedRow& e : expected) {
        rows.push_back(ResultRow{e.index, e.title, e.author, e.latestChapter, e.url, e.source});
    }
    return rows;
}

// One line per field difference, readable in a failure message (UTF-8).
inline std::string Differences(const std::vector<ResultRow>& actual,
                               const std::vector<ResultRow>& expected) {
    std::string report;
    // A wrong count does not end the comparison: 3 rows against 5 give a count line, and rows 1 to
    // 3 are still compared.
    if (actual.size() != expected.size()) {
        report += "row count " + std::to_string(actual.size()) + ", expected " +
                  std::to_string(expected.size()) + "\n";
    }
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        const ResultRow& a = actual[i];
        const ResultRow& e = expected[i];
        // The pairs and kNames are read with the same index, so a new field must be added to both
        // at the same place.
        const std::pair<const Text*, const Text*> fields[] = {
            {&a.index, &e.index},   {&a.title, &e.title},
            {&a.author, &e.author}, {&a.latestChapter, &e.latestChapter},
            {&a.url, &e.url},       {&a.source, &e.source}};
        static const char* kNames[] = {"index", "title", "author", "latest", "url", "source"};
        for (std::size_t f = 0; f < std::size(fields); ++f) {
            if (*fields[f].first != *fields[f].second) {
                report += "row " + std::to_string(i + 1) + " " + kNames[f] + ": \"" +
                          GbkToUtf8(*fields[f].first) + "\", expected \"" +
                          GbkToUtf8(*fields[f].second) + "\"\n";
            }
        }
    }
    return report;
}

// An empty report means equality, so a failure prints just the differing fields. Being a macro, it
// reports the caller's line, and the full name works from any namespace.
#define EXPECT_ROWS(actual, expected) EXPECT_EQ(::vazoz::test::Differences(actual, expected), "")

}  // namespace vazoz::test
