/*
 * Turns page text into one shared, constant block that holds the text and its parsed HTML or JSON,
 * and hands out items that point into that block. An item carries a shared pointer to what it
 * points into, so it may outlive its Page. Parse tries JSON first and falls back to HTML; Root
 * gives the item from which evaluation starts.
 */
#include "sites/rules/engine/page.h"

#include <nlohmann/json.hpp>

#include "sites/rules/engine/html_document.h"

namespace vazoz::rules {

// Exactly one of `html` and `json` is set, and IsJson tells which by testing `json`.
struct Page::Data {
    std::string text;
    std::shared_ptr<const HtmlDocument> html;
    std::shared_ptr<const Json> json;
};

namespace {

struct MatchGroups {
    std::vector<std::string> groups;
};

const std::vector<std::string>& NoGroups() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace

const std::vector<std::string>& Item::groups() const {
    return groups_ == nullptr ? NoGroups() : *groups_;
}

Item Item::Html(std::shared_ptr<const void> keep, xmlNode* node, const std::string* pageText) {
    Item item;
    item.kind_ = Kind::kHtml;
    item.keep_ = std::move(keep);
    item.node_ = node;
    item.pageText_ = pageText;
    return item;
}

Item Item::FromJson(std::shared_ptr<const void> keep, const Json* value,
                    const std::string* pageText) {
    Item item;
    item.kind_ = Kind::kJson;
    item.keep_ = std::move(keep);
    item.json_ = value;
    item.pageText_ = pageText;
    return item;
}

Item Item::Match(std::vector<std::string> groups) {
    auto held = std::make_shared<const MatchGroups>(MatchGroups{std::move(groups)});
    Item item;
    item.kind_ = Kind::kMatch;
    // The pointer goes into the shared object, not into this Item, so it stays valid when the Item
    // is copied; it is taken before `held` is moved away.
    item.groups_ = &held->groups;
    item.keep_ = std::move(held);
    return item;
}

Item Item::Text(std::string text) {
    auto held = std::make_shared<const Json>(std::move(text));
    const Json* value = held.get();
    return FromJson(std::move(held), value);
}

Expected<Page, RuleError> Page::Parse(std::string utf8, const Limits& limits) {
    if (LooksLikeJson(utf8)) {
        auto json = ParseJson(utf8, limits);
        if (json.has_value()) {
            Page page;
            page.data_ = std::make_shared<const Data>(Data{std::move(utf8), nullptr, *json});
            return page;
        }
        // Only kBadPage lets the text go on to HTML; another failure, such as a limit, is
        // returned.
        if (json.error().failure != RuleFailure::kBadPage) {
            return Unexpected(json.error());
        }
    }
    return ParseHtml(std::move(utf8), limits);
}

Expected<Page, RuleError> Page::ParseHtml(std::string utf8, const Limits& limits) {
    auto html = HtmlDocument::Parse(utf8, limits);
    if (!html.has_value()) {
        return Unexpected(html.error());
    }
    Page page;
    // The text is moved only now, as the parser above still had to read it.
    page.data_ = std::make_shared<const Data>(Data{std::move(utf8), *html, nullptr});
    return page;
}

bool Page::IsJson() const {
    return data_->json != nullptr;
}

const std::string& Page::text() const {
    return data_->text;
}

Item Page::Root() const {
    if (data_->json != nullptr) {
        return Item::FromJson(data_, data_->json.get(), &data_->text);
    }
    return Item::Html(data_, data_->html->Root(), &data_->text);
}

}  // namespace vazoz::rules
