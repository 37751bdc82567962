#include "book/book_writer.h"

#include "book/epub_book_writer.h"
#include "book/text_book_writer.h"

namespace vazoz {

std::unique_ptr<BookWriter> MakeBookWriter(BookFormat format, const std::filesystem::path& target,
                                           const BookInfo& info, ChapterSpool* spool) {
    switch (format) {
        case BookFormat::kEpub:
            return std::make_unique<EpubBookWriter>(target, info, spool);
        case BookFormat::kUtf8Text:
            return std::make_unique<TextBookWriter>(target, true);
        case BookFormat::kGbkText:
            break;
    }
    return std::make_unique<TextBookWriter>(target, false);
}

}  // namespace vazoz
