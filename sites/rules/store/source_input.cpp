/*
 * Turns a path or an address into a SourceDocument, or into an InputFault whose message is a
 * finished line. Both readers end in DocumentOf and pass it their own wording as a callable, so
 * that text which is no document is reported in the same form as a failed read. A fetch is parsed
 * only once its transfer has been judged a success.
 */
#include "sites/rules/store/source_input.h"

#include <cctype>
#include <filesystem>

#include "net/curl_handle.h"
#include "net/encoding.h"
#include "net/http_exchange.h"
#include "net/page_failure_reason.h"
#include "net/request_limits.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/url_address.h"
#include "sites/rules/store/source_store.h"

namespace vazoz::rules {
namespace {

std::string Reasoned(std::string_view what, std::string_view input, std::string_view reason) {
    std::string line(what);
    line.append(OneLine(input)).append("（").append(reason).append("）");
    return line;
}

Unexpected<InputFault> FileFault(std::string_view path, std::string_view reason) {
    return Unexpected(InputFault{false, Reasoned("书源文件无法读取：", path, reason)});
}

Unexpected<InputFault> AddressFault(std::string_view address, std::string_view reason) {
    return Unexpected(InputFault{false, Reasoned("书源地址无法读取：", address, reason)});
}

// The body past the size of a source file, or the header block past its own limit.
std::string TooLargeReason(const HeaderBlock& headers) {
    // Both limits end in the same kTooLarge, so the length of the headers tells which one was
    // passed. The shifts turn bytes into KB and MB.
    if (headers.length() > kHeaderBlockLimit) {
        return "响应头超过 " + std::to_string(kHeaderBlockLimit >> 10) + " KB";
    }
    return "超过 " + std::to_string(kMaxSourceFileBytes >> 20) + " MB";
}

// The document the text holds, or why it holds none as `fault` words it.
template <typename Fault>
Expected<SourceDocument, InputFault> DocumentOf(std::string_view text, Fault fault) {
    Expected<SourceDocument, DocumentFault> document = ReadSourceDocument(text);
    if (!document) {
        return fault(DocumentFaultText(document.error()));
    }
    return std::move(document).value();
}

}  // namespace

bool IsAddressArgument(std::string_view argument) {
    const std::size_t colon = argument.find("://");
    if (colon == std::string_view::npos || colon == 0 ||
        std::isalpha(static_cast<unsigned char>(argument.front())) == 0) {
        return false;
    }
    for (char c : argument.substr(0, colon)) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

Expected<SourceDocument, InputFault> ReadSourceFileInput(std::string_view path) {
    Expected<std::string, std::string> text = ReadSourceFile(std::filesystem::path(path));
    if (!text) {
        return FileFault(path, text.error());
    }
    return DocumentOf(*text, [path](std::string_view reason) { return FileFault(path, reason); });
}

Expected<SourceDocument, InputFault> FetchSourceInput(std::string_view address, StopToken stop) {
    // There is no page that the address could be relative to, so it is resolved against itself.
    const Expected<std::string, UrlFault> url = ResolveHttpUrl(address, address);
    if (!url) {
        return AddressFault(address, UrlFaultText(url.error()));
    }
    CurlEasy easy;
    HttpOptions options;
    options.stop = std::move(stop);
    options.bodyLimit = kMaxSourceFileBytes;
    TransferOutcome outcome = HttpExchange(easy.get(), ExchangeConnection{}, *url, options);
    // Both the body and the text for a broken limit are taken out here, before PageResultOf is
    // given the outcome. The text is therefore made on every fetch, though only kTooLarge uses it.
    const std::string body = std::move(outcome.body.raw);
    outcome.body = {};
    const std::string tooLarge = TooLargeReason(outcome.headers);
    const PageResult page = PageResultOf(std::move(outcome), PageForm::kBytes, {});
    switch (page.failure) {
        case PageFailure::kNone:
            break;
        case PageFailure::kStopped:
            // The flag alone tells the caller of the stop; there is nothing to print.
            return Unexpected(InputFault{true, {}});
        case PageFailure::kTooLarge:
            return AddressFault(address, tooLarge);
        default:
            // The reason is converted from GBK first, as the line it is put into is UTF-8.
            return AddressFault(address, GbkToUtf8(FailureReason(page)));
    }
    return DocumentOf(body,
                      [address](std::string_view reason) { return AddressFault(address, reason); });
}

// Elements are counted from 1 and sources count too: in an array whose second element alone is
// bad, the line says "第 2 项".
std::vector<std::string> NotSourceLines(std::string_view input, const SourceDocument& document) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < document.entries.size(); ++i) {
        const SourceEntry& entry = document.entries[i];
        if (entry.source) {
            continue;
        }
        std::string place(OneLine(input));
        if (document.array) {
            place += " 第 " + std::to_string(i + 1) + " 项";
        }
        lines.push_back(Reasoned("书源无法读取：", place, EntryFaultText(entry.problem)));
    }
    return lines;
}

}  // namespace vazoz::rules
