// A page as rules see it (parsed HTML or JSON, and the text it came from), and the items that
// list rules give, which later rules run on.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <vector>

#include "sites/rules/engine/json_document.h"
#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_limits.h"

namespace vazoz::rules {

class HtmlDocument;

// One thing a rule runs on: an HTML node, a JSON value, or the groups of one regex match. It
// keeps alive what it points into, so items outlive the call that made them.
class Item {
  public:
    enum class Kind { kHtml, kJson, kMatch };

    Kind kind() const { return kind_; }
    xmlNode* node() const { return node_; }          // kHtml
    const Json* json() const { return json_; }       // kJson
    const std::vector<std::string>& groups() const;  // kMatch
    // The text a whole page was parsed from, when the item is that page's root; else null.
    const std::string* pageText() const { return pageText_; }

    static Item Html(std::shared_ptr<const void> keep, xmlNode* node,
                     const std::string* pageText = nullptr);
    static Item FromJson(std::shared_ptr<const void> keep, const Json* value,
                         const std::string* pageText = nullptr);
    static Item Match(std::vector<std::string> groups);
    // A JSON string item that holds `text`.
    static Item Text(std::string text);

    // An item of the same page (or JSON value) as this one.
    Item Child(xmlNode* node) const { return Html(keep_, node); }
    Item Child(const Json* value) const { return FromJson(keep_, value); }

  private:
    Kind kind_ = Kind::kHtml;
    std::shared_ptr<const void> keep_;
    xmlNode* node_ = nullptr;
    const Json* json_ = nullptr;
    const std::vector<std::string>* groups_ = nullptr;
    const std::string* pageText_ = nullptr;
};

// A page and the items taken from it are for one thread at a time (evaluation sets the XPath
// context of its document); rules themselves may be shared by any number of threads.
class Page {
  public:
    // `utf8` read as JSON when it looks like JSON and parses as JSON, else as HTML.
    static Expected<Page, RuleError> Parse(std::string utf8, const Limits& limits = {});
    // `utf8` read as HTML whatever it looks like.
    static Expected<Page, RuleError> ParseHtml(std::string utf8, const Limits& limits = {});

    bool IsJson() const;
    const std::string& text() const;
    // The whole page: its document node, or its top JSON value.
    Item Root() const;

  private:
    Page() = default;

    struct Data;
    std::shared_ptr<const Data> data_;
};

}  // namespace vazoz::rules
