#include "download/file_error_reason.h"

#include <cerrno>

#include "net/encoding.h"

namespace vazoz {

Text FileErrorReason(int error) {
    switch (error) {
        case ENOENT:
            return Gbk("文件夹不存在");
        case ENOTDIR:
            return Gbk("路径中有一段不是文件夹");
        case EACCES:
        case EPERM:
            return Gbk("没有写入权限");
        case EROFS:
            return Gbk("只读的文件系统");
        case ENOSPC:
            return Gbk("磁盘已满");
        case EDQUOT:
            return Gbk("超出磁盘配额");
        case EFBIG:
            return Gbk("文件过大");
        case ENAMETOOLONG:
            return Gbk("文件名过长");
        case EISDIR:
            return Gbk("已有同名的文件夹");
        case EIO:
            return Gbk("磁盘读写出错");
        case kFileMovedAway:
            return Gbk("文件已被移走");
        default:
            return Gbk("错误代码 ") + IntToText(error);
    }
}

}  // namespace vazoz
