/*
 * Keeps an index of the folder's source files in memory and carries changes through to disk. Load
 * fills files_ (documents by file name), places_ (the file and entry of each URL) and unreadable_,
 * and generation_ tells which state of the folder they show. A change takes the lock in
 * BeginChange, reads the file back in Open, edits that copy, then calls Write, Hold and EndChange.
 * The index follows the disk: a failed write returns before Hold, so neither the held document nor
 * the target file has changed.
 */
#include "sites/rules/store/source_store.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/file_error_text.h"
#include "settings/paths.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/store/source_file_name.h"

namespace vazoz::rules {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderName = "书源";

std::string PathText(const fs::path& path) {
    return path.string();
}

std::string UnreadableLine(const fs::path& file, const std::string& reason) {
    return "书源文件无法读取：" + PathText(file) + "（" + reason + "）";
}

// Chinese words for an errno of the file system; never the C library's English text.
std::string ErrorText(const std::error_code& error, FileAccess access = FileAccess::kWrite) {
    return FileErrorText(error.value(), access);
}

bool IsSourceFileName(const std::string& name) {
    // The length test asks for at least one character before ".json". The files "<name>.json.new"
    // that Write makes do not end in ".json", so one left behind by a kill is never loaded.
    return name.size() > 5 && name.ends_with(".json") && !name.starts_with('.');
}

}  // namespace

Expected<std::string, std::string> ReadSourceFile(const fs::path& file) {
    // The size is the open file's: a file renamed over this one meanwhile is another file, so
    // what is read is the old file whole or the new one whole.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat opened {};
    if (!fd || ::fstat(fd.get(), &opened) != 0) {
        return Unexpected("读取出错：" + FileErrorText(errno, FileAccess::kRead));
    }
    // Checked before the buffer is allocated, so that a huge file costs no memory.
    if (static_cast<std::uintmax_t>(opened.st_size) > kMaxSourceFileBytes) {
        return Unexpected("文件超过 " + std::to_string(kMaxSourceFileBytes >> 20) + " MB");
    }
    // The size is fixed here: bytes appended to the file after the fstat are not read.
    std::string text(static_cast<size_t>(opened.st_size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Unexpected("读取出错：" + FileErrorText(errno, FileAccess::kRead));
        }
        if (n == 0) {
            break;  // a file written in place by hand may have shrunk meanwhile
        }
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
}

fs::path SourceFolder() {
    // An empty path stands for no folder: FolderExists is then false, and CookieJarOf keeps its
    // jars in memory.
    const Text cache = CacheFolder();
    if (cache.empty()) {
        return {};
    }
    return FsPath(cache) / std::string(kFolderName);
}

std::string StoreFaultText(const StoreFault& fault, std::string_view url) {
    switch (fault.kind) {
        case StoreFault::kNoSource:
            return "没有这个书源：" + std::string(url);
        case StoreFault::kNoUrl:
            return "书源没有 bookSourceUrl";
        case StoreFault::kLock:
            return "书源文件夹无法加锁：" + PathText(fault.file) + "（" +
                   (fault.error == std::errc::timed_out
                        ? "另一个程序修改书源超过 " + std::to_string(kFolderLockWait.count()) +
                              " 秒"
                        : ErrorText(fault.error)) +
                   "）";
        case StoreFault::kWrite:
            break;
    }
    return "书源文件无法写入：" + PathText(fault.file) + "（" + ErrorText(fault.error) + "）";
}

SourceStore::SourceStore(fs::path folder) : folder_(std::move(folder)) {}

// Rebuilds the whole index, also in the middle of a change when BeginChange or Open finds it out
// of date, so pointers from Find and Sources do not survive it. Afterwards each place names a file
// in files_ and an entry there that has a source.
std::vector<std::string> SourceStore::Load() {
    files_.clear();
    places_.clear();
    unreadable_.clear();
    std::vector<std::string> messages;
    // Read before the files: a change finished after this is seen as a change by the next one.
    generation_ = ReadFolderGeneration(folder_);
    if (!FolderExists()) {
        return messages;
    }
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        const std::string name = entry->path().filename().string();
        if (IsSourceFileName(name) && entry->is_regular_file(ignored)) {
            names.push_back(name);
        }
    }
    // A folder is listed in no fixed order, and the first file with a URL keeps it. Sorting makes
    // that choice the same on every load: with one URL in a.json and b.json, a.json wins.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const fs::path file = folder_ / name;
        Expected<std::string, std::string> text = ReadSourceFile(file);
        std::error_code gone;
        // When even the existence test fails, the file is not taken for removed but reported as
        // unreadable.
        if (!text && !fs::exists(file, gone) && !gone) {
            continue;  // removed since the folder was listed: a change of another program
        }
        if (!text) {
            messages.push_back(UnreadableLine(file, text.error()));
            unreadable_.push_back(name);
            continue;
        }
        // Only the fields stay in memory: a change reads the file's texts again (ReadBack).
        Expected<SourceDocument, DocumentFault> document =
            ReadSourceDocument(*text, DocumentTexts::kDropped);
        if (!document) {
            messages.push_back(UnreadableLine(file, DocumentFaultText(document.error())));
            unreadable_.push_back(name);
            continue;
        }
        bool holdsSource = false;
        for (size_t i = 0; i < document->entries.size(); ++i) {
            SourceEntry& entry = document->entries[i];
            if (entry.source && places_.contains(entry.source->url)) {
                entry.problem = EntryFault::kRepeated;
                // Only the source goes; the entry stays, so that the indexes in places_ match the
                // elements of the file. In [A, A again, B], B is still entry 2.
                entry.source.reset();
            }
            if (entry.source) {
                places_[entry.source->url] = Place{name, i};
                holdsSource = true;
            } else if (document->array) {
                messages.push_back("书源无法读取：" + PathText(file) + " 第 " +
                                   std::to_string(i + 1) + " 项（" + EntryFaultText(entry.problem) +
                                   "）");
            } else {
                messages.push_back(UnreadableLine(file, EntryFaultText(entry.problem)));
            }
        }
        if (holdsSource) {
            files_.emplace(name, std::move(document).value());
        } else {
            // The name is remembered although nothing is indexed, so that NameTaken keeps an
            // import from writing over the file.
            unreadable_.push_back(name);
        }
    }
    return messages;
}

