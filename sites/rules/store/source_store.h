// The rule sources a person keeps: one JSON file per source in <cache folder>/书源/, in the
// legado format, so that people can read and edit them. The folder is read at start; every
// change is written to its source's file at once (through a new file renamed over the old).
// A change holds the folder's lock (SourceFolderLock) from reading to renaming, and reads the
// folder again first when another store (of this process or another) has changed it since, so
// that two programs changing the folder side by side keep each other's changes. Memory holds
// only each source's fields, not the JSON text it was read from: a change reads its file again
// (under the lock) for the fields the model does not know, and writes them back as they were.
//
// The order of the sources is stable: files by name (bytewise, as `ls` sorts them), and within
// a file (a person may drop a community file holding an array in the folder) in its order. A
// file that cannot be read is skipped and never written; a new file never takes its name.
//
// One store object belongs to one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "sites/rules/model/source_document.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/store/folder_lock.h"
#include "text/expected.h"

namespace vazoz::rules {

// <cache folder>/书源; empty when there is no home folder.
std::filesystem::path SourceFolder();

// A source file is read only up to this size.
inline constexpr std::uintmax_t kMaxSourceFileBytes = 32u << 20;

// The bytes of a source file, or why they cannot be read (UTF-8: "读取出错：<reason>", or
// "文件超过 32 MB" for a file past kMaxSourceFileBytes).
Expected<std::string, std::string> ReadSourceFile(const std::filesystem::path& file);

enum class StoreAction { kAdded, kReplaced };

struct StoreFault {
    enum Kind {
        kNoSource,  // no stored source has that bookSourceUrl
        kNoUrl,     // a source to import has a blank bookSourceUrl
        kWrite,     // the file could not be written, renamed or removed
        kLock,      // the folder could not be locked (`file` is the folder)
    } kind = kWrite;
    std::filesystem::path file;
    std::error_code error;
};

// "书源文件无法写入：<path>（<reason>）"; "没有这个书源：<url>" for kNoSource (`url`);
// "书源没有 bookSourceUrl" for kNoUrl; "书源文件夹无法加锁：<folder>（<reason>）" for kLock, whose
// reason is "另一个程序修改书源超过 30 秒" when it waited in vain. Every reason is Chinese.
std::string StoreFaultText(const StoreFault& fault, std::string_view url = {});

class SourceStore {
  public:
    explicit SourceStore(std::filesystem::path folder);

    // Reads the folder again. One line for each file that cannot be read
    // ("书源文件无法读取：<path>（<reason>）"), and one for each element of a readable file
    // that is not a source or repeats an earlier source's bookSourceUrl
    // ("书源无法读取：<path> 第 <n> 项（<reason>）"); such elements stay in their file as they are.
    std::vector<std::string> Load();

    const std::filesystem::path& folder() const { return folder_; }

    // Every source, in the store's order. The pointers hold until the next change or Load.
    std::vector<const RuleSource*> Sources() const;
    // The source with that bookSourceUrl, or nullptr; it holds until the next change or Load.
    const RuleSource* Find(std::string_view url) const;

    // Adds the source in a new file named from its host, or replaces the stored source with
    // the same bookSourceUrl in its file and place. Nothing changes when the write fails.
    Expected<StoreAction, StoreFault> Import(RuleSource source);
    // A source that is already as asked is left alone and its file is not written: it may be a
    // person's own, laid out by hand.
    Expected<void, StoreFault> SetEnabled(std::string_view url, bool enabled);
    // The stored source with that bookSourceUrl changed by `edit`, under the folder's lock and
    // as the folder holds it now; its file is written when `edit` says it changed something
    // (true), and left alone otherwise.
    Expected<void, StoreFault> Update(std::string_view url,
                                      const std::function<bool(RuleSource&)>& edit);
    // Takes the source out of its file; a file left without anything in it is removed.
    Expected<void, StoreFault> Remove(std::string_view url);

  private:
    struct Place {
        std::string file;
        size_t entry = 0;
    };

    struct Opened {
        Place place;
        SourceDocument document;  // as its file holds it now, with the texts memory lacks
    };

    // The stored source with that bookSourceUrl and its file's document, read again from the
    // file: memory holds only the fields of each source, not the object it was read from, nor
    // the elements that are not sources. A file changed by hand since it was read (it no longer
    // holds the sources memory has in their places) has the folder read again first.
    std::optional<Opened> Open(std::string_view url);
    // A change of the stored source with that bookSourceUrl begun: the folder's lock taken and
    // the source's file opened under it; kNoSource without the folder or the source.
    struct Changing {
        SourceFolderLock lock;
        Opened opened;
    };
    Expected<Changing, StoreFault> BeginChangeOf(std::string_view url);
    std::optional<SourceDocument> ReadBack(const std::string& file) const;
    // Keeps the document of a file in memory, without the texts ReadBack reads again.
    void Hold(const std::string& file, SourceDocument document);
    // Takes the folder's lock for a change and reads the folder again when its generation is
    // not the one this store last read or wrote.
    Expected<SourceFolderLock, StoreFault> BeginChange();
    // Without the folder there is no source to change (and none is made for nothing).
    bool FolderExists() const;
    // The change is done: the folder is at a new generation, which this store has read.
    void EndChange(SourceFolderLock& lock);
    Expected<void, StoreFault> Write(const std::string& file, const SourceDocument& document);
    void IndexFile(const std::string& file);
    bool NameTaken(const std::string& name) const;

    std::filesystem::path folder_;
    std::map<std::string, SourceDocument> files_;    // by file name: the store's order
    std::unordered_map<std::string, Place> places_;  // by bookSourceUrl
    std::vector<std::string> unreadable_;            // names of files that are never written
    std::uint64_t generation_ = 0;                   // the folder's, as this store knows it
};

}  // namespace vazoz::rules
