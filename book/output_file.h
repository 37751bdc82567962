// The file of the novel being downloaded: created or emptied, and every record handed straight
// to the operating system, so that nothing of the novel waits in a buffer of ours.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "text/unique_fd.h"

namespace vazoz {

class OutputFile {
  public:
    // Creates the file, or empties it when it exists; check IsOpen() and Error().
    explicit OutputFile(const std::filesystem::path& path);
    // Opens the file to append after its first `keptBytes`, cutting off whatever follows them
    // (a record that was not committed). A file shorter than that fails with EINVAL: records
    // it should hold are gone, and appending would hide the gap.
    OutputFile(const std::filesystem::path& path, std::uint64_t keptBytes);

    bool IsOpen() const { return static_cast<bool>(fd_); }

    // Writes all of `bytes` (short writes and interruptions are resumed). false when the file
    // is not open or the system refused; after a failure nothing more is written.
    bool Write(std::string_view bytes);

    // Whether `path` still names the open file: false once it was removed, moved away or
    // replaced by another file (or its folder was), when the records go nowhere anyone finds.
    bool IsAt(const std::filesystem::path& path) const;

    // Closes the file; false when it was not open, a write failed or closing reported an error.
    bool Close();

    // The errno of the first failure (opening, writing or closing); 0 when none.
    int Error() const { return error_; }

  private:
    UniqueFd fd_;
    int error_ = 0;
};

}  // namespace vazoz
