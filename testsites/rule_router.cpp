#include "testsites/rule_router.h"

#include "net/encoding.h"

namespace vazoz::testsites {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];  // a "%" that escapes nothing stands for itself
        }
    }
    return out;
}

Reply Html(int status, std::string html) {
    return Page(status, Charset::Utf8, html);
}

// A page in `charset` ("gbk" or "gb2312"), what the charset lacks as character references.
Reply EncodedHtml(int status, std::string_view charset, const std::string& html) {
    Reply reply;
    reply.status = status;
    reply.charset = Charset::Gbk;
    reply.contentType = "text/html; charset=" + std::string(charset);
    reply.body = Utf8ToCharsetWithReferences(html, charset);
    return reply;
}

Reply JsonReply(int status, std::string json) {
    Reply reply;
    reply.status = status;
    reply.charset = Charset::Utf8;
    reply.contentType = "application/json; charset=utf-8";
    reply.body = std::move(json);
    return reply;
}

Reply NotFoundOf(const RuleSiteProfile& profile) {
    return profile.search == SearchForm::Json ? JsonReply(404, RuleApiError(404, "not found"))
                                              : Html(404, RuleErrorPage(profile, 404));
}

// The search page number a form asks for: 1 when it names none.
int PageOf(std::string_view form) {
    const int page = NumberOf(FormValue(form, "page"));
    return page < 1 ? 1 : page;
}

Reply Search(const RulePageContext& context, const RuleSiteProfile& profile,
             const RuleRequest& request) {
    if (profile.searchFails) {
        return Html(500, RuleErrorPage(profile, 500));
    }
    if (profile.search == SearchForm::PostForm && request.method != "POST") {
        return Html(405, RuleErrorPage(profile, 405));
    }
    const std::string_view form =
        profile.search == SearchForm::PostForm ? request.body : request.query;
    const bool utf8 = profile.searchCharset == "utf-8";
    // GB2312 is a part of GBK: one decoding serves both.
    const std::string key =
        utf8 ? FormValue(form, profile.searchKey) : GbkToUtf8(FormValue(form, profile.searchKey));
    if (profile.search == SearchForm::Json) {
        return JsonReply(200, RuleApiSearch(context, profile, key, PageOf(form)));
    }
    const std::string page =
        RuleSearchPage(context, profile, key, PageOf(form), profile.searchCharset);
    return utf8 ? Html(200, page) : EncodedHtml(200, profile.searchCharset, page);
}

Reply Cover(const RulePageContext& context, const RuleSiteProfile& profile, std::string_view file) {
    const std::size_t dot = file.find('.');
    const NovelData* novel = context.books.ByIndex(NumberOf(file.substr(0, dot)));
    if (novel == nullptr || novel->cover == CoverKind::None ||
        profile.CoverPath(*novel) != std::string(profile.prefix) + "cover/" + std::string(file)) {
        return NotFoundOf(profile);
    }
    Reply reply;
    reply.charset = Charset::Binary;
    reply.contentType = novel->cover == CoverKind::Png ? "image/png" : "image/jpeg";
    reply.body = CoverBytes(*novel);
    return reply;
}

// The list position of the chapter whose address number is `chapterPage`; 0 for none.
int ChapterAt(const RuleCatalogue& books, const NovelData& novel, int chapterPage) {
    for (int n = 1; n <= static_cast<int>(novel.listed.size()); ++n) {
        if (books.ChapterPage(novel, n) == chapterPage) {
            return n;
        }
    }
    return 0;
}

// "category/<n>/<page>.html": a page of a category.
Reply CategoryPage(const RulePageContext& context, const RuleSiteProfile& profile,
                   std::string_view rest) {
    const std::size_t slash = rest.find('/');
    const int category = NumberOf(rest.substr(0, slash));
    const std::string_view file =
        slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    const int page = file.ends_with(".html") ? NumberOf(file.substr(0, file.size() - 5)) : 0;
    if (RuleCatalogue::CategoryName(category).empty() || page < 1) {
        return NotFoundOf(profile);
    }
    return Html(200, RuleCategoryPage(context, profile, category, page));
}

