#include "shelf/novel_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace vazoz {
namespace {

// FNV-1a over the source, a zero byte and the URL: the same in every process and version.
std::uint64_t NovelHash(std::string_view source, std::string_view url) {
    std::uint64_t hash = 0xcbf29ce484222325u;
    const auto add = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    };
    for (const char c : source) {
        add(static_cast<unsigned char>(c));
    }
    add(0);
    for (const char c : url) {
        add(static_cast<unsigned char>(c));
    }
    return hash;
}

}  // namespace

NovelLock::NovelLock(const std::filesystem::path& lockFile, std::string_view source,
                     std::string_view url) {
    if (lockFile.empty()) {
        return;
    }
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        return;
    }
    // 62 bits keep the offset, and the byte after it, inside a signed 64-bit file offset; a
    // lock beyond the end of the file never makes it grow.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(NovelHash(source, url) >> 2);
    range.l_len = 1;
    if (::fcntl(fd_, F_OFD_SETLK, &range) == 0) {
        return;
    }
    heldElsewhere_ = errno == EAGAIN || errno == EACCES;
    Release();
}

NovelLock::~NovelLock() {
    Release();
}

NovelLock::NovelLock(NovelLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      heldElsewhere_(std::exchange(other.heldElsewhere_, false)) {}

NovelLock& NovelLock::operator=(NovelLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        heldElsewhere_ = std::exchange(other.heldElsewhere_, false);
    }
    return *this;
}

void NovelLock::Release() {
    // Closing the descriptor, the only one of its open file description, drops the lock.
    if (fd_ >= 0) {
        ::close(std::exchange(fd_, -1));
    }
}

std::filesystem::path NovelLockFile(const std::filesystem::path& shelfFile) {
    if (shelfFile.empty()) {
        return {};
    }
    std::filesystem::path file = shelfFile;
    file += "-writing";
    return file;
}

}  // namespace vazoz
