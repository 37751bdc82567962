// A move-only owner of a libzip archive handle. Whatever was not closed is discarded: an
// archive being written leaves nothing on disk unless Close succeeded.
#pragma once

#include <zip.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "text/unique_handle.h"

namespace vazoz {

class ZipArchive {
  public:
    ZipArchive() = default;

    // `flags` as zip_open takes them; on failure the archive stays closed and `error` holds an
    // errno value (ENOENT for a missing file, EILSEQ for one that is no readable archive).
    static ZipArchive Open(const std::filesystem::path& path, int flags, int& error);

    explicit operator bool() const { return static_cast<bool>(zip_); }
    zip_t* get() const { return zip_.get(); }

    // The whole entry of that name; nullopt when it is missing or unreadable.
    std::optional<std::string> Read(std::string_view name) const;

    // Writes the archive; false with an errno value in `error` when that failed (nothing is
    // left on disk then).
    bool Close(int& error);
    void Discard();

    // The errno value that stands for the archive's last error.
    int LastError() const;

  private:
    explicit ZipArchive(zip_t* zip) : zip_(zip) {}

    UniqueHandle<zip_t*, FreeWith<zip_discard>> zip_;
};

// The errno value for a libzip error.
int ErrnoOfZipError(const zip_error_t* error);

}  // namespace vazoz
