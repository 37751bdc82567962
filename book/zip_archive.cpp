#include "book/zip_archive.h"

#include <cerrno>

namespace vazoz {

int ErrnoOfZipError(const zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0) {
        return zip_error_code_system(error);
    }
    switch (code) {
        case ZIP_ER_OK:
            return 0;
        case ZIP_ER_NOENT:
            return ENOENT;
        case ZIP_ER_MEMORY:
            return ENOMEM;
        case ZIP_ER_NOZIP:
        case ZIP_ER_INCONS:
        case ZIP_ER_CRC:
        case ZIP_ER_COMPNOTSUPP:
            return EILSEQ;
        default:
            return EIO;
    }
}

ZipArchive ZipArchive::Open(const std::filesystem::path& path, int flags, int& error) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), flags, &code);
    if (zip == nullptr) {
        zip_error_t details;
        zip_error_init_with_code(&details, code);
        error = ErrnoOfZipError(&details);
        if (code == ZIP_ER_OPEN && error == 0) {
            error = EIO;
        }
        zip_error_fini(&details);
        return ZipArchive();
    }
    error = 0;
    return ZipArchive(zip);
}

std::optional<std::string> ZipArchive::Read(std::string_view name) const {
    if (!zip_) {
        return std::nullopt;
    }
    const std::string entry(name);
    zip_stat_t status;
    if (zip_stat(zip_.get(), entry.c_str(), 0, &status) != 0 ||
        (status.valid & ZIP_STAT_SIZE) == 0) {
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen(zip_.get(), entry.c_str(), 0);
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string bytes(status.size, '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), bytes.size());
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != status.size) {
        return std::nullopt;
    }
    return bytes;
}

bool ZipArchive::Close(int& error) {
    if (!zip_) {
        error = EBADF;
        return false;
    }
    if (zip_close(zip_.get()) != 0) {
        error = LastError();
        if (error == 0) {
            error = EIO;
        }
        Discard();
        return false;
    }
    static_cast<void>(zip_.release());  // zip_close freed it
    error = 0;
    return true;
}

void ZipArchive::Discard() {
    zip_.reset();
}

int ZipArchive::LastError() const {
    return zip_ ? ErrnoOfZipError(zip_get_error(zip_.get())) : 0;
}

}  // namespace vazoz
