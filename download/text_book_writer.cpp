#include "download/text_book_writer.h"

#include <cerrno>
#include <utility>

#include "download/chapter_text.h"
#include "download/file_error_reason.h"
#include "net/iconv_converter.h"

namespace vazoz {

Text TextBookBytes(std::string_view gbk, bool utf8) {
    if (!utf8) {
        return Text(gbk);
    }
    // Not GbkToUtf8: that cuts at a zero byte, and the record must stay whole.
    return detail::Recode(gbk, "GBK", "UTF-8").value_or(std::string());
}

TextBookWriter::TextBookWriter(std::filesystem::path target, bool utf8)
    : target_(std::move(target)), utf8_(utf8) {}

bool TextBookWriter::BeginNew() {
    hash_ = kEmptyTextHash;
    return Opened(OutputFile(target_), 0);
}

bool TextBookWriter::Continue(std::uint64_t committedTextSize) {
    if (!Opened(OutputFile(target_, committedTextSize), committedTextSize)) {
        return false;
    }
    // Read once, where the file was cut back; from here on the hash follows the records.
    const std::optional<TextHash> hash = FileHashAt(target_, committedTextSize);
    if (!hash) {
        error_ = EIO;
        file_->Close();
        return false;
    }
    hash_ = *hash;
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

bool TextBookWriter::Finish() {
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
