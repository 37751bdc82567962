// A page of the rule-only sites parsed by libxml2's HTML parser, asked with XPath: how a test
// reads the pages without the program's own rule engine.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vazoz::testsites {

class HtmlQuery {
  public:
    // `encoding` is the page's charset, as its answer says it.
    explicit HtmlQuery(std::string_view html, const char* encoding = "UTF-8");

    // The string value of every node the expression selects, in document order (UTF-8).
    std::vector<std::string> All(const char* xpath) const;
    // The first of them; empty when it selects nothing.
    std::string First(const char* xpath) const;
    bool Has(const char* xpath) const { return !All(xpath).empty(); }

  private:
    struct Document;
    std::shared_ptr<Document> document_;
};

// `link` (as a page writes it) resolved against the page's address `base`, for the shapes the
// sites write: absolute, from the root, "./", and a name beside the page.
std::string Resolve(const std::string& base, const std::string& link);

}  // namespace vazoz::testsites
