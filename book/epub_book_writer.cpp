#include "book/epub_book_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "book/book_identifier.h"
#include "book/epub_chapter_entries.h"
#include "book/xml_text.h"

namespace vazoz {
namespace {

// One chapter's entry, read from the spool when libzip asks for its data and released when
// libzip is done with it.
class SpooledChapterSource {
  public:
    SpooledChapterSource(const ChapterSpool& spool, const EpubChapter& chapter)
        : spool_(spool), chapter_(chapter) {
        zip_error_init(&error_);
    }
    ~SpooledChapterSource() { zip_error_fini(&error_); }
    SpooledChapterSource(const SpooledChapterSource&) = delete;
    SpooledChapterSource& operator=(const SpooledChapterSource&) = delete;

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        return static_cast<SpooledChapterSource*>(state)->Handle(data, length, command);
    }

  private:
    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
            case ZIP_SOURCE_STAT:
                // The size is told, so that libzip needs no 64-bit headers. libzip asks every
                // entry for it before it writes the first one, so the document built to learn
                // the size is dropped again and built once more when its data are read.
                return Stat(data, length);
            case ZIP_SOURCE_OPEN:
                offset_ = 0;
                open_ = Load();
                return open_ ? 0 : -1;
            case ZIP_SOURCE_READ: {
                const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(length),
                                                                document_->size() - offset_);
                std::memcpy(data, document_->data() + offset_, count);
                offset_ += count;
                return static_cast<zip_int64_t>(count);
            }
            case ZIP_SOURCE_CLOSE:
                open_ = false;
                document_.reset();
                return 0;
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&error_, data, length);
            case ZIP_SOURCE_FREE:
                return 0;
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            default:
                zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }

    zip_int64_t Stat(void* data, zip_uint64_t length) {
        if (length < sizeof(zip_stat_t) || !Load()) {
            if (length < sizeof(zip_stat_t)) {
                zip_error_set(&error_, ZIP_ER_INVAL, 0);
            }
            return -1;
        }
        auto* status = static_cast<zip_stat_t*>(data);
        zip_stat_init(status);
        status->size = document_->size();
        if (!open_) {
            document_.reset();
        }
        status->mtime = std::time(nullptr);
        status->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }

    bool Load() {
        if (document_) {
            return true;
        }
        SpooledChapter chapter;
        if (!spool_.Get(chapter_.position, chapter)) {
            zip_error_set(&error_, ZIP_ER_READ, EIO);
            return false;
        }
        document_ = ChapterDocument(chapter_.label, chapter.text);
        return true;
    }

    const ChapterSpool& spool_;
    EpubChapter chapter_;
    std::optional<std::string> document_;
    std::size_t offset_ = 0;
    bool open_ = false;
    zip_error_t error_;
};

// Deflate's fastest level: a book is small next to what readers open. Measured on books of 300
// chapters against libzip's default level (9): 5% larger for prose of repeating phrases, 1%
// for text that repeats little, and a fifth to a quarter less time spent compressing.
constexpr zip_uint32_t kDeflateLevel = 1;

// How an entry's data go into the archive.
enum class EntryData {
    kStored,    // as they are
    kDeflated,  // compressed at kDeflateLevel
    kCopied,    // an entry of another archive, its compressed bytes taken unchanged
};

// The archive being written, with the data its entries point at kept alive until it is closed.
class ArchiveBuilder {
  public:
    explicit ArchiveBuilder(ZipArchive& archive) : archive_(archive) {}

