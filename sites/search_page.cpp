#include "sites/search_page.h"

#include "net/encoding.h"
#include "sites/search_markers.h"
#include "text/text_between.h"

namespace vazoz {

Text TitleAttribute(std::string_view word) {
    return "title=\"" + Text(word) + "\"";
}

Text SearchAuthor(std::string_view source, std::string_view start, std::string_view end) {
    return Replace(TextBetween(source, start, end), page_markers::search::kAuthorFiller);
}

Text SearchQuery(std::string_view word, std::string_view sessionId) {
    return "/cse/search?q=" + UrlEncode(word) + "&click=1&s=" + Text(sessionId) + "&nsid=";
}

}  // namespace vazoz
