// The text formats: one record per chapter, handed to the system as soon as it is built, in GBK
// (the program's own file) or converted to UTF-8 record by record. Converting the GBK file as a
// whole gives the UTF-8 file byte for byte, because every record ends on a character boundary.
#pragma once

#include <optional>

#include "book/book_writer.h"
#include "book/output_file.h"

namespace vazoz {

// The bytes the file holds for GBK text: the text itself, or its UTF-8.
Text TextBookBytes(std::string_view gbk, bool utf8);

class TextBookWriter : public BookWriter {
  public:
    TextBookWriter(std::filesystem::path target, bool utf8);

    bool Spools() const override { return false; }
    BookStep KeepChaptersIn(ChapterSpool&) override { return {}; }
    bool WantsCover() const override { return false; }
    bool HoldsCommitted(const CommittedBook& committed) const override;

    BookStep BeginNew() override;
    BookStep Continue(const BookCheckpoint& committed) override;
    ChapterAdded AddChapter(std::string_view title, std::string_view cleanText) override;
    void SetCover(Bytes) override {}
    BookStep Finish() override;
    void Abort() override;

    const std::filesystem::path& Path() const override { return target_; }
    int ChapterCount() const override { return chapters_; }

  private:
    bool Opened(OutputFile file, std::uint64_t size);
    bool Append(std::string_view title, std::string_view cleanText);
    bool Close();
    // Done, or the first failure.
    BookStep StepOf(bool done) const;

    std::filesystem::path target_;
    bool utf8_;
    std::optional<OutputFile> file_;  // none before Begin
    std::uint64_t size_ = 0;
    TextHash hash_ = kEmptyTextHash;  // of the file's bytes up to size_
    int chapters_ = 0;
    int error_ = 0;
};

}  // namespace vazoz
