#include "app/command_line.h"

#include <string_view>

#include "settings/version.h"

namespace vazoz {
namespace {

constexpr std::string_view kUsage =
    "用法 / Usage: vazoz [--help | --version] [Qt 选项 / Qt options]\n"
    "\n"
    "青禾vazoz 的桌面程序：查找中文网络小说并下载为 TXT 或 EPUB 书籍。\n"
    "The desktop program of 青禾vazoz: finds Chinese web novels and downloads them as TXT or\n"
    "EPUB books.\n"
    "\n"
    "选项 / Options:\n"
    "  --help, -h  显示本用法 / shows this usage\n"
    "  --version   显示版本 / shows the version\n"
    "\n"
    "Qt 程序的标准选项（如 -platform NAME、-display DISPLAY）照常使用。\n"
    "The standard options of Qt programs (such as -platform NAME, -display DISPLAY) work as\n"
    "in every Qt program.\n"
    "终端中的下载、书架与书源见 vazoz-cli --help。\n"
    "Downloads, the bookshelf and book sources from a terminal: vazoz-cli --help.\n";

}  // namespace

std::optional<int> AnswerOwnOptions(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            out << "vazoz " << kProgramVersion << '\n';
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace vazoz