Reply Api(const RulePageContext& context, const RuleSiteProfile& profile, std::string_view call,
          std::string_view query) {
    if (call == "category") {
        const int category = NumberOf(FormValue(query, "id"));
        return RuleCatalogue::CategoryName(category).empty()
                   ? NotFoundOf(profile)
                   : JsonReply(200, RuleApiCategory(context, profile, category, PageOf(query)));
    }
    const bool chapterCall = call == "chapter";
    if (call != "book" && call != "toc" && !chapterCall) {
        return NotFoundOf(profile);
    }
    const NovelData* novel =
        context.books.ByIndex(NumberOf(FormValue(query, chapterCall ? "book" : "id")));
    if (novel == nullptr) {
        return NotFoundOf(profile);
    }
    if (call == "book") {
        return JsonReply(200, RuleApiBook(context, profile, *novel));
    }
    if (call == "toc") {
        return JsonReply(200, RuleApiToc(context, profile, *novel));
    }
    const int number = ChapterAt(context.books, *novel, NumberOf(FormValue(query, "chapter")));
    return number > 0 ? JsonReply(200, RuleApiChapter(context, profile, *novel, number))
                      : NotFoundOf(profile);
}

// "book/<index>/" and what follows it: the book page, a list page, a chapter's page.
Reply BookPages(const RulePageContext& context, const RuleSiteProfile& profile,
                std::string_view rest) {
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return NotFoundOf(profile);
    }
    const NovelData* novel = context.books.ByIndex(NumberOf(rest.substr(0, slash)));
    const std::string_view file = rest.substr(slash + 1);
    if (novel == nullptr) {
        return NotFoundOf(profile);
    }
    if (file.empty()) {
        return Html(200, RuleBookPage(context, profile, *novel));
    }
    if (file.size() <= 5 || file.substr(file.size() - 5) != ".html") {
        return NotFoundOf(profile);
    }
    const std::string_view name = file.substr(0, file.size() - 5);
    const int chapters = static_cast<int>(novel->listed.size());
    if (name.substr(0, 6) == "index_") {
        const int page = NumberOf(name.substr(6));
        return page >= 1 && page <= TocPageCount(profile, chapters)
                   ? Html(200, RuleTocPage(context, profile, *novel, page))
                   : NotFoundOf(profile);
    }
    const std::size_t underscore = name.find('_');
    const int number = ChapterAt(context.books, *novel, NumberOf(name.substr(0, underscore)));
    const int page =
        underscore == std::string_view::npos ? 1 : NumberOf(name.substr(underscore + 1));
    // "<n>_1.html" is no address of the site: the first page has none of its own number.
    const bool numbered = underscore == std::string_view::npos || page >= 2;
    if (number == 0 || !numbered || page > ChapterPageCount(profile, number)) {
        return NotFoundOf(profile);
    }
    return Html(200, RuleChapterPage(context, profile, *novel, number, page));
}

Reply UngatedReply(const RulePageContext& context, const RuleSiteProfile& profile,
                   const RuleRequest& request, std::string_view rest);

std::string CookieLine(const RuleSiteProfile& profile, std::string_view name,
                       std::string_view value) {
    std::string_view path = profile.prefix;
    path.remove_suffix(1);
    return std::string(name) + "=" + std::string(value) + "; path=" + std::string(path);
}

