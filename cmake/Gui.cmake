# A window test program: Qt Test, headless, one program per window group. With REAL_SCREEN it
# runs on a virtual X server with a window manager instead (tests/gui/real_screen.sh), for what
# only a framed window drawn with the real fonts shows.
function(vazoz_add_gui_test name)
    cmake_parse_arguments(ARG "REAL_SCREEN" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vazoz_gui Qt6::Test ${ARG_LIBS} vazoz_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    if(ARG_REAL_SCREEN)
        find_program(XVFB Xvfb REQUIRED)
        find_program(OPENBOX openbox REQUIRED)
        add_test(NAME ${name}
                 COMMAND ${PROJECT_SOURCE_DIR}/tests/gui/real_screen.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 180)
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                TIMEOUT 180)
    endif()
endfunction()
