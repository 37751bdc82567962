# `cmake --install` puts the programs in bin/ and the desktop entry where desktop menus look
# for it (share/applications/). The stand-in of the sites is a test tool and stays in the build.
include(GNUInstallDirs)

if(TARGET vazoz-cli)
    install(TARGETS vazoz-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vazoz)
    install(TARGETS vazoz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
