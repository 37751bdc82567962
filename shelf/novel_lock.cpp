#include "shelf/novel_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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
    fd_.reset(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd_) {
        return;
    }
    // 62 bits keep the offset, and the byte after it, inside a signed 64-bit file offset; a
    // lock beyond the end of the file never makes it grow.
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(NovelHash(source, url) >> 2);
    range.l_len = 1;
    if (::fcntl(fd_.get(), F_OFD_SETLK, &range) == 0) {
        return;
    }
    heldElsewhere_ = errno == EAGAIN || errno == EACCES;
    fd_.reset();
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