// The answer of a cookie-gated site: the search sets the cookies, the book page deletes the
// guest cookie, and a book, list or chapter page asked without the session (or, past the book
// page, with the guest cookie) is refused.
Reply GatedReply(const RulePageContext& context, const RuleSiteProfile& profile,
                 const RuleRequest& request, std::string_view rest) {
    const bool guestDropped = profile.gate == CookieGate::GuestDropped;
    if (rest == profile.searchPath) {
        Reply reply = Search(context, profile, request);
        reply.setCookies.push_back(
            CookieLine(profile, kRuleSessionCookieName, kRuleSessionCookieValue));
        if (guestDropped) {
            reply.setCookies.push_back(CookieLine(profile, kRuleGuestCookieName, "1"));
        }
        return reply;
    }
    if (rest.substr(0, 5) != "book/") {
        return UngatedReply(context, profile, request, rest);
    }
    const std::size_t slash = rest.find('/', 5);
    const bool bookPage = slash != std::string_view::npos && slash + 1 == rest.size();
    const bool session =
        CookieValue(request.cookie, kRuleSessionCookieName) == kRuleSessionCookieValue;
    const bool guest = CookieValue(request.cookie, kRuleGuestCookieName).has_value();
    if (!session || (guestDropped && guest && !bookPage)) {
        return Html(403, RuleErrorPage(profile, 403));
    }
    Reply reply = UngatedReply(context, profile, request, rest);
    if (guestDropped && bookPage) {
        reply.setCookies.push_back(CookieLine(profile, kRuleGuestCookieName, "deleted"));
    }
    return reply;
}

}  // namespace

std::optional<std::string> CookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        const std::size_t end = header.find(';');
        std::string_view pair = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') {
            pair.remove_prefix(1);
        }
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
            return std::string(pair.substr(equals + 1));
        }
    }
    return std::nullopt;
}

std::string FormValue(std::string_view form, std::string_view name) {
    while (!form.empty()) {
        const std::size_t end = form.find('&');
        const std::string_view field = form.substr(0, end);
        const std::size_t equals = field.find('=');
        if (PercentDecoded(field.substr(0, equals)) == name) {
            return equals == std::string_view::npos ? std::string()
                                                    : PercentDecoded(field.substr(equals + 1));
        }
        form = end == std::string_view::npos ? std::string_view() : form.substr(end + 1);
    }
    return {};
}

std::string Utf8ToCharsetWithReferences(std::string_view utf8, std::string_view charset) {
    const std::string target(charset);
    auto encode = [&target](std::string_view text) {
        return target == "gbk" ? Utf8ToGbk(text)
                               : ConvertCharset(Bytes{std::string(text)}, "UTF-8", target).raw;
    };
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // ASCII as it is; every run of other characters converted at once, and character by
        // character only when the charset lacks one of them.
        std::size_t end = i;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) {
            ++end;
        }
        out.append(utf8.substr(i, end - i));
        i = end;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80) {
            ++end;
        }
        const std::string whole = encode(utf8.substr(i, end - i));
        if (whole.find('?') == std::string::npos) {
            out += whole;
            i = end;
            continue;
        }
        while (i < end) {
            const unsigned char lead = static_cast<unsigned char>(utf8[i]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            const std::string_view character = utf8.substr(i, std::min(length, end - i));
            i += character.size();
            const std::string one = encode(character);
            if (one != "?" || length == 1 || character.size() != length) {
                out += one;  // a broken sequence goes as the conversion makes it
                continue;
            }
            char32_t code = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                code = (code << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
            }
            out += "&#" + std::to_string(static_cast<unsigned long>(code)) + ";";
        }
    }
    return out;
}

Reply RuleSiteReply(const RulePageContext& context, const RuleSiteProfile& profile,
                    const RuleRequest& request) {
    const std::string_view rest = request.path.substr(profile.prefix.size());
    if (profile.gate != CookieGate::None) {
        return GatedReply(context, profile, request, rest);
    }
    return UngatedReply(context, profile, request, rest);
}

namespace {

Reply UngatedReply(const RulePageContext& context, const RuleSiteProfile& profile,
                   const RuleRequest& request, std::string_view rest) {
    if (rest == profile.searchPath) {
        return Search(context, profile, request);
    }
    if (rest.substr(0, 6) == "cover/") {
        return Cover(context, profile, rest.substr(6));
    }
    if (profile.search == SearchForm::Json) {
        return rest.substr(0, 4) == "api/" ? Api(context, profile, rest.substr(4), request.query)
                                           : NotFoundOf(profile);
    }
    if (rest.substr(0, 5) == "book/") {
        return BookPages(context, profile, rest.substr(5));
    }
    if (rest.substr(0, 9) == "category/") {
        return CategoryPage(context, profile, rest.substr(9));
    }
    return NotFoundOf(profile);
}

}  // namespace

}  // namespace vazoz::testsites
