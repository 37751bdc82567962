# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
# Its dependencies are the packages of the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_PACKAGE_NAME vazoz)
set(CPACK_PACKAGE_VENDOR "vazoz")
set(CPACK_PACKAGE_CONTACT "vazoz@qq.com")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Find Chinese web novels and download them as text files")
set(CPACK_PACKAGE_DESCRIPTION
    "vazoz finds Chinese web novels on two novel sites, lists them by title search or from a \
ranking, shows a novel's cover and synopsis, and downloads whole novels chapter by chapter into \
plain text files. vazoz-cli does the same from a terminal.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vazoz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the buttons of its message boxes and dialogs) in Chinese; without it they are
# in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
