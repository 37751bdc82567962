#include "book/chapter_record.h"

namespace vazoz {

Text ChapterRecord(std::string_view title, std::string_view cleanText) {
    Text record = ChapterRecordStart(title);
    record.reserve(record.size() + cleanText.size() + 2);
    record.append(cleanText).append("\r\n");
    return record;
}

Text ChapterRecordStart(std::string_view title) {
    Text start;
    start.reserve(title.size() + 4);
    start.append(title).append("\r\n\r\n");
    return start;
}

}  // namespace vazoz
