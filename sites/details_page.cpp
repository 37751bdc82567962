#include "sites/details_page.h"

#include "text/text_between.h"

namespace vazoz {

Text NovelHost(std::string_view url) {
    return TextBetween(url, "http://", "/");
}

}  // namespace vazoz
