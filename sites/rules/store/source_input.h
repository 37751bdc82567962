// What an import or a check reads: a source file, or an http(s) address that serves one,
// holding a source object or an array of them. The command line and the sources' window read
// them through these same calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "net/stop.h"
#include "sites/rules/model/source_document.h"
#include "text/expected.h"

namespace vazoz::rules {

struct InputFault {
    bool stopped = false;  // a stop request ended the fetch; there is no message then
    // "书源文件无法读取：<path>（<reason>）" or "书源地址无法读取：<url>（<reason>）".
    std::string message;
};

// True for an argument written as an address ("<scheme>://..."): it is never a file's name.
bool IsAddressArgument(std::string_view argument);

// The document in the file `path`, read up to kMaxSourceFileBytes.
Expected<SourceDocument, InputFault> ReadSourceFileInput(std::string_view path);

// The document at an http or https address, fetched through the request engine with the
// same size limit as a file; any other scheme is refused.
Expected<SourceDocument, InputFault> FetchSourceInput(std::string_view address, StopToken stop);

// One line for each element of the document that is not a source:
// "书源无法读取：<input> 第 <n> 项（<reason>）", or without "第 <n> 项" for a single object.
std::vector<std::string> NotSourceLines(std::string_view input, const SourceDocument& document);

}  // namespace vazoz::rules
