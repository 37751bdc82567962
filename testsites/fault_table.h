// Which fault, if any, an address carries.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "testsites/stand_in.h"

namespace vazoz::testsites {

// The request target an address names: "http://host:port/a?b", "host:port/a?b" and "/a?b"
// all give "/a?b"; an address without a path gives "/".
std::string TargetOf(std::string_view address);

class FaultTable {
  public:
    void Set(std::string_view address, Fault fault);
    void SetForAll(Fault fault);
    void Clear();
    // The fault of a request target: one set for the target with its query, else for its
    // path, else the one set for all.
    std::optional<Fault> For(std::string_view target) const;

  private:
    std::map<std::string, Fault, std::less<>> byTarget_;
    std::optional<Fault> forAll_;
};

}  // namespace vazoz::testsites
