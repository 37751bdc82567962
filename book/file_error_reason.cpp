#include "book/file_error_reason.h"

#include <cerrno>

#include "net/encoding.h"

namespace vazoz {

Text FileErrorReason(int error) {
    struct Reason {
        int error;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {ENOENT, "文件夹不存在"},     {ENOTDIR, "路径中有一段不是文件夹"},
        {EACCES, "没有写入权限"},     {EPERM, "没有写入权限"},
        {EROFS, "只读的文件系统"},    {ENOSPC, "磁盘已满"},
        {EDQUOT, "超出磁盘配额"},     {EFBIG, "文件过大"},
        {ENAMETOOLONG, "文件名过长"}, {EISDIR, "已有同名的文件夹"},
        {EIO, "磁盘读写出错"},        {kFileMovedAway, "文件已被移走"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.error == error) {
            return Gbk(reason.text);
        }
    }
    return Gbk("错误代码 ") + IntToText(error);
}

}  // namespace vazoz
