#include "testsites/rule_sites.h"
#include "testsites/rule_source_files.h"

namespace vazoz::testsites {

std::string FilledSource(std::string_view text, std::string_view base) {
    std::string filled;
    for (std::size_t at = text.find(kSourceAddressPlaceholder); at != std::string_view::npos;
         at = text.find(kSourceAddressPlaceholder)) {
        filled.append(text.substr(0, at)).append(base);
        text.remove_prefix(at + kSourceAddressPlaceholder.size());
    }
    return filled.append(text);
}

}  // namespace vazoz::testsites
