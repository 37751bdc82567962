/*
 * Splits a URI reference into its parts, joins parts into text and resolves one reference against
 * another. ResolveReference splits both texts, picks each part from the reference or the base,
 * cleans the path with RemoveDotSegments where the reference supplies one, and joins the result.
 * An absent part and an empty one stay distinct throughout, so joining what was split gives back
 * the same text.
 */
#include "sites/rules/request/url_reference.h"

#include <cctype>

namespace vazoz::rules {
namespace {

// The scheme is a letter followed by letters, digits, "+", "-" and "."; anything else before
// the first ":" makes the colon part of a path.
bool IsScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// The path up to and including its last "/", or "" when it has none (section 5.2.3).
std::string_view UpToLastSlash(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

std::string MergePaths(const UrlParts& base, std::string_view referencePath) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(referencePath);
    }
    return std::string(UpToLastSlash(base.path)) + std::string(referencePath);
}

}  // namespace

UrlParts SplitReference(std::string_view reference) {
    UrlParts parts;
    std::string_view rest = reference;
    // The colon counts only when it comes before any "/", "?" or "#": "a/b:c" has no scheme, and
    // "1a:b" stays a path because a scheme cannot start with a digit.
    const size_t schemeEnd = rest.find_first_of(":/?#");
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':' &&
        IsScheme(rest.substr(0, schemeEnd))) {
        parts.scheme = std::string(rest.substr(0, schemeEnd));
        rest.remove_prefix(schemeEnd + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const size_t end = rest.find_first_of("/?#");
        parts.authority = std::string(rest.substr(0, end));
        // remove_prefix must not get npos, so an authority that runs to the end removes exactly
        // what is left.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    // The fragment is cut off before the query is looked for, because it may hold a "?": "a#b?c"
    // has the fragment "b?c" and no query.
    const size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        parts.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    const size_t question = rest.find('?');
    if (question != std::string_view::npos) {
        // "a?" gets an empty query rather than none, so JoinReference writes the "?" back.
        parts.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    parts.path = std::string(rest);
    return parts;
}

std::string JoinReference(const UrlParts& parts) {
    std::string joined;
    if (parts.scheme) {
        joined += *parts.scheme + ":";
    }
    if (parts.authority) {
        joined += "//" + *parts.authority;
    }
    joined += parts.path;
    if (parts.query) {
        joined += "?" + *parts.query;
    }
    if (parts.fragment) {
        joined += "#" + *parts.fragment;
    }
    return joined;
}

std::string RemoveDotSegments(std::string_view path) {
    std::string output;
    std::string_view input = path;
    // Takes the last segment with its slash: "/a/b" becomes "/a". Without a slash the output is
    // emptied, so surplus ".." segments stop at the root.
    auto dropLastSegment = [&output] {
        const size_t slash = output.rfind('/');
        output.erase(slash == std::string::npos ? 0 : slash);
    };
    // "/a/b/../c" moves "/a" and "/b" to the output; "/../c" then shrinks to "/c" and drops "/b",
    // which gives "/a/c". Each turn shortens the input or replaces a final "/." or "/.." with "/",
    // so the loop ends.
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            // Only two of the three characters go: the second slash has to start the next segment.
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == "/..") {
            input = "/";
            dropLastSegment();
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The first segment, with its leading "/" if any, up to the next "/".
            const size_t next = input.find('/', input.starts_with('/') ? 1 : 0);
            const size_t length = next == std::string_view::npos ? input.size() : next;
            output += input.substr(0, length);
            input.remove_prefix(length);
        }
    }
    return output;
}

std::optional<std::string> ResolveReference(std::string_view base, std::string_view reference) {
    const UrlParts r = SplitReference(reference);
    const UrlParts b = SplitReference(base);
    if (!r.scheme && !b.scheme) {
        return std::nullopt;
    }
    UrlParts t;
    if (r.scheme) {
        t.scheme = r.scheme;
        t.authority = r.authority;
        t.path = RemoveDotSegments(r.path);
        t.query = r.query;
    } else {
        if (r.authority) {
            t.authority = r.authority;
            t.path = RemoveDotSegments(r.path);
            t.query = r.query;
        } else {
            if (r.path.empty()) {
                t.path = b.path;
                t.query = r.query ? r.query : b.query;
            } else {
                t.path =
                    RemoveDotSegments(r.path.starts_with('/') ? r.path : MergePaths(b, r.path));
                t.query = r.query;
            }
            t.authority = b.authority;
        }
        t.scheme = b.scheme;
    }
    // The fragment comes from the reference alone; the base's is dropped even when the reference
    // is empty.
    t.fragment = r.fragment;
    return JoinReference(t);
}

}  // namespace vazoz::rules
