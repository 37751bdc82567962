// A table's columns as a window lays them out: each one's width in pixels and its caption
// (UTF-8 in the source, however the table shows it).
#pragma once

namespace vazoz {

struct ColumnSetUp {
    int width;
    const char* header;
};

}  // namespace vazoz
