#include "sites/rules/engine/node_text.h"

#include <libxml/HTMLtree.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sites/rules/engine/tree_walk.h"
#include "sites/rules/engine/xpath_text.h"

namespace vazoz::rules {
namespace {

struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlText = std::unique_ptr<xmlChar, XmlFree>;

std::string_view NameOf(const xmlNode* node) {
    return node->name == nullptr ? std::string_view() : reinterpret_cast<const char*>(node->name);
}

std::string_view ContentOf(const xmlNode* node) {
    return node->content == nullptr ? std::string_view()
                                    : reinterpret_cast<const char*>(node->content);
}

bool IsTextNode(const xmlNode* node) {
    return node->type == XML_TEXT_NODE;
}

// Text with every run of blanks (ASCII and no-break space) as one space, as jsoup normalizes.
class CollapsedText {
  public:
    void Add(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const bool nbsp = c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0';
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || nbsp) {
                i += nbsp ? 1 : 0;
                Space();
            } else {
                out_ += c;
                pendingSpace_ = false;
            }
        }
    }
    void Space() {
        if (!out_.empty() && !pendingSpace_) {
            out_ += ' ';
            pendingSpace_ = true;
        }
    }
    std::string Take() {
        if (pendingSpace_) {
            out_.pop_back();
        }
        return std::move(out_);
    }

  private:
    std::string out_;
    bool pendingSpace_ = false;
};

}  // namespace

bool IsBlockElement(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE || node->name == nullptr) {
        return false;
    }
    const std::string_view name = NameOf(node);
    // By first letter, so that the common inline elements cost one comparison or none.
    auto any = [name](std::initializer_list<std::string_view> names) {
        for (std::string_view block : names) {
            if (block == name) {
                return true;
            }
        }
        return false;
    };
    switch (name.front()) {
        case 'a':
            return any({"address", "article", "aside"});
        case 'b':
            return any({"br", "blockquote", "body"});
        case 'c':
            return any({"center", "caption"});
        case 'd':
            return any({"div", "dd", "dt", "dl", "details", "dialog", "dir"});
        case 'f':
            return any({"form", "footer", "fieldset", "figure", "figcaption"});
        case 'h':
            return name.size() == 2 ? (name[1] >= '1' && name[1] <= '6') || name == "hr"
                                    : any({"header", "hgroup", "html"});
        case 'l':
            return name == "li";
        case 'm':
            return any({"main", "menu"});
        case 'n':
            return name == "nav";
        case 'o':
            return name == "ol";
        case 'p':
            return name == "p" || name == "pre";
        case 's':
            return any({"section", "summary"});
        case 't':
            return any({"tr", "td", "th", "table"});
        case 'u':
            return name == "ul";
        default:
            return false;
    }
}

bool IsHiddenElement(const xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE) {
        return false;
    }
    const std::string_view name = NameOf(node);
    return name == "script" || name == "style" || name == "template" || name == "noscript" ||
           name == "head";
}

std::string_view TrimAscii(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string NodeText(xmlNode* node) {
    if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE &&
        node->type != XML_HTML_DOCUMENT_NODE) {
        return NodeValue(node);
    }
    CollapsedText text;
    WalkTree(
        node,
        [&](xmlNode* at) {
            if (IsTextNode(at)) {
                text.Add(ContentOf(at));
                return false;
            }
            if (at->type != XML_ELEMENT_NODE) {
                return at->type == XML_DOCUMENT_NODE || at->type == XML_HTML_DOCUMENT_NODE;
            }
            if (at != node && IsHiddenElement(at) && NameOf(at) != "head") {
                return false;
            }
            if (IsBlockElement(at)) {
                text.Space();
            }
            return true;
        },
        [&](xmlNode* at) {
            if (IsBlockElement(at)) {
                text.Space();
            }
        });
    return text.Take();
}

std::string OwnText(xmlNode* node) {
    CollapsedText text;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (IsTextNode(child)) {
            text.Add(ContentOf(child));
        } else if (child->type == XML_ELEMENT_NODE && NameOf(child) == "br") {
            text.Space();
        }
    }
    return text.Take();
}

std::string TextNodeLines(xmlNode* node) {
    std::string lines;
    for (xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (!IsTextNode(child)) {
            continue;
        }
        CollapsedText text;
        text.Add(ContentOf(child));
        const std::string line = text.Take();
        if (!line.empty()) {
            if (!lines.empty()) {
                lines += '\n';
            }
            lines += line;
        }
    }
    return lines;
}

std::string OuterHtml(xmlNode* node, bool dropScripts) {
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE) {
        std::string whole;
        for (xmlNode* child = node->children; child != nullptr; child = child->next) {
            if (child->type != XML_DTD_NODE) {
                whole += OuterHtml(child, dropScripts);
            }
        }
        return whole;
    }
    std::unique_ptr<xmlNode, decltype(&xmlFreeNode)> copy(nullptr, xmlFreeNode);
    xmlNode* dumped = node;
    if (dropScripts && node->type == XML_ELEMENT_NODE) {
        copy.reset(xmlDocCopyNode(node, node->doc, 1));
        if (copy == nullptr) {
            return {};
        }
        std::vector<xmlNode*> doomed;
        WalkTree(
            copy.get(),
            [&](xmlNode* at) {
                const std::string_view name = NameOf(at);
                if (at != copy.get() && at->type == XML_ELEMENT_NODE &&
                    (name == "script" || name == "style")) {
                    doomed.push_back(at);
                    return false;
                }
                return true;
            },
            [](xmlNode*) {});
        for (xmlNode* gone : doomed) {
            xmlUnlinkNode(gone);
            xmlFreeNode(gone);
        }
        dumped = copy.get();
    }
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    if (buffer == nullptr || htmlNodeDump(buffer.get(), node->doc, dumped) < 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                       static_cast<std::size_t>(xmlBufferLength(buffer.get())));
}

std::string AttributeValue(xmlNode* node, std::string_view name) {
    if (node->type != XML_ELEMENT_NODE) {
        return {};
    }
    const std::string lowered = AsciiLower(name);
    for (xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        if (AsciiLower(NameOf(reinterpret_cast<xmlNode*>(attribute))) != lowered) {
            continue;
        }
        const XmlText value(xmlNodeListGetString(node->doc, attribute->children, 1));
        return value == nullptr
                   ? std::string()
                   : std::string(TrimAscii(reinterpret_cast<const char*>(value.get())));
    }
    return {};
}

std::string NodeValue(xmlNode* node) {
    switch (node->type) {
        case XML_ELEMENT_NODE:
        case XML_DOCUMENT_NODE:
        case XML_HTML_DOCUMENT_NODE:
            return NodeText(node);
        case XML_ATTRIBUTE_NODE: {
            const XmlText value(xmlNodeListGetString(node->doc, node->children, 1));
            return value == nullptr
                       ? std::string()
                       : std::string(TrimAscii(reinterpret_cast<const char*>(value.get())));
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE: {
            CollapsedText text;
            text.Add(ContentOf(node));
            return text.Take();
        }
        default:
            return {};
    }
}

}  // namespace vazoz::rules
