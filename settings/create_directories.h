// Creating the work folders.
#pragma once

#include "text/text.h"

namespace vazoz {

// Creates every missing folder along the "/"-separated `path`: -1 when it is blank or a level
// cannot be created, 0 when it existed, 1 when created. On 0 or 1 `path` ends with one "/".
// On failure only the folders this call created are removed again.
int CreateDirectories(Text& path);

}  // namespace vazoz
