#include "download/safe_file_name.h"

#include <algorithm>

namespace vazoz {

Text SafeFileName(std::string_view title) {
    if (title.empty() || title == "." || title == "..") {
        return "_";
    }
    Text name(title);
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

}  // namespace vazoz
