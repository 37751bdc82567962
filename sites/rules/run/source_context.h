// What every request of one rule source carries beyond its own description, whichever runner
// (search, a book's details, a download's workers) sends it: the source's cookie jar.
#pragma once

#include <memory>

#include "sites/rules/model/source_model.h"
#include "sites/rules/request/source_cookie_jar.h"

namespace vazoz::rules {

struct SourceContext {
    // The source's jar (enabledCookieJar); null: the source keeps no cookies, and its requests
    // carry none but those its headers write.
    std::shared_ptr<SourceCookieJar> cookies;
};

// The context of `source` for this process: its jar kept beside the stored sources.
SourceContext ContextOf(const RuleSource& source);

}  // namespace vazoz::rules
