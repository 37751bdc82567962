// Shelf files for the tests: novels with every field set, and the shelf opened or the test
// failed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "net/encoding.h"
#include "shelf/bookshelf.h"
#include "shelf/sqlite_connection.h"
#include "shelf/sqlite_statement.h"

namespace vazoz::test {

inline ShelfNovel SampleNovel(const std::string& name, const Text& source = Gbk("笔趣阁")) {
    return {Gbk("书") + name,   source,        "http://127.0.0.1/biquge/" + name + "/",
            Gbk("作者") + name, name + ".txt", BookFormat::kGbkText};
}

inline ShelfChapter SampleChapter(int position, std::int64_t fileSize) {
    return {position, "http://127.0.0.1/c/" + std::to_string(position) + ".html",
            Gbk("第") + std::to_string(position + 1) + Gbk("章"), fileSize};
}

// Opens the shelf, failing the test (and giving an empty optional) when it cannot.
inline std::optional<Bookshelf> OpenShelf(const std::filesystem::path& file) {
    ShelfResult<Bookshelf> opening = Bookshelf::Open(file);
    if (!opening) {
        ADD_FAILURE() << GbkToUtf8(ShelfProblemText(file, opening.error()));
        return std::nullopt;
    }
    return std::move(opening).value();
}

// The file's PRAGMA auto_vacuum; -1 when it cannot be read.
inline std::int64_t AutoVacuumOf(const std::filesystem::path& file) {
    SqliteConnection db(file);
    SqliteStatement mode(db, "PRAGMA auto_vacuum");
    return mode.Step() == StepResult::kRow ? mode.Integer(0) : -1;
}

}  // namespace vazoz::test
