#include "book/cover_picture.h"

#include <array>

namespace vazoz {
namespace {

struct Signature {
    std::string_view magic;
    CoverPicture picture;
};

constexpr CoverPicture kJpeg{"jpg", "image/jpeg"};
constexpr CoverPicture kPng{"png", "image/png"};
constexpr CoverPicture kGif{"gif", "image/gif"};

constexpr std::array<Signature, 4> kSignatures = {{
    {std::string_view("\xFF\xD8\xFF", 3), kJpeg},
    {std::string_view("\x89PNG\r\n\x1A\n", 8), kPng},
    {"GIF87a", kGif},
    {"GIF89a", kGif},
}};

}  // namespace

std::optional<CoverPicture> CoverPictureOf(std::string_view bytes) {
    for (const Signature& signature : kSignatures) {
        if (bytes.starts_with(signature.magic)) {
            return signature.picture;
        }
    }
    return std::nullopt;
}

std::optional<CoverPicture> CoverPictureOfExtension(std::string_view extension) {
    for (const CoverPicture& picture : {kJpeg, kPng, kGif}) {
        if (picture.extension == extension) {
            return picture;
        }
    }
    return std::nullopt;
}

}  // namespace vazoz
