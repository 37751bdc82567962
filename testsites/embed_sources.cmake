# Writes OUTPUT, a C++ file that holds each of FILES (a list of paths) as a string, so that the
# stand-in carries its book-source files without knowing where the source tree is. Every byte
# is written as a hexadecimal escape: the files' own quotes and backslashes need no care.
set(entries "")
foreach(path IN LISTS FILES)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR bytes "${digits} / 2")
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    get_filename_component(name "${path}" NAME)
    string(APPEND entries "    {\"${name}\", std::string_view(\"${escaped}\", ${bytes})},\n")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made by testsites/embed_sources.cmake from testsites/sources/; edit those files instead.
#include \"testsites/rule_source_files.h\"

namespace vazoz::testsites {
namespace {

constexpr SourceFile kFiles[] = {
${entries}};

}  // namespace

std::span<const SourceFile> RuleSourceFiles() {
    return kFiles;
}

}  // namespace vazoz::testsites
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
