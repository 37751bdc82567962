# The window layer: Qt Widgets classes of every subsystem in one static library, vazoz_gui,
# and the desktop program vazoz. Window files live beside the logic of their subsystem.
# Add a window source here, one per line.
add_library(vazoz_gui STATIC
    app/main_window.cpp
    app/outer_geometry.cpp
    app/qt_result_table.cpp
    app/queued_table_writer.cpp
    app/result_grid_model.cpp
    app/result_grid_view.cpp
    app/startup.cpp
    catalogue/details_window.cpp
    download/progress_window.cpp
    settings/about_window.cpp
    settings/settings_window.cpp
    settings/update_window.cpp
)
target_include_directories(vazoz_gui PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vazoz_gui PUBLIC vazoz_core Qt6::Widgets Qt6::Network vazoz_warnings)

add_executable(vazoz app/main.cpp)
target_link_libraries(vazoz PRIVATE vazoz_gui vazoz_warnings)

# A window test program: Qt Test, headless, one program per window group.
function(vazoz_add_gui_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vazoz_gui Qt6::Test ${ARG_LIBS} vazoz_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 180)
endfunction()