    bool AddText(std::string_view name, std::string text, EntryData data = EntryData::kDeflated) {
        texts_.push_back(std::move(text));
        const std::string& kept = texts_.back();
        return Add(name, zip_source_buffer(archive_.get(), kept.data(), kept.size(), 0), data);
    }
    bool AddBytes(std::string_view name, const std::string& bytes) {
        return Add(name, zip_source_buffer(archive_.get(), bytes.data(), bytes.size(), 0),
                   EntryData::kDeflated);
    }
    bool AddFromSpool(std::string_view name, const ChapterSpool& spool,
                      const EpubChapter& chapter) {
        sources_.push_back(std::make_unique<SpooledChapterSource>(spool, chapter));
        return Add(name,
                   zip_source_function(archive_.get(), &SpooledChapterSource::Callback,
                                       sources_.back().get()),
                   EntryData::kDeflated);
    }
    bool AddCopy(std::string_view name, const ZipArchive& from, zip_uint64_t entry) {
        return Add(name, zip_source_zip(archive_.get(), from.get(), entry, 0, 0, -1),
                   EntryData::kCopied);
    }

  private:
    bool Add(std::string_view name, zip_source_t* source, EntryData data) {
        if (source == nullptr) {
            return false;
        }
        const std::string entryName(name);
        const zip_int64_t index =
            zip_file_add(archive_.get(), entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        switch (data) {
            case EntryData::kStored:
                return zip_set_file_compression(archive_.get(), entry, ZIP_CM_STORE, 0) == 0;
            case EntryData::kDeflated:
                return zip_set_file_compression(archive_.get(), entry, ZIP_CM_DEFLATE,
                                                kDeflateLevel) == 0;
            case EntryData::kCopied:
                return true;
        }
        return false;
    }

    ZipArchive& archive_;
    std::deque<std::string> texts_;  // a deque never moves what it holds
    std::vector<std::unique_ptr<SpooledChapterSource>> sources_;
};

std::string EntryName(std::string_view fileName) {
    return std::string(kEpubFolder) + std::string(fileName);
}

// 0 when the folder of `work` takes a file of the longest work name, libzip's "<work>.XXXXXX",
// made as libzip makes it and removed at once; else the errno (a missing folder, one that may
// not be written, a name too long). So a book that could never be written fails before its
// chapters are fetched, not after.
int WorkFolderError(const std::filesystem::path& work) {
    std::string probe = work.string() + ".XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return errno != 0 ? errno : EIO;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return 0;
}

}  // namespace

EpubBookWriter::EpubBookWriter(std::filesystem::path target, BookInfo info, ChapterSpool* spool)
    : target_(std::move(target)),
      work_(WorkPath(target_)),
      info_(std::move(info)),
      ownSpool_(spool == nullptr ? std::make_unique<MemoryChapterSpool>() : nullptr),
      spool_(spool == nullptr ? ownSpool_.get() : spool) {}

EpubBookWriter::~EpubBookWriter() = default;

std::filesystem::path EpubBookWriter::WorkPath(const std::filesystem::path& target) {
    std::filesystem::path work = target;
    work += kWorkSuffix;
    return work;
}

void EpubBookWriter::Reset() {
    old_.Discard();
    oldCoverEntry_.reset();
    oldCover_.reset();
    chapters_.clear();
    nextPosition_ = 0;
    identifier_.clear();
    added_ = 0;
    error_ = 0;
    begun_ = true;
}

bool EpubBookWriter::Start() {
    Reset();
    if (const int error = WorkFolderError(work_); error != 0) {
        begun_ = false;
        return Fail(error);
    }
    return true;
}

BookStep EpubBookWriter::StepOf(bool done) const {
    if (done) {
        return {};
    }
    return Unexpected(FileFault{error_});
}

BookStep EpubBookWriter::KeepChaptersIn(ChapterSpool& spool) {
    if (&spool == spool_) {
        return {};
    }
    if (begun_) {
        spool.Clear();
        for (const int position : spool_->Positions()) {
            SpooledChapter chapter;
            if (spool_->Get(position, chapter) && !spool.Put(chapter)) {
                return Unexpected(FileFault{spool.Error() != 0 ? spool.Error() : EIO});
            }
        }
    }
    spool_ = &spool;
    ownSpool_.reset();
    return {};
}

