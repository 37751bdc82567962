// A source read from its JSON object, and written back into it.
//
// Files in the wild hold fields of the wrong type; they are read leniently, in one defined way:
//   - a text field: a string as it is; a number as its JSON text ("12", "1.5"); a boolean as
//     "true" or "false"; null, an object or an array as "". `header` alone also takes an
//     object, whose JSON text it keeps;
//   - `bookSourceType`: an integer as it is; a string of digits as its number; anything else,
//     and a missing field, is 0 (text);
//   - `enabled`: a boolean as it is; a number is true unless 0; the strings "false", "0", "no"
//     and "off" (any case, blanks around ignored) are false; anything else, and a missing
//     field, is true (as in the format);
//   - a rule group: an object, or a string that holds one (as older files have it); anything
//     else is a group without rules.
// A source needs a `bookSourceUrl` that is not blank: it is the source's identity.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

#include "sites/rules/model/source_model.h"
#include "text/expected.h"

namespace vazoz::rules {

using Json = nlohmann::ordered_json;

enum class EntryFault {
    kNotObject,  // an array element that is not a JSON object
    kNoUrl,      // an object without a bookSourceUrl
    kRepeated,   // a source whose bookSourceUrl an earlier one of the folder has
};

std::string EntryFaultText(EntryFault fault);

Expected<RuleSource, EntryFault> SourceFromJson(const Json& object);
// SourceFromJson without the original object, for a reader that holds only the fields and reads
// the object again from its file when it writes the source back.
Expected<RuleSource, EntryFault> SourceFieldsFromJson(const Json& object);

// The source's original object with every known field that differs from what was read from it
// written over it, in the field's own type (a text as a string, `bookSourceType` as a number,
// `enabled` as a boolean). Fields
// the model does not know, and known ones left as they were read, stay exactly as they were.
Json SourceToJson(const RuleSource& source);

}  // namespace vazoz::rules
