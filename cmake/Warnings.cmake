# One place for compiler flags: every target links vazoz_warnings, PRIVATE, so that the flags
# apply to its own sources and never leak to whoever links it.
option(VAZOZ_WERROR "Treat warnings as errors" OFF)
option(VAZOZ_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VAZOZ_TSAN "Build with ThreadSanitizer" OFF)
if(VAZOZ_SANITIZE AND VAZOZ_TSAN)
    message(FATAL_ERROR "VAZOZ_SANITIZE and VAZOZ_TSAN exclude each other: ASan and TSan cannot share a program")
endif()

add_library(vazoz_warnings INTERFACE)
target_compile_options(vazoz_warnings INTERFACE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
                                                -Woverloaded-virtual -Wold-style-cast)
if(VAZOZ_WERROR)
    target_compile_options(vazoz_warnings INTERFACE -Werror)
endif()
if(VAZOZ_SANITIZE)
    target_compile_options(vazoz_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                    -fno-sanitize-recover=undefined)
    target_link_options(vazoz_warnings INTERFACE -fsanitize=address,undefined)
endif()
if(VAZOZ_TSAN)
    target_compile_options(vazoz_warnings INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(vazoz_warnings INTERFACE -fsanitize=thread)
endif()