// The pointers lead into files_ and last only until a load or a change replaces the document they
// point into. Each source has one place, so places_ gives the number to reserve.
std::vector<const RuleSource*> SourceStore::Sources() const {
    std::vector<const RuleSource*> sources;
    sources.reserve(places_.size());
    for (const auto& [name, document] : files_) {
        for (const SourceEntry& entry : document.entries) {
            if (entry.source) {
                sources.push_back(&*entry.source);
            }
        }
    }
    return sources;
}

const RuleSource* SourceStore::Find(std::string_view url) const {
    const auto place = places_.find(std::string(url));
    if (place == places_.end()) {
        return nullptr;
    }
    // Both the file and the source are there without a test, because a place is only kept for an
    // entry that holds a source.
    return &*files_.at(place->second.file).entries[place->second.entry].source;
}

Expected<StoreAction, StoreFault> SourceStore::Import(RuleSource source) {
    // Refused before the lock is taken, because taking it would make a missing folder.
    if (IsBlank(source.url)) {
        return Unexpected(StoreFault{StoreFault::kNoUrl, {}, {}});
    }
    Expected<SourceFolderLock, StoreFault> lock = BeginChange();
    if (!lock) {
        return Unexpected(lock.error());
    }
    if (std::optional<Opened> opened = Open(source.url)) {
        // The new source takes the old one's entry, so the order of the file stays. File, index
        // and URL are the same as before, and places_ needs no update.
        opened->document.entries[opened->place.entry].source = std::move(source);
        Expected<void, StoreFault> written = Write(opened->place.file, opened->document);
        if (!written) {
            return Unexpected(written.error());
        }
        Hold(opened->place.file, std::move(opened->document));
        EndChange(*lock);
        return StoreAction::kReplaced;
    }
    // Chosen while the lock is held and the index is current, so that no other change can pick the
    // same free name before this one is written.
    const std::string name =
        SourceFileName(source.url, [this](const std::string& n) { return NameTaken(n); });
    SourceDocument document;
    // Copied now, since the source is moved into the document before its place is recorded.
    const std::string url = source.url;
    document.entries.push_back(SourceEntry{std::move(source), {}, {}});
    Expected<void, StoreFault> written = Write(name, document);
    if (!written) {
        return Unexpected(written.error());
    }
    Hold(name, std::move(document));
    places_[url] = Place{name, 0};
    EndChange(*lock);
    return StoreAction::kAdded;
}

