// Request headers as sources write them: a JSON object of names and values, often with single
// quotes ({'User-Agent':'...'}), in the source's `header` and in a URL's "headers" option.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/expected.h"

namespace vazoz::rules {

struct HttpHeader {
    std::string name;
    std::string value;
    bool operator==(const HttpHeader&) const = default;
};

enum class HeaderFault {
    kNotObject,  // the text is not a JSON object (a bare User-Agent, "Name: value" lines, ...)
};

std::string HeaderFaultText(HeaderFault fault);

// The headers of `text`, in its order; blank text has none. A value that is a number or a
// boolean is taken as its text. A member that cannot be sent safely is left out: a name that
// is not an HTTP token, a value that is not text, or one holding a line break or a zero byte
// (which would let a source write header lines of its own).
Expected<std::vector<HttpHeader>, HeaderFault> ParseHeaders(std::string_view text);

// `base` with every header of `over` put in: one with the same name (in any case) replaces
// the first of its name, in its place, and drops later ones; a new name is added at the end.
std::vector<HttpHeader> MergeHeaders(std::vector<HttpHeader> base,
                                     const std::vector<HttpHeader>& over);

// True when the headers have one named `name`, in any case.
bool HasHeader(const std::vector<HttpHeader>& headers, std::string_view name);

}  // namespace vazoz::rules
