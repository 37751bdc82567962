// Which kind of picture a cover's bytes are, by their first bytes: a site that has no cover
// answers with an HTML page or an empty body, and such bytes must not become a book's cover.
#pragma once

#include <optional>
#include <string_view>

namespace vazoz {

struct CoverPicture {
    std::string_view extension;  // "jpg", "png" or "gif"
    std::string_view mediaType;  // "image/jpeg", "image/png" or "image/gif"
};

std::optional<CoverPicture> CoverPictureOf(std::string_view bytes);
// The kind a cover file of the book is named after ("cover.png" is a PNG).
std::optional<CoverPicture> CoverPictureOfExtension(std::string_view extension);

}  // namespace vazoz
