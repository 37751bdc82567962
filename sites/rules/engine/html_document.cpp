/*
 * Turns a page into a libxml2 tree that rules can query, and runs compiled XPath expressions over
 * it. A page passes the byte limit, a cheap count of "<", the parser and a measuring walk before a
 * document is made of it. The document owns one XPath context, hung on its _private slot, and an
 * evaluation finds it there from whatever node it starts at. Since that context is written to on
 * every evaluation, one document must not be evaluated from two threads at once, though one
 * compiled expression may serve several documents.
 */
#include "sites/rules/engine/html_document.h"

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vazoz::rules {
namespace {

// IGNORE_ENC makes the parser disregard a charset the page declares, since Parse is handed UTF-8
// whatever the page says. COMPACT may keep short texts inside their node, so the tree is to be
// read and not edited.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                              HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT;

void IgnoreMessage(void*, const char*, ...) {}
void IgnoreError(void*, xmlError*) {}

// libxml2's set-up once per process, and its messages off in the calling thread (libxml2 keeps
// its error handlers per thread): a hostile page would otherwise fill the terminal.
void PrepareLibxml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
    xmlSetStructuredErrorFunc(nullptr, IgnoreError);
}

struct Shape {
    std::size_t nodes = 0;
    int depth = 0;
};

// Node count and depth in one walk without recursion; stops counting past `limit` nodes.
Shape MeasureTree(xmlNode* root, std::size_t limit) {
    Shape shape;
    int depth = 0;
    xmlNode* node = root;
    // The loop ends once the count is limit + 1, which is enough for the caller to see the excess.
    // The depth is then that of a part of the tree, so the caller checks the node count first.
    while (node != nullptr && shape.nodes <= limit) {
        ++shape.nodes;
        shape.depth = std::max(shape.depth, depth);
        if (node->children != nullptr && node->type != XML_ATTRIBUTE_NODE) {
            node = node->children;
            ++depth;
            continue;
        }
        // Climbs until a node with a next sibling turns up, lowering the depth once per parent.
        // The root ends the climb, so its own siblings are not visited.
        while (node != nullptr && node != root && node->next == nullptr) {
            node = node->parent;
            --depth;
        }
        node = (node == nullptr || node == root) ? nullptr : node->next;
    }
    return shape;
}

// NaN gives an empty text, where XPath's own string() would give "NaN".
std::string NumberText(double number) {
    if (std::isnan(number)) {
        return {};
    }
    if (std::isinf(number)) {
        return number > 0 ? "Infinity" : "-Infinity";
    }
    // Whole numbers below 1e15 convert to an integer exactly and print without a point or
    // exponent: 3.0 gives "3". Others get 15 significant digits, which hides binary rounding: 0.1
    // + 0.2 gives "0.3".
    if (number == std::floor(number) && std::fabs(number) < 1e15) {
        return std::to_string(static_cast<long long>(number));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", number);
    return buffer;
}

}  // namespace

Expected<std::shared_ptr<const HtmlDocument>, RuleError> HtmlDocument::Parse(std::string_view utf8,
                                                                             const Limits& limits) {
    if (utf8.size() > limits.maxPageBytes) {
        return Unexpected(
            RuleError{RuleFailure::kTooLarge,
                      "页面超过 " + std::to_string(limits.maxPageBytes >> 20) + " MB"});
    }
    const std::string tooManyNodes = "页面超过 " + std::to_string(limits.maxNodes) + " 个节点";
    // Every element starts with "<": a page with more of them than the node limit would only be
    // refused after the parser had spent the memory.
    std::size_t opens = 0;
    // Each search resumes one past the last hit; at the end of the text the length is 0 and memchr
    // returns null. Hits in scripts or closing tags count too.
    for (const char* at = utf8.data();
         (at = static_cast<const char*>(std::memchr(at, '<', utf8.data() + utf8.size() - at))) !=
         nullptr;
         ++at) {
        if (++opens > limits.maxNodes) {
            return Unexpected(RuleError{RuleFailure::kTooLarge, tooManyNodes});
        }
    }
    PrepareLibxml();
    xmlDoc* doc = utf8.empty() ? nullptr
                               : htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                "UTF-8", kParseOptions);
    // An empty page, or one the parser returns nothing for, becomes a bare document, so that
    // callers still get one to run rules on.
    if (doc == nullptr) {
        doc = htmlNewDocNoDtD(nullptr, nullptr);
    }
    // The count of "<" did not cover text nodes or elements the parser adds itself, so the
    // finished tree is measured as well. From here each refusal has to free the document, which
    // has no owner yet.
    const Shape shape = MeasureTree(reinterpret_cast<xmlNode*>(doc), limits.maxNodes);
    if (shape.nodes > limits.maxNodes) {
        xmlFreeDoc(doc);
        return Unexpected(RuleError{RuleFailure::kTooLarge, tooManyNodes});
    }
    if (shape.depth > limits.maxDepth) {
        xmlFreeDoc(doc);
        return Unexpected(RuleError{RuleFailure::kTooLarge,
                                    "页面嵌套超过 " + std::to_string(limits.maxDepth) + " 层"});
    }
    xmlXPathContext* context = xmlXPathNewContext(doc);
    if (context == nullptr) {
        xmlFreeDoc(doc);
        return Unexpected(RuleError{RuleFailure::kTooLarge, "内存不足"});
    }
    // PrepareLibxml silences just the thread that parses; the handler on the context goes along
    // when Evaluate runs in another.
    context->error = IgnoreError;
    // Evaluate casts this slot back to the context, so nothing else may be stored in it.
    doc->_private = context;
    return std::shared_ptr<const HtmlDocument>(new HtmlDocument(doc, context));
}

