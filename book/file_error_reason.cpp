#include "book/file_error_reason.h"

#include "net/encoding.h"
#include "settings/file_error_text.h"

namespace vazoz {

Text FileErrorReason(int error) {
    if (error == kFileMovedAway) {
        return Gbk("文件已被移走");
    }
    return Utf8ToGbk(FileErrorText(error, FileAccess::kWrite));
}

}  // namespace vazoz
