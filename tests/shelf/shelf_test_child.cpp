// The other process of the shelf's tests. It prints one line when it reaches its state, then
// stays until it is killed:
//   shelf_test_child hold-write FILE      holds the write lock of FILE
//   shelf_test_child hold-exclusive FILE  holds FILE exclusively, readers locked out too
//   shelf_test_child record FILE          puts a novel on the shelf and records chapter after
//                                         chapter, printing "committed N" after each commit
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "net/encoding.h"
#include "shelf/bookshelf.h"
#include "shelf/sqlite_connection.h"

namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

[[noreturn]] void Stay() {
    for (;;) {
        ::pause();
    }
}

int Hold(const char* file, bool exclusive) {
    vazoz::SqliteConnection db(file);
    const bool held = exclusive ? db.Execute("PRAGMA locking_mode = EXCLUSIVE") &&
                                      db.Execute("BEGIN EXCLUSIVE") &&
                                      db.Execute("UPDATE novel SET complete = complete")
                                : db.Execute("BEGIN IMMEDIATE").has_value();
    if (!held) {
        Say("failed");
        return 1;
    }
    Say("held");
    Stay();
}

int Record(const char* file) {
    vazoz::ShelfResult<vazoz::Bookshelf> opening = vazoz::Bookshelf::Open(file);
    if (!opening) {
        Say("failed");
        return 1;
    }
    vazoz::Bookshelf& shelf = *opening;
    const vazoz::ShelfResult<vazoz::ShelfId> id = shelf.Put({vazoz::Gbk("长夜行"),
                                                             vazoz::Gbk("乐文"),
                                                             "http://127.0.0.1/45xs/1/1/",
                                                             {},
                                                             "长夜行.txt",
                                                             vazoz::BookFormat::kGbkText});
    if (!id) {
        Say("failed");
        return 1;
    }
    for (int position = 0;; ++position) {
        const vazoz::ShelfChapter chapter{
            position, "http://127.0.0.1/45xs/1/1/" + std::to_string(position),
            vazoz::Gbk("第") + std::to_string(position + 1), (position + 1) * std::int64_t{100}};
        if (shelf.RecordChapter(*id, chapter) != true) {
            Say("failed");
            return 1;
        }
        Say("committed " + std::to_string(position + 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string_view mode = argv[1];
    if (mode == "hold-write" || mode == "hold-exclusive") {
        return Hold(argv[2], mode == "hold-exclusive");
    }
    if (mode == "record") {
        return Record(argv[2]);
    }
    return 2;
}