// The context refers to the document and therefore goes first. Nodes taken from Root() or from a
// Result die here too.
HtmlDocument::~HtmlDocument() {
    xmlXPathFreeContext(context_);
    xmlFreeDoc(doc_);
}

Expected<XPathExpression, RuleError> XPathExpression::Compile(std::string_view expression) {
    PrepareLibxml();
    const std::string source(expression);
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(nullptr), xmlXPathFreeContext);
    if (context == nullptr) {
        return Unexpected(RuleError{RuleFailure::kTooLarge, "内存不足"});
    }
    context->error = IgnoreError;
    xmlXPathCompExpr* compiled =
        xmlXPathCtxtCompile(context.get(), reinterpret_cast<const xmlChar*>(source.c_str()));
    // libxml2 reads up to the first NUL, so an expression holding one would compile as its first
    // part alone; it is refused instead. Freeing a null expression is harmless.
    if (compiled == nullptr || source.find('\0') != std::string::npos) {
        xmlXPathFreeCompExpr(compiled);
        return Unexpected(RuleError{RuleFailure::kSyntax, "XPath 有误：" + source});
    }
    XPathExpression result;
    result.compiled_ = std::shared_ptr<xmlXPathCompExpr>(compiled, xmlXPathFreeCompExpr);
    result.source_ = source;
    return result;
}

XPathExpression::Result XPathExpression::Evaluate(xmlNode* context, Budget& budget) const {
    budget.Tick();
    auto* xpath = static_cast<xmlXPathContext*>(context->doc->_private);
    xpath->node = context;
    // The count restarts so that each evaluation has the whole limit, and the old error is cleared
    // so that the test below cannot mistake it for a new one.
    xpath->opLimit = budget.limits().xpathOperationLimit;
    xpath->opCount = 0;
    xmlResetError(&xpath->lastError);
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> object(
        xmlXPathCompiledEval(compiled_.get(), xpath), xmlXPathFreeObject);
    if (object == nullptr) {
        // libxml2 reports an XPath error as its number added to XML_XPATH_EXPRESSION_OK. Fail
        // throws, so the code below has an object to read.
        if (xpath->lastError.code ==
            static_cast<int>(XML_XPATH_EXPRESSION_OK) + static_cast<int>(XPATH_OP_LIMIT_EXCEEDED)) {
            Fail(RuleFailure::kTimeLimit, "XPath 超过操作上限：" + source_);
        }
        Fail(RuleFailure::kSyntax, "XPath 无法求值：" + source_);
    }
    // Texts are copied before the libxml2 object is freed on return; the node pointers still
    // belong to the document.
    Result result;
    switch (object->type) {
        case XPATH_NODESET:
            if (object->nodesetval != nullptr) {
                const xmlNodeSet& set = *object->nodesetval;
                result.nodes.reserve(static_cast<std::size_t>(set.nodeNr));
                for (int i = 0; i < set.nodeNr; ++i) {
                    // A namespace entry is no node of the tree; HTML pages have none anyway.
                    if (set.nodeTab[i]->type != XML_NAMESPACE_DECL) {
                        result.nodes.push_back(set.nodeTab[i]);
                    }
                }
            }
            break;
        case XPATH_STRING:
            result.isText = true;
            result.text = reinterpret_cast<const char*>(object->stringval);
            break;
        case XPATH_NUMBER:
            result.isText = true;
            result.text = NumberText(object->floatval);
            break;
        case XPATH_BOOLEAN:
            result.isText = true;
            result.text = object->boolval ? "true" : "false";
            break;
        default:
            break;
    }
    return result;
}

}  // namespace vazoz::rules
