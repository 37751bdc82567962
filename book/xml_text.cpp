#include "book/xml_text.h"

#include "net/iconv_converter.h"

namespace vazoz {

void AppendXmlText(std::string& out, std::string_view utf8) {
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";  // also keeps "]]>" out of character data
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                const bool forbidden =
                    (byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F;
                if (!forbidden) {
                    out.push_back(c);
                }
            }
        }
    }
}

std::string XmlText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendXmlText(out, utf8);
    return out;
}

std::string GbkTextToUtf8(std::string_view gbk) {
    return detail::Recode(gbk, "GBK", "UTF-8").value_or(std::string());
}

}  // namespace vazoz
