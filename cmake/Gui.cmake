# The window layer: one static library, vazoz_gui. It starts empty; ui/ and app/ fill it, and
# each core folder adds its own window files under if(VAZOZ_GUI).
add_library(vazoz_gui STATIC)
target_include_directories(vazoz_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vazoz_gui PUBLIC vazoz_core Qt6::Widgets Qt6::Network PRIVATE Qt6::Svg vazoz_warnings)
# Every text that reaches Qt goes through an explicit conversion (GBK or UTF-8, never a guess),
# and every connection names the object whose lifetime ends it.
target_compile_definitions(vazoz_gui PUBLIC QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT)

# A window test program: Qt Test, headless, one program per window group.
function(vazoz_add_gui_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vazoz_gui Qt6::Test ${ARG_LIBS} vazoz_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
endfunction()
