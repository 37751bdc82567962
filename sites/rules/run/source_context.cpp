/*
 * Asks CookieJarOf for the jar at each call, keeping nothing here.
 */
#include "sites/rules/run/source_context.h"

#include "sites/rules/store/source_cookie_jars.h"

namespace vazoz::rules {

SourceContext ContextOf(const RuleSource& source) {
    return SourceContext{CookieJarOf(source)};
}

}  // namespace vazoz::rules
