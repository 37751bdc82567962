/*
 * Builds the HTTP request that a URL rule describes. DescribeRequest splits the rule into an
 * address and a JSON object of options, reads the options, then fills the templates of the
 * address, the body and the header values with the key and page. The options come first because
 * their charset decides how the key is encoded. The first fault ends the work and is returned with
 * its kind; DescribeSearch is the same path fed from a source's own fields.
 */
#include "sites/rules/request/request_description.h"

#include <algorithm>
#include <array>

#include "sites/rules/model/source_json.h"
#include "sites/rules/model/source_text.h"

namespace vazoz::rules {
namespace {

// A JSON value as option text: strings as they are, numbers and booleans as their JSON text,
// objects and arrays as their JSON text on one line, null as nothing.
std::string OptionText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    return CompactJson(value);
}

// Stricter than the flags of a source: of the texts only "true" counts, in whatever case and with
// blanks around it, so "1" or "yes" is false while the number 1 is true.
bool Truthy(const Json& value) {
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0;
    }
    if (value.is_string()) {
        return Lower(Trimmed(value.get<std::string>())) == "true";
    }
    return false;
}

// Only the first character after the blanks decides; the body is not parsed.
bool LooksLikeJson(std::string_view body) {
    const std::string_view trimmed = Trimmed(body);
    return trimmed.starts_with('{') || trimmed.starts_with('[');
}

// The key as the text of a JSON string: quotes, backslashes and control characters escaped.
std::string JsonStringText(std::string_view key) {
    // The outer quotes are cut off because the template stands inside a string of the body
    // already. The key a"b is quoted as "a\"b", six characters, of which the middle four, a\"b,
    // are kept.
    const std::string quoted = CompactJson(Json(std::string(key)));
    return quoted.substr(1, quoted.size() - 2);
}

std::string WithoutLineBreaks(std::string text) {
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }),
        text.end());
    return text;
}

struct Options {
    HttpMethod method = HttpMethod::kGet;
    std::string body;
    std::optional<PageCharset> charset;
    std::vector<HttpHeader> headers;
};

// Empty text means a rule without options and gives the defaults: GET, no body, no charset.
// Options this code cannot carry out are refused rather than ignored, webView before the scripts,
// so a rule with both reports webView.
Expected<Options, RequestFault> ReadOptions(std::string_view text) {
    Options options;
    if (text.empty()) {
        return options;
    }
    std::optional<Json> json = ParseLooseJson(text);
    if (!json || !json->is_object()) {
        return Unexpected(RequestFault{RequestFault::kOptions, std::string(text)});
    }
    if (const auto webView = json->find("webView"); webView != json->end() && Truthy(*webView)) {
        return Unexpected(RequestFault{RequestFault::kWebView, "webView"});
    }
    static constexpr std::array<std::string_view, 3> kScriptOptions = {"js", "bodyJs", "webJs"};
    for (std::string_view name : kScriptOptions) {
        const auto found = json->find(name);
        // A script option that is null or blank asks for nothing and is passed over.
        if (found != json->end() && !IsBlank(OptionText(*found))) {
            return Unexpected(RequestFault{RequestFault::kScript, std::string(name)});
        }
    }
    if (const auto method = json->find("method"); method != json->end()) {
        const std::string name = Lower(Trimmed(OptionText(*method)));
        if (name == "post") {
            // An absent or blank method stays GET. The fault below keeps the method as it was
            // written, not its lower-case form, for the message.
            options.method = HttpMethod::kPost;
        } else if (!name.empty() && name != "get") {
            return Unexpected(RequestFault{RequestFault::kMethod, OptionText(*method)});
        }
    }
    if (const auto body = json->find("body"); body != json->end()) {
        options.body = OptionText(*body);
    }
    if (const auto charset = json->find("charset"); charset != json->end()) {
        const std::string name = OptionText(*charset);
        // A blank charset counts as not given, while an unknown name is a fault, since the key
        // could not be encoded as the rule asks.
        if (!IsBlank(name)) {
            options.charset = CharsetNamed(name);
            if (!options.charset) {
                return Unexpected(RequestFault{RequestFault::kCharset, name});
            }
        }
    }
    if (const auto headers = json->find("headers"); headers != json->end()) {
        // Headers that cannot be read are not sent, as with the source's own header.
        Expected<std::vector<HttpHeader>, HeaderFault> parsed =
            ParseHeaders(headers->is_object() ? CompactJson(*headers) : OptionText(*headers));
        if (parsed) {
            options.headers = std::move(parsed).value();
        }
    }
    return options;
}

// `key` must already be escaped for the place the text goes to: DescribeRequest passes the encoded
// key for addresses, form bodies and headers, and the JSON-escaped one for JSON bodies.
Expected<std::string, RequestFault> Filled(std::string_view text, std::string key,
                                           const RequestInput& input) {
    Expected<std::string, std::string> filled =
        FillTemplates(text, TemplateValues{key, input.page, input.hook});
    if (!filled) {
        return Unexpected(RequestFault{RequestFault::kTemplate, filled.error()});
    }
    return std::move(filled).value();
}

}  // namespace

std::string RequestFaultText(const RequestFault& fault) {
    switch (fault.kind) {
        case RequestFault::kOptions:
            return "地址后的选项不是 JSON 对象";
        case RequestFault::kWebView:
            return "webView";
        case RequestFault::kScript:
            return "选项 " + fault.detail + " 需要 JavaScript";
        case RequestFault::kMethod:
            return "不支持的请求方法：" + fault.detail;
        case RequestFault::kCharset:
            return "不支持的字符集：" + fault.detail;
        case RequestFault::kTemplate:
            return "无法求值的模板：" + fault.detail;
        case RequestFault::kUrl:
            return UrlFaultText(fault.url);
    }
    return {};
}

