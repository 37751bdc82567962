// A source made ready to run, once: the rules that cannot run here left out, its header lines
// and base address, and every rule parsed. Read-only once made, so that every runner of the
// source, on any thread, shares one.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sites/rules/engine/rule.h"
#include "sites/rules/model/source_model.h"
#include "sites/rules/request/request_description.h"

namespace vazoz::rules {

class CompiledSource {
  public:
    // `source` as its file gives it: checked, and what cannot run here emptied (RunnableSource).
    explicit CompiledSource(const RuleSource& source);

    const RuleSource& source() const { return source_; }
    const std::vector<HttpHeader>& headers() const { return headers_; }
    const std::string& baseUrl() const { return baseUrl_; }
    // The rule of one of the source's rule texts, as parsed when the source was compiled; a
    // text that is none of them is parsed now.
    Expected<Rule, RuleError> Parsed(std::string_view text) const;

  private:
    RuleSource source_;
    std::vector<HttpHeader> headers_;
    std::string baseUrl_;
    std::map<std::string, Expected<Rule, RuleError>, std::less<>> rules_;
};

using SharedSource = std::shared_ptr<const CompiledSource>;

}  // namespace vazoz::rules