bool EpubBookWriter::HoldsCommitted(const CommittedBook& committed) const {
    std::vector<int> inBook;
    std::error_code error;
    if (std::filesystem::exists(target_, error)) {
        std::optional<std::vector<int>> positions = ChapterPositionsOfBook(target_);
        if (!positions) {
            return false;
        }
        inBook = std::move(*positions);
    }
    const int count = static_cast<int>(inBook.size());
    if (count > committed.chapters) {
        return false;
    }
    for (int position = 0; position < count; ++position) {
        if (inBook[static_cast<std::size_t>(position)] != position) {
            return false;
        }
    }
    const std::vector<int> spooled = spool_->Positions();
    const std::set<int> waiting(spooled.begin(), spooled.end());
    for (int position = count; position < committed.chapters; ++position) {
        if (!waiting.contains(position)) {
            return false;
        }
    }
    return true;
}

BookStep EpubBookWriter::BeginNew() {
    return StepOf(Begin());
}

// The chapters it continues with are those of the old book and the spool: a checkpoint means
// nothing to it.
BookStep EpubBookWriter::Continue(const BookCheckpoint& /*committed*/) {
    return StepOf(Resume());
}

ChapterAdded EpubBookWriter::AddChapter(std::string_view title, std::string_view cleanText) {
    if (!Add(title, cleanText)) {
        return Unexpected(FileFault{error_});
    }
    return std::optional<BookCheckpoint>();
}

BookStep EpubBookWriter::Finish() {
    return StepOf(Complete());
}

bool EpubBookWriter::Begin() {
    if (!Start()) {
        return false;  // the spool keeps what it holds for a later continuation
    }
    spool_->Clear();
    identifier_ = BookIdentifier(info_.novelUrl);
    return true;
}

bool EpubBookWriter::Resume() {
    if (!Start()) {
        return false;
    }
    int error = 0;
    old_ = ZipArchive::Open(target_, ZIP_RDONLY, error);
    if (old_) {
        ReadOldBook();
    } else if (error != ENOENT && error != EILSEQ) {
        begun_ = false;
        return Fail(error);
    }
    // A book that is missing or no archive is begun afresh from what the spool holds.
    if (identifier_.empty()) {
        identifier_ = BookIdentifier(info_.novelUrl);
    }
    TakeSpooledChapters();
    return true;
}

void EpubBookWriter::ReadOldBook() {
    identifier_ = PackageIdentifier(old_.Read(kPackageEntry).value_or(std::string()));
    std::map<int, std::string> labels;
    for (EpubChapter& chapter : NavChapters(old_.Read(kNavEntry).value_or(std::string()))) {
        labels.emplace(chapter.position, std::move(chapter.label));
    }
    for (const ChapterEntry& entry : ChapterEntries(old_)) {
        const auto label = labels.find(entry.position);
        chapters_.push_back(
            {{entry.position,
              label != labels.end() ? label->second : ChapterLabel({}, entry.position)},
             entry.index});
    }
    if (!chapters_.empty()) {
        nextPosition_ = chapters_.back().nav.position + 1;
    }
    const zip_int64_t entries = zip_get_num_entries(old_.get(), 0);
    for (zip_int64_t i = 0; i < entries && !oldCover_; ++i) {
        const auto entry = static_cast<zip_uint64_t>(i);
        const char* name = zip_get_name(old_.get(), entry, 0);
        const std::string_view cover = "OEBPS/cover.";
        if (name == nullptr || !std::string_view(name).starts_with(cover)) {
            continue;
        }
        // cover.xhtml, the cover page, starts the same way but is no picture.
        if (const auto picture =
                CoverPictureOfExtension(std::string_view(name).substr(cover.size()))) {
            oldCover_ = picture;
            oldCoverEntry_ = entry;
        }
    }
}

