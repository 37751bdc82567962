#include "sites/rules/store/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <thread>

namespace vazoz::rules {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLockName = ".lock";
constexpr std::chrono::milliseconds kRetryPause{5};

// The generation is written as decimal digits at the start of the file, always as many, so
// that a write replaces the whole of the one before.
constexpr std::size_t kGenerationDigits = 20;

std::uint64_t ReadGeneration(int fd) {
    char digits[kGenerationDigits] = {};
    const ssize_t got = ::pread(fd, digits, sizeof digits, 0);
    std::uint64_t generation = 0;
    if (got > 0) {
        std::from_chars(digits, digits + got, generation);
    }
    return generation;
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::string GenerationDigits(std::uint64_t generation) {
    std::string digits = std::to_string(generation);
    digits.insert(0, kGenerationDigits - digits.size(), '0');
    return digits;
}

// Writes the generation over the digits already in the file, or first gives the file its
// digits, so that raising the generation later writes no new block and cannot fail for space.
bool WriteGeneration(int fd, std::uint64_t generation) {
    const std::string digits = GenerationDigits(generation);
    return ::pwrite(fd, digits.data(), digits.size(), 0) == static_cast<ssize_t>(digits.size());
}

}  // namespace

Expected<SourceFolderLock, std::error_code> SourceFolderLock::Take(const fs::path& folder) {
    if (folder.empty()) {
        return Unexpected(std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return Unexpected(error);
    }
    UniqueFd fd(::open((folder / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!fd) {
        return Unexpected(LastError());
    }
    const auto deadline = std::chrono::steady_clock::now() + kFolderLockWait;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        if (errno != EWOULDBLOCK) {
            return Unexpected(LastError());
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return Unexpected(std::make_error_code(std::errc::timed_out));
        }
        std::this_thread::sleep_for(kRetryPause);
    }
    const std::uint64_t generation = ReadGeneration(fd.get());
    struct stat file {};
    if (::fstat(fd.get(), &file) != 0 || (file.st_size < static_cast<off_t>(kGenerationDigits) &&
                                          !WriteGeneration(fd.get(), generation))) {
        return Unexpected(LastError());
    }
    return SourceFolderLock(std::move(fd), generation);
}

void SourceFolderLock::Raise() {
    ++generation_;
    WriteGeneration(fd_.get(), generation_);
}

std::uint64_t ReadFolderGeneration(const fs::path& folder) {
    if (folder.empty()) {
        return 0;
    }
    const UniqueFd fd(::open((folder / kLockName).c_str(), O_RDONLY | O_CLOEXEC));
    return fd ? ReadGeneration(fd.get()) : 0;
}

}  // namespace vazoz::rules
