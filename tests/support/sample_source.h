// A small book source in the legado format, for the tests of the store, the command line and the
// windows.
#pragma once

#include <string>

namespace vazoz::test {

// A source object that can be used here, with `more` members (each ending with a comma) in
// front of its rules.
inline std::string SampleSource(const std::string& name, const std::string& url,
                                const std::string& more = "") {
    return R"({"bookSourceName":")" + name + R"(","bookSourceUrl":")" + url + R"(",)" + more +
           R"("searchUrl":"/search?q={{key}}",)"
           R"("ruleSearch":{"bookList":"class.book","name":"tag.a@text","bookUrl":"tag.a@href"},)"
           R"("ruleToc":{"chapterList":"id.list@tag.a","chapterName":"text","chapterUrl":"href"},)"
           R"("ruleContent":{"content":"id.content@html"}})";
}

}  // namespace vazoz::test
