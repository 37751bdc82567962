#include "tests/support/epubcheck.h"

#include <chrono>
#include <optional>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace vazoz::test {

EpubcheckVerdict CheckEpub(const std::filesystem::path& book, const std::filesystem::path& home,
                           const std::string& epubcheck, const std::string& java) {
    std::string program = epubcheck;
    std::vector<std::string> args = {book.string()};
    if (ReadBytes(epubcheck).starts_with("PK")) {
        program = java;
        args.insert(args.begin(), {"-jar", epubcheck});
    }
    const std::optional<ChildExit> result =
        RunChild(program, args, {"HOME=" + home.string()}, std::chrono::seconds(100));
    EpubcheckVerdict verdict;
    if (!result) {
        return verdict;
    }
    verdict.ran = true;
    verdict.report = result->out + result->err;
    verdict.clean = result->status == 0 &&
                    result->out.find("No errors or warnings detected") != std::string::npos;
    return verdict;
}

}  // namespace vazoz::test
