#include "download/text_book_writer.h"

#include <cerrno>
#include <utility>

#include "download/chapter_text.h"
#include "net/iconv_converter.h"

namespace vazoz {

TextBookWriter::TextBookWriter(std::filesystem::path target, bool utf8)
    : target_(std::move(target)), utf8_(utf8) {}

bool TextBookWriter::BeginNew() {
    return Opened(OutputFile(target_), 0);
}

bool TextBookWriter::Continue(std::uint64_t committedTextSize) {
    return Opened(OutputFile(target_, committedTextSize), committedTextSize);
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
