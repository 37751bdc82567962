#include "shelf/shelf_chapter_spool.h"

#include "shelf/shelf_text.h"
#include "shelf/sqlite_statement.h"

namespace vazoz {

bool ShelfChapterSpool::Put(const SpooledChapter& chapter) {
    shelf_.Succeed();
    // The novel must still be on the shelf: chapters of a removed novel would never be dropped.
    SqliteStatement put(shelf_.db_,
                        "INSERT OR REPLACE INTO spooled_chapter (novel, position, title, body) "
                        "SELECT id, ?2, ?3, ?4 FROM novel WHERE id = ?1");
    put.BindInteger(1, novel_);
    put.BindInteger(2, chapter.position);
    BindShelfText(put, 3, chapter.title);
    BindShelfText(put, 4, chapter.text);
    if (!put.Run()) {
        return shelf_.Fail();
    }
    return shelf_.db_.Changes() > 0;
}

std::vector<int> ShelfChapterSpool::Positions() const {
    shelf_.Succeed();
    SqliteStatement query(
        shelf_.db_, "SELECT position FROM spooled_chapter WHERE novel = ?1 ORDER BY position");
    query.BindInteger(1, novel_);
    std::vector<int> positions;
    StepResult step = query.Step();
    for (; step == StepResult::kRow; step = query.Step()) {
        positions.push_back(static_cast<int>(query.Integer(0)));
    }
    if (step == StepResult::kFailed) {
        shelf_.Fail();
        return {};
    }
    return positions;
}

bool ShelfChapterSpool::Get(int position, SpooledChapter& chapter) const {
    shelf_.Succeed();
    SqliteStatement query(shelf_.db_,
                          "SELECT title, body FROM spooled_chapter WHERE novel = ?1 AND "
                          "position = ?2");
    query.BindInteger(1, novel_);
    query.BindInteger(2, position);
    switch (query.Step()) {
        case StepResult::kRow:
            chapter = {position, ShelfTextColumn(query, 0), ShelfTextColumn(query, 1)};
            return true;
        case StepResult::kDone:
            return false;
        case StepResult::kFailed:
            break;
    }
    return shelf_.Fail();
}

void ShelfChapterSpool::Clear() {
    shelf_.Succeed();
    SqliteStatement clear(shelf_.db_, "DELETE FROM spooled_chapter WHERE novel = ?1");
    clear.BindInteger(1, novel_);
    if (!clear.Run()) {
        shelf_.Fail();
    }
}

bool ShelfChapterSpool::NovelRemoved() const {
    return !shelf_.Entry(novel_) && shelf_.Problem().empty();
}

int ShelfChapterSpool::Error() const {
    return shelf_.fault_ ? ErrnoOfShelfFault(*shelf_.fault_) : 0;
}

void ShelfChapterSpool::DropFrom(int position) {
    shelf_.Succeed();
    SqliteStatement drop(shelf_.db_,
                         "DELETE FROM spooled_chapter WHERE novel = ?1 AND position >= ?2");
    drop.BindInteger(1, novel_);
    drop.BindInteger(2, position);
    if (!drop.Run()) {
        shelf_.Fail();
    }
}

}  // namespace vazoz
