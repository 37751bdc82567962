// The text formats: one record per chapter, handed to the system as soon as it is built, in GBK
// (the program's own file) or converted to UTF-8 record by record. Converting the GBK file as a
// whole gives the UTF-8 file byte for byte, because every record ends on a character boundary.
#pragma once

#include <optional>

#include "download/book_writer.h"
#include "download/output_file.h"

namespace vazoz {

// The bytes the file holds for GBK text: the text itself, or its UTF-8.
Text TextBookBytes(std::string_view gbk, bool utf8);

class TextBookWriter : public BookWriter {
  public:
    TextBookWriter(std::filesystem::path target, bool utf8);

    bool BeginNew() override;
    bool Continue(std::uint64_t committedTextSize) override;
    bool AddChapter(std::string_view title, std::string_view cleanText) override;
    bool Finish() override;
    void Abort() override;

    const std::filesystem::path& Path() const override { return target_; }
    int Error() const override { return error_; }
    std::optional<std::uint64_t> TextSize() const override { return size_; }
    std::optional<TextHash> TextHashValue() const override { return hash_; }
    int ChapterCount() const override { return chapters_; }

  private:
    bool Opened(OutputFile file, std::uint64_t size);

    std::filesystem::path target_;
    bool utf8_;
    std::optional<OutputFile> file_;  // none before Begin
    std::uint64_t size_ = 0;
    TextHash hash_ = kEmptyTextHash;  // of the file's bytes up to size_
    int chapters_ = 0;
    int error_ = 0;
};

}  // namespace vazoz