void EpubBookWriter::TakeSpooledChapters() {
    for (const int position : spool_->Positions()) {
        // Chapters below the book's end are in it already: the spool outlived a finished book.
        if (position < nextPosition_) {
            continue;
        }
        SpooledChapter chapter;
        if (spool_->Get(position, chapter)) {
            chapters_.push_back({{position, ChapterLabel(chapter.title, position)}, std::nullopt});
            nextPosition_ = position + 1;
        }
    }
}

bool EpubBookWriter::Add(std::string_view title, std::string_view cleanText) {
    if (!begun_) {
        return Fail(EBADF);
    }
    const SpooledChapter chapter{nextPosition_, Text(title), Text(cleanText)};
    if (!spool_->Put(chapter)) {
        return Fail(spool_->Error());
    }
    chapters_.push_back({{nextPosition_, ChapterLabel(title, nextPosition_)}, std::nullopt});
    ++nextPosition_;
    ++added_;
    return true;
}

bool EpubBookWriter::Complete() {
    if (!begun_) {
        return Fail(EBADF);
    }
    RemoveLeftovers();
    if (!WriteArchive()) {
        std::error_code ignored;
        std::filesystem::remove(work_, ignored);
        return false;
    }
    if (std::rename(work_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        std::error_code ignored;
        std::filesystem::remove(work_, ignored);
        return Fail(error);
    }
    old_.Discard();
    spool_->Clear();
    begun_ = false;
    return true;
}

bool EpubBookWriter::WriteArchive() {
    int error = 0;
    ZipArchive archive = ZipArchive::Open(work_, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (!archive) {
        return Fail(error);
    }
    ArchiveBuilder builder(archive);
    EpubPackage package{identifier_,
                        GbkTextToUtf8(info_.title),
                        GbkTextToUtf8(info_.author),
                        GbkTextToUtf8(info_.novelUrl),
                        ModifiedNow(),
                        CoverPictureOf(info_.cover.raw)};
    // mimetype must be the first entry, stored, for readers that sniff the file's start.
    bool written = builder.AddText("mimetype", std::string(kEpubMimetype), EntryData::kStored) &&
                   builder.AddText(kContainerEntry, ContainerDocument()) &&
                   builder.AddText(kStyleEntry, StyleSheet());
    if (package.cover) {
        written =
            written && builder.AddBytes(EntryName(CoverFileName(*package.cover)), info_.cover.raw);
    } else if (oldCover_) {
        package.cover = oldCover_;
        written =
            written && builder.AddCopy(EntryName(CoverFileName(*oldCover_)), old_, *oldCoverEntry_);
    }
    if (package.cover) {
        written = written && builder.AddText(kCoverPageEntry, CoverDocument(*package.cover));
    }
    std::vector<EpubChapter> nav;
    nav.reserve(chapters_.size());
    for (const HeldChapter& chapter : chapters_) {
        const std::string name = EntryName(ChapterFileName(chapter.nav.position));
        written = written && (chapter.oldEntry ? builder.AddCopy(name, old_, *chapter.oldEntry)
                                               : builder.AddFromSpool(name, *spool_, chapter.nav));
        nav.push_back(chapter.nav);
    }
    written = written && builder.AddText(kNavEntry, NavDocument(nav)) &&
              builder.AddText(kPackageEntry, PackageDocument(package, nav));
    if (!written) {
        return Fail(archive.LastError() != 0 ? archive.LastError() : EIO);
    }
    return archive.Close(error) || Fail(error);
}

void EpubBookWriter::Abort() {
    old_.Discard();
    RemoveLeftovers();
    begun_ = false;
}

void EpubBookWriter::RemoveLeftovers() const {
    const std::string workName = work_.filename().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(work_.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        const bool zipTemp =
            name.size() == workName.size() + kZipTempSuffixSize && name.starts_with(workName + ".");
        if (name == workName || zipTemp) {
            std::error_code ignored;
            std::filesystem::remove(entry.path(), ignored);
        }
    }
}

bool EpubBookWriter::Fail(int error) {
    if (error_ == 0) {
        error_ = error != 0 ? error : EIO;
    }
    return false;
}

}  // namespace vazoz
