#include "book/text_book_writer.h"

#include <cerrno>
#include <utility>

#include "book/chapter_record.h"
#include "book/file_error_reason.h"
#include "net/encoding.h"
#include "net/iconv_converter.h"

namespace vazoz {

Text TextBookBytes(std::string_view gbk, bool utf8) {
    if (!utf8) {
        return GbkOnly(gbk);
    }
    // Not GbkToUtf8: that cuts at a zero byte, and the record must stay whole.
    return detail::Recode(gbk, "GBK", "UTF-8").value_or(std::string());
}

TextBookWriter::TextBookWriter(std::filesystem::path target, bool utf8)
    : target_(std::move(target)), utf8_(utf8) {}

BookStep TextBookWriter::StepOf(bool done) const {
    if (done) {
        return {};
    }
    return Unexpected(FileFault{error_});
}

bool TextBookWriter::HoldsCommitted(const CommittedBook& committed) const {
    return committed.text &&
           TextBookIsAsCommitted(target_, utf8_, *committed.text, committed.nextTitle);
}

BookStep TextBookWriter::BeginNew() {
    hash_ = kEmptyTextHash;
    return StepOf(Opened(OutputFile(target_), 0));
}

BookStep TextBookWriter::Continue(const BookCheckpoint& committed) {
    if (!Opened(OutputFile(target_, committed.size), committed.size)) {
        return StepOf(false);
    }
    // Read once, where the file was cut back, rather than taken from the checkpoint: what
    // counts is what the file holds. From here on the hash follows the records.
    const std::optional<TextHash> hash = FileHashAt(target_, committed.size);
    if (!hash) {
        error_ = EIO;
        file_->Close();
        return StepOf(false);
    }
    hash_ = *hash;
    return {};
}

bool TextBookWriter::Opened(OutputFile file, std::uint64_t size) {
    file_.emplace(std::move(file));
    size_ = size;
    chapters_ = 0;
    error_ = file_->Error();
    return file_->IsOpen();
}

ChapterAdded TextBookWriter::AddChapter(std::string_view title, std::string_view cleanText) {
    if (!Append(title, cleanText)) {
        return Unexpected(FileFault{error_});
    }
    return std::optional<BookCheckpoint>(BookCheckpoint{size_, hash_});
}

bool TextBookWriter::Append(std::string_view title, std::string_view cleanText) {
    if (error_ != 0 || !file_ || !file_->IsOpen()) {
        return false;
    }
    const Text record = TextBookBytes(ChapterRecord(title, cleanText), utf8_);
    if (!file_->Write(record)) {
        error_ = file_->Error();
        return false;
    }
    size_ += record.size();
    hash_ = ExtendTextHash(hash_, record);
    ++chapters_;
    return true;
}

BookStep TextBookWriter::Finish() {
    return StepOf(Close());
}

bool TextBookWriter::Close() {
    if (!file_ || !file_->IsOpen()) {
        if (error_ == 0) {
            error_ = EBADF;
        }
        return false;
    }
    // Records written to a file that was removed, or whose folder was, reach nobody.
    if (error_ == 0 && !file_->IsAt(target_)) {
        error_ = kFileMovedAway;
    }
    if (!file_->Close() && error_ == 0) {
        error_ = file_->Error();
    }
    return error_ == 0;
}

void TextBookWriter::Abort() {
    if (file_ && file_->IsOpen()) {
        file_->Close();
    }
}

}  // namespace vazoz
