// The name of the file that holds a source in the source folder: made from the host of its
// bookSourceUrl, so that a person finds a site's file by its name ("www.example.com.json").
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vazoz::rules {

// "<host>.json", or "<host>-2.json", "<host>-3.json", ... for the first name `taken` does not
// know. The host is lower-cased, a port is joined with "_" ("127.0.0.1_8080"), and only ASCII
// letters, digits, ".", "-" and "_" are kept (anything else becomes "_"), so the name is
// always a plain file name; a URL without a host gives "source".
std::string SourceFileName(std::string_view bookSourceUrl,
                           const std::function<bool(const std::string&)>& taken);

}  // namespace vazoz::rules
