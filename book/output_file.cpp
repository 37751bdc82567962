#include "book/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vazoz {

OutputFile::OutputFile(const std::filesystem::path& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (!fd_) {
        error_ = errno;
    }
}

OutputFile::OutputFile(const std::filesystem::path& path, std::uint64_t keptBytes)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666)) {
    if (!fd_) {
        error_ = errno;
        return;
    }
    struct stat status {};
    if (::fstat(fd_.get(), &status) != 0) {
        error_ = errno;
    } else if (static_cast<std::uint64_t>(status.st_size) < keptBytes) {
        error_ = EINVAL;
    } else if (::ftruncate(fd_.get(), static_cast<off_t>(keptBytes)) != 0 ||
               ::lseek(fd_.get(), 0, SEEK_END) < 0) {
        error_ = errno;
    }
    if (error_ != 0) {
        fd_.reset();
    }
}

bool OutputFile::Write(std::string_view bytes) {
    if (!fd_ || error_ != 0) {
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error_ = errno;
            return false;
        }
        if (written == 0) {
            error_ = EIO;  // no progress and no reason: treat as a device error
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool OutputFile::IsAt(const std::filesystem::path& path) const {
    struct stat open {};
    struct stat named {};
    return fd_ && ::fstat(fd_.get(), &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool OutputFile::Close() {
    if (!fd_) {
        return false;
    }
    // close() releases the descriptor even when it fails, so it is never retried; an
    // interruption loses no data and is no failure.
    if (::close(fd_.release()) != 0 && errno != EINTR && error_ == 0) {
        error_ = errno;
    }
    return error_ == 0;
}

}  // namespace vazoz
