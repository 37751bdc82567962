// Cover pictures: small valid JPEG and PNG files, different for every novel, so a test can
// tell which novel's cover it got.
#pragma once

#include <string>

namespace vazoz::testsites {

// A 24 x 32 baseline JPEG carrying `tag` in a comment segment.
std::string JpegCover(const std::string& tag);
// A 120 x 150 RGB PNG whose colour comes from `colourSeed`.
std::string PngCover(unsigned colourSeed);

}  // namespace vazoz::testsites
