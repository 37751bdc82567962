#include "download/safe_file_name.h"

#include <gtest/gtest.h>

#include "net/encoding.h"

namespace vazoz {
namespace {

TEST(SafeFileName, KeepsTheTitleInsideTheDownloadFolder) {
    const struct {
        Text title;
        Text name;
    } cases[] = {
        {Gbk("示例小说"), Gbk("示例小说")},
        {"a/b", "a_b"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"/", "_"},
        {".", "_"},
        {"..", "_"},
        {"", "_"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"a\\b:c*d", "a\\b:c*d"},  // Linux file names allow every byte but "/" and NUL
        // The file system reads bytes: a "/" after a lead byte still separates folders there.
        {"\x81/x", "\x81_x"},
        {Gbk("前/后"), Gbk("前_后")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafeFileName(c.title), c.name) << c.title;
    }
}

}  // namespace
}  // namespace vazoz
