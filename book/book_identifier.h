// The identifier of a novel's EPUB: a name-based UUID (version 5, SHA-1, in the URL namespace)
// of the novel's URL, so that every update of the same novel writes the same identifier and a
// reader keeps its place and notes.
#pragma once

#include <string>
#include <string_view>

namespace vazoz {

// "urn:uuid:" and the UUID in lower-case hex.
std::string BookIdentifier(std::string_view novelUrl);

}  // namespace vazoz
