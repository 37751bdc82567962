// The markers carry the exact byte counts and line ends the sites' pages are cut with.
#include <gtest/gtest.h>

#include "testsites/markers.h"

namespace vazoz::testsites {
namespace {

struct MarkerCase {
    const char* name;
    const std::string& marker;
    std::size_t bytes;
    char last;
};

class MarkerBytes : public testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerBytes, HasItsByteCountAndEnding) {
    const MarkerCase& c = GetParam();
    EXPECT_EQ(c.marker.size(), c.bytes);
    EXPECT_EQ(c.marker.back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerBytes,
    testing::Values(MarkerCase{"SiteABlockEnd", markers::kSiteABlockEnd, 166, '>'},
                    MarkerCase{"SiteAAuthorEnd", markers::kSiteAAuthorEnd, 135, '>'},
                    MarkerCase{"AuthorFiller", markers::kAuthorFiller, 153, ' '},
                    MarkerCase{"SiteBPieceEnd", markers::kSiteBPieceEnd, 78, '\r'},
                    MarkerCase{"SiteAListStart", markers::kSiteAListStart, 110, ' '},
                    MarkerCase{"SiteAListEnd", markers::kSiteAListEnd, 43, '\r'},
                    MarkerCase{"SiteATextStart", markers::kSiteATextStart, 24, '\t'},
                    MarkerCase{"SiteATextEnd", markers::kSiteATextEnd, 67, '\r'},
                    MarkerCase{"SiteBListStart", markers::kSiteBListStart, 25, '\r'},
                    MarkerCase{"SiteBCoverStart", markers::kSiteBCoverStart, 35, '"'},
                    MarkerCase{"SiteBSynopsisEnd", markers::kSiteBSynopsisEnd, 7, ' '},
                    MarkerCase{"NbspRun", markers::kNbspRun, 24, ';'}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

TEST(Markers, SiteBCoverStartHoldsSixTabsBeforeTheImage) {
    EXPECT_NE(markers::kSiteBCoverStart.find("\r\n" + std::string(6, '\t') + "<img"),
              std::string::npos);
}

}  // namespace
}  // namespace vazoz::testsites
