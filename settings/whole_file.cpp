#include "settings/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <system_error>

#include "text/unique_fd.h"

namespace vazoz {
namespace {

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A name next to `target` that no other writer (thread or process) picks at the same time.
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path name = target;
    name += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return name;
}

// The file that a write to `file` must replace: the target of a symbolic link, else `file`.
std::filesystem::path ReplacedFile(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_symlink(file, error)) {
        std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
        if (!error) {
            return target;
        }
    }
    return file;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno == ENOENT) {
            return std::string();
        }
        return std::nullopt;
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return data;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ReplaceFileAtomically(const std::filesystem::path& file, std::string_view data) {
    const std::filesystem::path target = ReplacedFile(file);
    if (target.filename().empty()) {
        return false;
    }
    mode_t mode = 0666;  // narrowed by the umask when the file is new
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0 ||
            ::access(target.c_str(), W_OK) != 0) {
            return false;
        }
        mode = existing.st_mode & 07777;
    }

    const std::filesystem::path temporary = TemporaryNameFor(target);
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (!fd) {
        return false;
    }
    const bool written = (!exists || ::fchmod(fd.get(), mode) == 0) && WriteAll(fd.get(), data) &&
                         ::fsync(fd.get()) == 0;
    // Closed now, so that a failing close (a full disk reported late) is seen.
    const bool closed = ::close(fd.release()) == 0;
    if (!closed || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace vazoz
