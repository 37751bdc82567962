/*
 * Hands out one shared cookie jar for each pair of file path and source URL, from a process-wide
 * map behind a mutex. The first request for a pair reads the jar's file, adds the cookies of the
 * source's own headers and installs a keeper that rewrites the file; later requests get the same
 * pointer and read nothing. A file whose first line is not the source's URL counts as no jar.
 */
#include "sites/rules/store/source_cookie_jars.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "settings/whole_file.h"
#include "sites/rules/model/source_text.h"
#include "sites/rules/request/request_description.h"
#include "sites/rules/store/source_file_name.h"
#include "sites/rules/store/source_store.h"

namespace vazoz::rules {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kJarFolder = "cookies";
// A jar file past this is no jar the program wrote: it is not read.
constexpr std::uintmax_t kMaxJarFileBytes = 1u << 20;

// 64-bit FNV-1a: each byte is xored in first, then the product wraps modulo 2^64. The value is
// part of file names on disk, so a change here would leave the stored jars unfound. The cast keeps
// the result the same where char is signed.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The file holds the source's address on its first line, so that a jar is never read for
// another source, and the jar on its second.
std::string JarFileText(std::string_view url, std::string_view jar) {
    return std::string(url) + "\n" + std::string(jar) + "\n";
}

// Gives an empty string for a file that is missing, too large, unreadable or another source's; the
// jar then starts empty.
std::string StoredJar(const fs::path& file, std::string_view url) {
    std::error_code error;
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > kMaxJarFileBytes) {
        return {};
    }
    const std::optional<std::string> text = ReadWholeFile(file);
    if (!text) {
        return {};
    }
    const std::size_t lineEnd = text->find('\n');
    if (lineEnd == std::string::npos || std::string_view(*text).substr(0, lineEnd) != url) {
        return {};
    }
    // For "u\na=1\n" lineEnd is 1 and jarEnd is 5, so 5 - 1 - 1 = 3 characters, "a=1", are taken.
    const std::size_t jarEnd = text->find('\n', lineEnd + 1);
    return text->substr(lineEnd + 1,
                        jarEnd == std::string::npos ? std::string::npos : jarEnd - lineEnd - 1);
}

// Joins the values of all headers named "cookie" in any letter case: "a=1" and "b=2" give "a=1;
// b=2".
std::string HeaderCookies(const RuleSource& source) {
    std::string cookies;
    for (const HttpHeader& header : SourceHeaders(source)) {
        if (Lower(header.name) == "cookie") {
            cookies += cookies.empty() ? "" : "; ";
            cookies += header.value;
        }
    }
    return cookies;
}

std::shared_ptr<SourceCookieJar> MakeJar(const RuleSource& source, const fs::path& file) {
    SourceCookieJar::Keeper keeper;
    std::string stored;
    if (!file.empty()) {
        stored = StoredJar(file, source.url);
        // The keeper outlives this call inside the jar, so it captures copies of the path and the
        // URL.
        keeper = [file, url = source.url](const std::string& jar) {
            std::error_code ignored;
            fs::create_directories(file.parent_path(), ignored);
            // A jar that cannot be written still serves this run; the next run starts anew.
            ReplaceFileAtomically(file, JarFileText(url, jar));
        };
    }
    auto jar = std::make_shared<SourceCookieJar>(stored, std::move(keeper));
    jar->Absorb(HeaderCookies(source));
    return jar;
}

}  // namespace

fs::path CookieJarFolder(const fs::path& sourceFolder) {
    return sourceFolder / std::string(kJarFolder);
}

std::string CookieJarFileName(std::string_view bookSourceUrl) {
    // A predicate that knows no name yields the plain "<stem>.json", so the five characters cut
    // off next are always there.
    std::string name = SourceFileName(bookSourceUrl, [](const std::string&) { return false; });
    name.resize(name.size() - std::string_view(".json").size());
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(bookSourceUrl)));
    return name + "-" + hash + ".txt";
}

std::shared_ptr<SourceCookieJar> CookieJarOf(const RuleSource& source,
                                             const fs::path& sourceFolder) {
    if (!source.cookieJar) {
        return nullptr;
    }
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::shared_ptr<SourceCookieJar>> jars;
    const fs::path file = sourceFolder.empty()
                              ? fs::path()
                              : CookieJarFolder(sourceFolder) / CookieJarFileName(source.url);
    // Held while MakeJar reads the file as well, so that two threads asking at once cannot make
    // two jars that overwrite each other's file.
    std::lock_guard lock(mutex);
    // A new key starts as a null pointer, filled in place below. Without a folder the path part is
    // empty and the URL alone tells jars apart.
    std::shared_ptr<SourceCookieJar>& jar = jars[{file.string(), source.url}];
    if (!jar) {
        jar = MakeJar(source, file);
    }
    return jar;
}

std::shared_ptr<SourceCookieJar> CookieJarOf(const RuleSource& source) {
    return CookieJarOf(source, SourceFolder());
}

}  // namespace vazoz::rules