// Splits at the first comma outside a template that is followed by a single '{', blanks between
// them allowed. `/s?q={{key}},{"method":"post"}` gives the address `/s?q={{key}}` and the options
// `{"method":"post"}`; in `/a,b` the comma belongs to the address.
UrlRule SplitUrlRule(std::string_view rule) {
    for (size_t i = 0; i < rule.size(); ++i) {
        if (rule.substr(i).starts_with("{{")) {
            const size_t end = TemplateEnd(rule, i);
            if (end == std::string_view::npos) {
                // After a template that never ends no comma can be judged, so the whole rule
                // becomes the address, without options.
                break;
            }
            // The loop's own ++i then continues exactly at `end`.
            i = end - 1;
            continue;
        }
        if (rule[i] != ',') {
            continue;
        }
        const size_t brace = rule.find_first_not_of(kBlanks, i + 1);
        // A comma before "{{" is followed by a template, not by options, as in `/list,{{page}}`.
        if (brace != std::string_view::npos && rule[brace] == '{' &&
            !rule.substr(brace).starts_with("{{")) {
            return {Trimmed(rule.substr(0, i)), Trimmed(rule.substr(brace))};
        }
    }
    return {Trimmed(rule), {}};
}

Expected<RequestDescription, RequestFault> DescribeRequest(std::string_view rule,
                                                           std::string_view pageUrl,
                                                           const std::vector<HttpHeader>& headers,
                                                           const RequestInput& input) {
    // This gets the whole rule, options included, so it has to run before the split.
    const std::string chosen = ChoosePageLists(rule, input.page);
    const UrlRule parts = SplitUrlRule(chosen);
    // The options are parsed while their templates are still unfilled, so a key with quotes in it
    // cannot upset the JSON. Of the options, only the body and the header values are filled later.
    Expected<Options, RequestFault> options = ReadOptions(parts.options);
    if (!options) {
        return Unexpected(options.error());
    }
    // UTF-8 serves for the encoding here, but request.charset stays unset when the rule names
    // none, so the two cases remain distinct.
    const PageCharset charset = options->charset.value_or(PageCharset::kUtf8);
    const std::string encodedKey = EncodeComponent(input.key, charset);

    RequestDescription request;
    request.method = options->method;
    request.charset = options->charset;

    Expected<std::string, RequestFault> address = Filled(parts.address, encodedKey, input);
    if (!address) {
        return Unexpected(address.error());
    }
    // Resolved after filling, since a template may supply part of the address. The fault carries
    // the unfilled address.
    Expected<std::string, UrlFault> resolved = ResolveHttpUrl(pageUrl, *address);
    if (!resolved) {
        return Unexpected(
            RequestFault{RequestFault::kUrl, std::string(parts.address), resolved.error()});
    }
    request.url = EncodeUnsafe(*resolved, charset);

    // Judged on the body before its templates are filled, so the key cannot change which kind it
    // is.
    const bool jsonBody = LooksLikeJson(options->body);
    // The body of a GET request is dropped without a fault.
    if (request.method == HttpMethod::kPost) {
        Expected<std::string, RequestFault> body =
            Filled(options->body, jsonBody ? JsonStringText(input.key) : encodedKey, input);
        if (!body) {
            return Unexpected(body.error());
        }
        // Line breaks are layout in a JSON body and stay; in a form body they would become part of
        // a value, so they are removed before encoding.
        request.body = jsonBody ? std::move(body).value()
                                : EncodeUnsafe(WithoutLineBreaks(std::move(body).value()), charset);
    }

    for (HttpHeader& header : MergeHeaders(headers, options->headers)) {
        Expected<std::string, RequestFault> value = Filled(header.value, encodedKey, input);
        if (!value) {
            return Unexpected(value.error());
        }
        // A filled template that brings a line break would write a header line of its own.
        if (value->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
            request.headers.push_back({std::move(header.name), std::move(value).value()});
        }
    }
    // Looks at the headers that were kept, after the loop: a Content-Type dropped for a line break
    // does not count, and the default takes its place.
    if (request.method == HttpMethod::kPost && !HasHeader(request.headers, "Content-Type")) {
        request.headers.push_back({"Content-Type", jsonBody ? "application/json; charset=UTF-8"
                                                            : "application/x-www-form-urlencoded"});
    }
    return request;
}

std::string SourceBaseUrl(const RuleSource& source) {
    const std::string_view url = Trimmed(source.url);
    // Everything from the first '#' on is left out, so `site#2` gives `site`; without a '#', find
    // returns npos and the whole URL stays. source.url itself, the identity, is not changed.
    return std::string(Trimmed(url.substr(0, url.find('#'))));
}

std::vector<HttpHeader> SourceHeaders(const RuleSource& source) {
    Expected<std::vector<HttpHeader>, HeaderFault> headers = ParseHeaders(source.header);
    // A header text that cannot be read gives no headers, and the request is still made.
    return headers ? std::move(headers).value() : std::vector<HttpHeader>();
}

Expected<RequestDescription, RequestFault> DescribeSearch(const RuleSource& source,
                                                          std::string_view key, int page) {
    return DescribeRequest(source.searchUrl, SourceBaseUrl(source), SourceHeaders(source),
                           RequestInput{key, page, {}});
}

}  // namespace vazoz::rules
