// The line that `source list` and `source check` print for a rule source.
#pragma once

#include <optional>
#include <string>

#include "sites/rules/model/source_model.h"
#include "sites/rules/store/source_usability.h"

namespace vazoz::rules {

// Tab-separated: name, URL, group, 启用 or 停用, 规则, and StatusText. Tabs and line breaks
// inside a cell (source files have names and URLs with them) become spaces, so that a line is
// always one line of six cells.
std::string SourceListLine(const RuleSource& source, const Usability& usability);

// "书源速率无效：<name>：concurrentRate（<value>），按每 1000 毫秒最多 1 次请求" for a source whose
// concurrentRate is neither form it can take; nothing for any other source.
std::optional<std::string> MalformedRateLine(const RuleSource& source);

}  // namespace vazoz::rules