Expected<void, StoreFault> SourceStore::SetEnabled(std::string_view url, bool enabled) {
    // The result tells Update whether there is anything to write; false also leaves the folder's
    // generation as it is.
    return Update(url, [enabled](RuleSource& source) {
        const bool changed = source.enabled != enabled;
        source.enabled = enabled;
        return changed;
    });
}

Expected<SourceStore::Changing, StoreFault> SourceStore::BeginChangeOf(std::string_view url) {
    // Tested before BeginChange, which would make the folder: asking for a source where none are
    // stored must not leave an empty folder behind.
    if (!FolderExists()) {
        return Unexpected(StoreFault{StoreFault::kNoSource, {}, {}});
    }
    Expected<SourceFolderLock, StoreFault> lock = BeginChange();
    if (!lock) {
        return Unexpected(lock.error());
    }
    std::optional<Opened> opened = Open(url);
    if (!opened) {
        return Unexpected(StoreFault{StoreFault::kNoSource, {}, {}});
    }
    // The lock travels with the opened document, so the folder stays locked for as long as the
    // caller keeps the Changing.
    return Changing{std::move(*lock), std::move(*opened)};
}

Expected<void, StoreFault> SourceStore::Update(std::string_view url,
                                               const std::function<bool(RuleSource&)>& edit) {
    Expected<Changing, StoreFault> changing = BeginChangeOf(url);
    if (!changing) {
        return Unexpected(changing.error());
    }
    Opened& opened = changing->opened;
    // The edit works on the copy that Open read back, not on files_, so nothing has to be undone
    // when it reports no change or the write fails.
    if (!edit(*opened.document.entries[opened.place.entry].source)) {
        return {};
    }
    Expected<void, StoreFault> written = Write(opened.place.file, opened.document);
    if (written) {
        Hold(opened.place.file, std::move(opened.document));
        EndChange(changing->lock);
    }
    return written;
}

Expected<void, StoreFault> SourceStore::Remove(std::string_view url) {
    Expected<Changing, StoreFault> changing = BeginChangeOf(url);
    if (!changing) {
        return Unexpected(changing.error());
    }
    const std::string file = changing->opened.place.file;
    SourceDocument& document = changing->opened.document;
    document.entries.erase(document.entries.begin() +
                           static_cast<std::ptrdiff_t>(changing->opened.place.entry));
    // Entries that are no sources count too, so the file is deleted only when nothing at all is
    // left in it.
    if (document.entries.empty()) {
        std::error_code error;
        fs::remove(folder_ / file, error);
        if (error) {
            return Unexpected(StoreFault{StoreFault::kWrite, folder_ / file, error});
        }
        files_.erase(file);
    } else {
        Expected<void, StoreFault> written = Write(file, document);
        if (!written) {
            return written;
        }
        Hold(file, std::move(document));
    }
    // The URL goes first, because IndexFile only sets places and never drops one. It then moves up
    // the entries behind the removed one: taking A out of [A, B, C] puts B at 0 and C at 1. For a
    // deleted file it does nothing.
    places_.erase(std::string(url));
    IndexFile(file);
    EndChange(changing->lock);
    return {};
}

// Finds the source and reads its file again with the texts that the index does not hold. The lock
// must be held, since the result is meant to be edited and written back.
std::optional<SourceStore::Opened> SourceStore::Open(std::string_view url) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Looked up anew on each pass, as Load clears the map. A file that fails the comparison a
        // second time gives nullopt, like a URL that is not stored.
        const auto place = places_.find(std::string(url));
        if (place == places_.end()) {
            return std::nullopt;
        }
        if (std::optional<SourceDocument> document = ReadBack(place->second.file)) {
            return Opened{place->second, std::move(*document)};
        }
        Load();  // the file was changed by hand: as it is now, its sources may be elsewhere
    }
    return std::nullopt;
}

// Reads the file with its texts and checks that it still has the shape of the held document: the
// same kind, the same number of entries and the same URL at each indexed one. Otherwise a stored
// index could point at another source. Other fields may differ: what a person edited by hand is
// then carried into the write.
std::optional<SourceDocument> SourceStore::ReadBack(const std::string& file) const {
    const SourceDocument& held = files_.at(file);
    Expected<std::string, std::string> text = ReadSourceFile(folder_ / file);
    if (!text) {
        return std::nullopt;
    }
    Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(*text);
    if (!document || document->array != held.array ||
        document->entries.size() != held.entries.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < held.entries.size(); ++i) {
        SourceEntry& entry = document->entries[i];
        const SourceEntry& kept = held.entries[i];
        if (kept.source && (!entry.source || entry.source->url != kept.source->url)) {
            return std::nullopt;
        }
        if (!kept.source && entry.source) {
            // A source whose URL an earlier one has: it stays in its file as it is.
            entry.kept = std::move(entry.source->original);
            entry.problem = kept.problem;
            entry.source.reset();
        }
    }
    return std::move(document).value();
}

