#include "settings/update_check.h"

#include "net/encoding.h"
#include "net/simple_fetch.h"
#include "settings/version.h"
#include "text/text_between.h"

namespace vazoz {
namespace {

constexpr int kLineBreakLimit = 10;
constexpr std::size_t kRecordFields = 4;

}  // namespace

UpdateRecord FetchUpdateRecord(std::string_view updatePageUrl, StopToken stop) {
    const Text page = Utf8ToGbk(SimpleFetch(updatePageUrl, std::move(stop)));
    return Split(TextBetween(page, "<p>", "</p>"), "|");
}

bool AnnouncesUpdate(const UpdateRecord& record) {
    return record.size() >= kRecordFields && record[kVersionField] != kProgramVersion;
}

Text UpdateNotes(const Text& changes) {
    return Replace(changes, Gbk("#换行符"), "\r\n", 1, kLineBreakLimit, true);
}

bool IsWebAddress(std::string_view address) {
    return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace vazoz
