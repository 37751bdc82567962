// Pages outside the two novel sites and the pages every site shares.
#include "testsites/markers.h"
#include "testsites/pages.h"

namespace vazoz::testsites {

std::string PageHead(std::string_view charset, std::string_view title, std::string_view more) {
    return "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n"
           "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" +
           std::string(charset) + "\" />\r\n<title>" + std::string(title) + "</title>\r\n" +
           std::string(more) + "</head>\r\n";
}

std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string UpdatePage(std::string_view record) {
    return PageHead("utf-8", "青禾vazoz 版本更新") +
           "<body>\r\n<div class=\"update\">\r\n<h1>青禾vazoz</h1>\r\n" + markers::kParagraphStart +
           std::string(record) + markers::kParagraphEnd +
           "\r\n<p>感谢使用青禾vazoz。</p>\r\n</div>\r\n</body>\r\n</html>\r\n";
}

std::string ConnectCheckPage() {
    return PageHead("utf-8", "connection check") +
           "<body>\r\n<div>online</div>\r\n</body>\r\n</html>\r\n";
}

std::string HomePage(const PageContext& context) {
    return PageHead("utf-8", "本地站点") + "<body>\r\n<ul>\r\n<li><a href=\"" + context.base +
           "/topallvisit/1.html\">总点击榜</a></li>\r\n<li><a href=\"" + context.base +
           "/update.html\">版本更新</a></li>\r\n</ul>\r\n</body>\r\n</html>\r\n";
}

std::string NotFoundPage() {
    return PageHead("gbk", "出错了_乐文小说网") +
           "<body>\r\n<div class=\"header\"><a href=\"/\">乐文小说网</a></div>\r\n"
           "<div class=\"error\">\r\n<h2>" +
           markers::kNotFoundText +
           "</h2>\r\n<div class=\"back\"><a href=\"/\">首页</a></div>\r\n</div>\r\n"
           "</body>\r\n</html>\r\n";
}

std::string MaintenancePage() {
    // Holds no marker of any page: no paragraph, no link, no attribute of the result lists.
    return "<html>\r\n<head>\r\n<title>维护中</title>\r\n</head>\r\n<body>\r\n"
           "<div class=\"tip\">网站维护中，请稍后再来。</div>\r\n</body>\r\n</html>\r\n";
}

}  // namespace vazoz::testsites
