#include "settings/file_error_text.h"

#include <cerrno>
#include <string_view>

namespace vazoz {

std::string FileErrorText(int error, FileAccess access) {
    const bool reading = access == FileAccess::kRead;
    switch (error) {
        case ENOENT:
            return reading ? "文件不存在" : "文件夹不存在";
        case EACCES:
        case EPERM:
            return reading ? "没有读取权限" : "没有写入权限";
        case EISDIR:
            return reading ? "这是文件夹，不是文件" : "已有同名的文件夹";
        default:
            break;
    }
    struct Reason {
        int error;
        std::string_view text;
    };
    static constexpr Reason kReasons[] = {
        {ENOTDIR, "路径中有一段不是文件夹"},
        {EROFS, "只读的文件系统"},
        {ENOSPC, "磁盘已满"},
        {EDQUOT, "超出磁盘配额"},
        {EFBIG, "文件过大"},
        {ENAMETOOLONG, "文件名过长"},
        {EIO, "磁盘读写出错"},
        {EMFILE, "打开的文件过多"},
        {ENFILE, "打开的文件过多"},
        {ENOLCK, "文件系统不支持加锁"},
        {ELOOP, "符号链接过多"},
        {EEXIST, "文件已存在"},
        {ENOTEMPTY, "文件夹不是空的"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.error == error) {
            return std::string(reason.text);
        }
    }
    return "错误代码 " + std::to_string(error);
}

}  // namespace vazoz