// Swapping with an empty string gives the memory back, which clear() need not do. A document in
// files_ therefore has no texts and must not be given to Write; one from ReadBack is.
void SourceStore::Hold(const std::string& file, SourceDocument document) {
    for (SourceEntry& entry : document.entries) {
        std::string().swap(entry.kept);
        if (entry.source) {
            std::string().swap(entry.source->original);
        }
    }
    files_[file] = std::move(document);
}

Expected<SourceFolderLock, StoreFault> SourceStore::BeginChange() {
    Expected<SourceFolderLock, std::error_code> lock = SourceFolderLock::Take(folder_);
    if (!lock) {
        return Unexpected(StoreFault{StoreFault::kLock, folder_, lock.error()});
    }
    // A store loaded at generation 4 that finds 5 under the lock reads the folder again before it
    // changes anything; at 4 it goes on with what it has.
    if (lock->generation() != generation_) {
        Load();  // its lines were said when the folder was first read
        // Load sets generation_ by a read of its own without the lock; the count seen under the
        // lock is the one to go by.
        generation_ = lock->generation();
    }
    return std::move(lock).value();
}

bool SourceStore::FolderExists() const {
    std::error_code error;
    // An empty path and a folder that cannot be examined both count as missing.
    return !folder_.empty() && fs::is_directory(folder_, error);
}

// Called once the files are in place, so that the raised count never announces a change still
// under way. Taking the new count over keeps this store from loading the folder again for its own
// change.
void SourceStore::EndChange(SourceFolderLock& lock) {
    lock.Raise();
    generation_ = lock.generation();
}

Expected<void, StoreFault> SourceStore::Write(const std::string& file,
                                              const SourceDocument& document) {
    const fs::path target = folder_ / file;
    const fs::path fresh = folder_ / (file + ".new");
    // The error comes in as a value made beforehand, so the removal of the new file cannot change
    // the errno that is reported.
    auto fault = [&](std::error_code error) {
        std::error_code ignored;
        fs::remove(fresh, ignored);
        return Unexpected(StoreFault{StoreFault::kWrite, target, error});
    };
    const auto lastError = [] { return std::error_code(errno, std::generic_category()); };
    {
        // The name of the new file is the same for every writer: only the holder of the
        // folder's lock writes it.
        UniqueFd out(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!out) {
            return fault(lastError());
        }
        const std::string text = WriteSourceDocument(document);
        // A write may take only part of the text, so the loop goes on from the bytes already
        // written.
        for (size_t written = 0; written < text.size();) {
            const ssize_t n = ::write(out.get(), text.data() + written, text.size() - written);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // A write of 0 bytes sets no errno, so it is reported as io_error; going on would risk
            // an endless loop.
            if (n <= 0) {
                return fault(n < 0 ? lastError() : std::make_error_code(std::errc::io_error));
            }
            written += static_cast<size_t>(n);
        }
        // Closed by hand because some file systems report a failed write only here, and the rename
        // must not follow one. release() gives up the descriptor first, so that it is not closed
        // twice.
        if (::close(out.release()) != 0) {
            return fault(lastError());
        }
    }
    std::error_code error;
    // Both names are in one folder and so on one file system, where a rename replaces the target
    // in a single step.
    fs::rename(fresh, target, error);
    if (error) {
        return fault(error);
    }
    return {};
}

void SourceStore::IndexFile(const std::string& file) {
    const auto found = files_.find(file);
    if (found == files_.end()) {
        return;
    }
    for (size_t i = 0; i < found->second.entries.size(); ++i) {
        if (const auto& source = found->second.entries[i].source) {
            places_[source->url] = Place{file, i};
        }
    }
}

bool SourceStore::NameTaken(const std::string& name) const {
    std::error_code error;
    // Beyond the indexed files, a name is taken when its file could not be used, when it appeared
    // since the last load, or when the test itself fails: the rename in Write would replace
    // whatever is there. The error is looked at last, after exists has set it.
    return files_.contains(name) ||
           std::find(unreadable_.begin(), unreadable_.end(), name) != unreadable_.end() ||
           fs::exists(folder_ / name, error) || error;
}

}  // namespace vazoz::rules
