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

// A novel's byte is its hash cut to 62 bits, which keeps the offset, and the byte after it,
// inside a signed 64-bit file offset; the naming byte comes after all of them. A lock beyond
// the end of the file never makes it grow.
off_t NovelByte(std::string_view source, std::string_view url) {
    return static_cast<off_t>(NovelHash(source, url) >> 2);
}
constexpr off_t kNamingByte = off_t{1} << 62;

// The lock file opened with the byte at `offset` locked, waiting for it or trying once; an
// empty descriptor when it is not held, with `busy` set when another holds it.
UniqueFd LockByte(const std::filesystem::path& lockFile, off_t offset, bool wait, bool& busy) {
    busy = false;
    if (lockFile.empty()) {
        return {};
    }
    UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (!fd) {
        return {};
    }
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = 1;
    int done = 0;
    do {
        done = ::fcntl(fd.get(), wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    } while (done != 0 && errno == EINTR);
    if (done == 0) {
        return fd;
    }
    busy = errno == EAGAIN || errno == EACCES;
    return {};
}

}  // namespace

NovelLock::NovelLock(const std::filesystem::path& lockFile, std::string_view source,
                     std::string_view url) {
    fd_ = LockByte(lockFile, NovelByte(source, url), false, heldElsewhere_);
}

NamingLock::NamingLock(const std::filesystem::path& lockFile) {
    bool busy = false;
    fd_ = LockByte(lockFile, kNamingByte, true, busy);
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
