// HTML pages, parsed by libxml2's HTML parser (recover mode, no network, no messages) within the
// engine's limits, and XPath expressions compiled once and evaluated over them.
#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sites/rules/engine/rule_budget.h"
#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_limits.h"

namespace vazoz::rules {

// One parsed page. Its XPath context lives as long as the document and is reached from any of
// its nodes (through the document's _private slot), so a rule needs only the node it runs on.
class HtmlDocument {
  public:
    // `utf8` parsed as HTML; kTooLarge when it passes the byte, node or nesting limit.
    static Expected<std::shared_ptr<const HtmlDocument>, RuleError> Parse(std::string_view utf8,
                                                                          const Limits& limits);

    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    xmlNode* Root() const { return reinterpret_cast<xmlNode*>(doc_); }

  private:
    HtmlDocument(xmlDoc* doc, xmlXPathContext* context) : doc_(doc), context_(context) {}

    xmlDoc* doc_;
    xmlXPathContext* context_;
};

// A compiled XPath 1.0 expression; immutable, so one rule may run in several threads at once.
class XPathExpression {
  public:
    static Expected<XPathExpression, RuleError> Compile(std::string_view expression);

    // The nodes the expression selects from `context`, in document order; a string, number or
    // boolean result comes as `text` instead. Throws RuleException past the operation limit,
    // or when the budget's time is up (see Budget::Tick).
    struct Result {
        std::vector<xmlNode*> nodes;
        bool isText = false;
        std::string text;
    };
    Result Evaluate(xmlNode* context, Budget& budget) const;

    const std::string& source() const { return source_; }

  private:
    std::shared_ptr<xmlXPathCompExpr> compiled_;
    std::string source_;
};

}  // namespace vazoz::rules
