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
    // path, else the one set for all. Counts the request against a fault that holds for its
    // first requests only; one whose count is used up answers nothing.
    std::optional<Fault> Take(std::string_view target);

  private:
    struct Entry {
        Fault fault;
        int taken = 0;
    };
    static std::optional<Fault> TakeFrom(Entry& entry);

    std::map<std::string, Entry, std::less<>> byTarget_;
    std::optional<Entry> forAll_;
};

}  // namespace vazoz::testsites
