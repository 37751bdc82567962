# `cmake --install` puts the programs in bin/, the desktop entry where desktop menus look for it
# (share/applications/), the icon in the hicolor theme and the AppStream metainfo in
# share/metainfo/. The stand-in of the sites is a test tool and stays in the build.
include(GNUInstallDirs)

install(TARGETS vazoz-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VAZOZ_GUI)
    install(TARGETS vazoz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # Software centres find the metainfo by the component's id.
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME io.github.vazoz.vazoz.metainfo.xml)
endif()
