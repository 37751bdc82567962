// A rule as parsed once: a tree that evaluation walks many times without reading text again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sites/rules/engine/html_document.h"
#include "sites/rules/engine/json_path.h"
#include "sites/rules/engine/rule_error.h"
#include "sites/rules/engine/rule_regex.h"

namespace vazoz::rules::detail {

struct RuleNode;
using RulePtr = std::shared_ptr<const RuleNode>;

// Which positions of a step's results to keep: `.N`, `!N:M`, `[N]`, `[N:M]`, `[!N]`, ...
struct Positions {
    struct Part {
        bool range = false;
        long index = 0;                  // !range
        std::optional<long> start, end;  // range, both ends included
        long step = 1;                   // range, > 0
    };
    bool exclude = false;
    std::vector<Part> parts;
};

// What the last part of a default or CSS rule takes from each selected element.
struct Final {
    enum class Kind { kNone, kText, kTextNodes, kOwnText, kHtml, kAll, kAttribute };
    Kind kind = Kind::kNone;
    std::string attribute;
};

struct NodeStep {
    XPathExpression xpath;
    std::optional<Positions> positions;
    // `id.NAME`: the first element with that id, found through the page's table of ids; the
    // XPath (its first result) when the table does not have it where the step looks.
    std::string id;
};

// Default (jsoup-like) and CSS rules: steps from the item, then the final part.
struct NodeSelector {
    std::vector<NodeStep> steps;
    Final final;
    // A list rule selects elements to its end: a last part read as an attribute name is then
    // one more step (`id.list@dd`).
    std::optional<NodeStep> finalAsStep;
};

struct XPathSelector {
    XPathExpression atDocument;
    XPathExpression atItem;  // for an element as context; see XPathForItem
    Final final;             // from a final word or a jsoup-XPath function the files append
};

struct JsonSelector {
    JsonPath path;
};

// A default-syntax rule reads HTML items as jsoup-like steps and JSON items as a JSONPath below
// `$`; either reading may fail alone, and says so only when it is needed.
struct DefaultSelector {
    std::optional<NodeSelector> html;
    RuleError htmlError;
    std::optional<JsonSelector> json;
    RuleError jsonError;
};

// `:pattern`: one regex over the item's text, each match a list item with its groups.
struct RegexList {
    std::shared_ptr<const Regex> pattern;
};

// Text with `{{…}}`, `@get:{…}` or `$N` in it.
struct TemplatePart {
    enum class Kind { kLiteral, kGroup, kKey, kPage, kVariable, kRule, kScript };
    Kind kind = Kind::kLiteral;
    std::string text;  // kLiteral; kVariable: the name; kScript: the code
    int group = 0;     // kGroup
    RulePtr rule;      // kRule
};

struct Template {
    std::vector<TemplatePart> parts;
};

// No selector at all: the item itself (a rule of only `##…` or `@put:{…}`).
struct ItemItself {};

using Selector = std::variant<ItemItself, DefaultSelector, NodeSelector, XPathSelector,
                              JsonSelector, RegexList, Template>;

// `##pattern##replacement`, and `###` after it for the first match alone.
struct Replacement {
    std::shared_ptr<const Regex> pattern;
    std::string replacement;
    bool firstOnly = false;
};

struct Piece {
    Selector selector;
    std::optional<Replacement> replacement;
};

struct Put {
    std::string name;
    RulePtr rule;
};

// One step of a rule that mixes rule parts and scripts (`<js>…</js>`, `@js:`): each step works
// on what the one before gave.
struct ChainStep {
    RulePtr rule;        // a rule part, or
    std::string script;  // a script
};

struct RuleNode {
    enum class Combine { kOne, kAnd, kOr, kInterleave };

    // Not empty: the node is these steps, in order, and nothing else below.
    std::vector<ChainStep> chain;

    std::vector<Put> puts;  // run first, on the same item
    bool reverse = false;   // a leading `-`
    Combine combine = Combine::kOne;
    std::vector<RulePtr> parts;  // kAnd, kOr, kInterleave
    Piece piece;                 // kOne
};

}  // namespace vazoz::rules::detail
