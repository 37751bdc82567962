// One stand-in for the tests that only read pages; tests that set faults or read the request
// log start their own. Also readable failure output for the manifest's values.
#pragma once

#include <ostream>

#include "testsites/stand_in.h"

namespace vazoz::testsites {

StandIn& SharedStandIn();

// GBK values shown in UTF-8, line breaks and tabs escaped.
void PrintTo(const ExpectedRow& row, std::ostream* out);
void PrintTo(const ChapterInfo& chapter, std::ostream* out);

}  // namespace vazoz::testsites
