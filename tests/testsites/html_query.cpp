#include "tests/testsites/html_query.h"

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <stdexcept>

namespace vazoz::testsites {

struct HtmlQuery::Document {
    explicit Document(htmlDocPtr parsed) : doc(parsed) {}
    ~Document() { xmlFreeDoc(doc); }
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;
    htmlDocPtr doc;
};

HtmlQuery::HtmlQuery(std::string_view html, const char* encoding) {
    const htmlDocPtr doc = htmlReadMemory(
        html.data(), static_cast<int>(html.size()), nullptr, encoding,
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (doc == nullptr) {
        throw std::runtime_error("the page does not parse as HTML");
    }
    document_ = std::make_shared<Document>(doc);
}

std::vector<std::string> HtmlQuery::All(const char* xpath) const {
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(document_->doc), &xmlXPathFreeContext);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context.get()),
        &xmlXPathFreeObject);
    if (result == nullptr) {
        throw std::runtime_error(std::string("no such XPath: ") + xpath);
    }
    std::vector<std::string> values;
    const xmlNodeSetPtr nodes = result->nodesetval;
    for (int i = 0; nodes != nullptr && i < nodes->nodeNr; ++i) {
        std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(nodes->nodeTab[i]),
                                                         xmlFree);
        values.emplace_back(text ? reinterpret_cast<const char*>(text.get()) : "");
    }
    return values;
}

std::string HtmlQuery::First(const char* xpath) const {
    const std::vector<std::string> values = All(xpath);
    return values.empty() ? std::string() : values.front();
}

std::string Resolve(const std::string& base, const std::string& link) {
    if (link.rfind("http://", 0) == 0) {
        return link;
    }
    if (link.rfind("/", 0) == 0) {
        return base.substr(0, base.find('/', std::string("http://").size())) + link;
    }
    const std::string folder = base.substr(0, base.rfind('/') + 1);
    return link == "./" ? folder : folder + link;
}

}  // namespace vazoz::testsites
