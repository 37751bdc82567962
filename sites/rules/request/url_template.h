// The templates of a rule URL: "<a,b,c>" page lists, and "{{key}}", "{{page}}" and page
// arithmetic such as "{{page-1}}" or "{{(page-1)*20}}". Any other "{{...}}" ("{{$.id}}",
// "{{@@class.x@text}}") belongs to the rule engine, which evaluates it against its page.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/expected.h"

namespace vazoz::rules {

// The value of a "{{...}}" expression the URL layer does not evaluate itself; nothing when the
// expression cannot be evaluated.
using TemplateHook = std::function<std::optional<std::string>(std::string_view expression)>;

struct TemplateValues {
    std::string_view key;  // inserted as it is: the caller encodes it for the place it goes to
    int page = 1;
    TemplateHook hook;  // may be empty
};

// Every "<a,b,c>" page list replaced by its item for `page` (1-based; a page past the last
// item takes the last one, so "<,/{{page}}>" is "" on page 1 and "/{{page}}" after it).
std::string ChoosePageLists(std::string_view text, int page);

// Every "{{...}}" replaced by its value. The error is the first template that has none, as
// written ("{{java.x()}}"), or a page expression that cannot be computed.
Expected<std::string, std::string> FillTemplates(std::string_view text,
                                                 const TemplateValues& values);

// The text with every template FillTemplates fills by itself (key and page) replaced by "0":
// what is left over is what a script check has to look at.
std::string WithoutOwnTemplates(std::string_view text);

// The position just after the "}}" that closes the "{{" at `open`, or npos when none does.
size_t TemplateEnd(std::string_view text, size_t open);

}  // namespace vazoz::rules
