# A floor of the program is one static library: the tree's root on its include path, so that
# every include names its folder, and the warning flags on its own sources only.
function(vazoz_add_floor name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} vazoz_warnings)
endfunction()
