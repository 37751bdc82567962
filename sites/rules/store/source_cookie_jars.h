// Where the sources' cookie jars live between runs: one file a source in <source folder>/cookies/
// (a folder, which the store never takes for a source file), so that an update next week still
// carries the session its site set. A jar lives for the whole process once it is first asked
// for; one source's jar is never another's.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "sites/rules/model/source_model.h"
#include "sites/rules/request/source_cookie_jar.h"

namespace vazoz::rules {

// <source folder>/cookies
std::filesystem::path CookieJarFolder(const std::filesystem::path& sourceFolder);

// "<host>-<16 hexadecimal digits>.txt": the host as the source's own file is named, and a
// hash of the whole bookSourceUrl, so that two sources of one host keep two jars.
std::string CookieJarFileName(std::string_view bookSourceUrl);

// The jar of `source` for this process, kept in CookieJarFolder(sourceFolder): read from its
// file when first asked for, the "Cookie" of the source's header merged over it (the header's
// values win), and written back after each change (a new file renamed over the old). Null for
// a source that keeps no cookies (no enabledCookieJar), and for every source when
// `sourceFolder` is empty the jar lives in memory alone.
std::shared_ptr<SourceCookieJar> CookieJarOf(const RuleSource& source,
                                             const std::filesystem::path& sourceFolder);
// The same in the folder of the stored sources (SourceFolder()).
std::shared_ptr<SourceCookieJar> CookieJarOf(const RuleSource& source);

}  // namespace vazoz::rules
