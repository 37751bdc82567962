#include "text/one_line_field.h"

namespace vazoz {

std::string OneLineField(std::string_view text) {
    std::string field;
    // Cut texts may end in the carriage return of a line break; it is dropped, and other
    // line breaks and tabs become spaces.
    for (char c : text) {
        if (c != '\r') {
            field += c == '\t' || c == '\n' ? ' ' : c;
        }
    }
    return field;
}

}  // namespace vazoz
