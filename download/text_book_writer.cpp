#include "download/text_book_writer.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "download/chapter_text.h"
#include "download/file_tail.h"
#include "net/iconv_converter.h"

namespace vazoz {

TextBookWriter::TextBookWriter(std::filesystem::path target, bool utf8)
    : target_(std::move(target)), utf8_(utf8) {}

bool TextBookWriter::BeginNew() {
    tail_.clear();
    return Opened(OutputFile(target_), 0);
}

bool TextBookWriter::Continue(std::uint64_t committedTextSize) {
    if (!Opened(OutputFile(target_, committedTextSize), committedTextSize)) {
        return false;
    }
    // Read once, where the file was cut back; from here on the tail follows the records.
    tail_ = FileTailAt(target_, committedTextSize, kTextTailBytes).value_or(Text());
    return true;
}

bool TextBookWriter::Opened(OutputFile file, std::uint64_t size) {
    file_.emplace(std::move(file));
    size_ = size;
    chapters_ = 0;
    error_ = file_->Error();
    return file_->IsOpen();
}

bool TextBookWriter::AddChapter(std::string_view title, std::string_view cleanText) {
    if (error_ != 0 || !file_ || !file_->IsOpen()) {
        return false;
    }
    Text record = ChapterRecord(title, cleanText);
    if (utf8_) {
        // Not GbkToUtf8: that cuts at a zero byte, and the record must stay whole.
        record = detail::Recode(record, "GBK", "UTF-8").value_or(std::string());
    }
    if (!file_->Write(record)) {
        error_ = file_->Error();
        return false;
    }
    size_ += record.size();
    tail_ +=
        std::string_view(record).substr(record.size() - std::min(record.size(), kTextTailBytes));
    tail_.erase(0, tail_.size() - std::min(tail_.size(), kTextTailBytes));
    ++chapters_;
    return true;
}

bool TextBookWriter::Finish() {
    if (!file_ || !file_->IsOpen()) {
        if (error_ == 0) {
            error_ = EBADF;
        }
        return false;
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
