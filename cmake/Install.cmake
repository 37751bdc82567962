# `cmake --install` puts the programs in bin/, their manual pages in share/man/man1/, the
# copyright file and the changelog in share/doc/vazoz/, the desktop entry where desktop menus
# look for it (share/applications/), the icon in the hicolor theme and the AppStream metainfo in
# share/metainfo/. The stand-in of the sites is a test tool and stays in the build.
include(GNUInstallDirs)

# Who answers for the package: its maintainer, and the signature of its changelog.
set(VAZOZ_MAINTAINER "青禾vazoz developers <vazoz@users.noreply.invalid>")

# Manual pages and the changelog are installed as Debian wants them: gzip -9 without a time
# stamp, so that the same sources make the same package.
find_program(GZIP gzip REQUIRED)
set(VAZOZ_DOC_DIR ${PROJECT_BINARY_DIR}/doc)
set(VAZOZ_GZIPPED "")
function(vazoz_gzip source name)
    add_custom_command(OUTPUT ${VAZOZ_DOC_DIR}/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${VAZOZ_DOC_DIR}/${name}
                       COMMAND ${GZIP} -9nf ${VAZOZ_DOC_DIR}/${name}
                       DEPENDS ${source}
                       VERBATIM)
    set(VAZOZ_GZIPPED ${VAZOZ_GZIPPED} ${VAZOZ_DOC_DIR}/${name}.gz PARENT_SCOPE)
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${VAZOZ_DOC_DIR}/changelog.in @ONLY)
vazoz_gzip(${VAZOZ_DOC_DIR}/changelog.in changelog)
vazoz_gzip(${PROJECT_SOURCE_DIR}/cli/vazoz-cli.1 vazoz-cli.1)
if(VAZOZ_GUI)
    vazoz_gzip(${PROJECT_SOURCE_DIR}/app/vazoz.1 vazoz.1)
endif()
add_custom_target(vazoz_docs ALL DEPENDS ${VAZOZ_GZIPPED})

install(TARGETS vazoz-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VAZOZ_DOC_DIR}/vazoz-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${VAZOZ_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(VAZOZ_GUI)
    install(TARGETS vazoz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${VAZOZ_DOC_DIR}/vazoz.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    # Software centres find the metainfo by the component's id.
    install(FILES ${PROJECT_SOURCE_DIR}/app/vazoz.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo RENAME io.github.vazoz.vazoz.metainfo.xml)
endif()
