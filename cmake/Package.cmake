# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs,
# with the programs stripped. Its dependencies are the packages of the shared libraries the
# programs link (dpkg-shlibdeps); Debian's own checker, lintian, finds nothing to say about it
# (the test package_passes_lintian).
set(CPACK_PACKAGE_NAME vazoz)
set(CPACK_PACKAGE_VENDOR "青禾vazoz developers")
set(CPACK_PACKAGE_CONTACT "${VAZOZ_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "find Chinese web novels and download them as TXT or EPUB books")
# One line of the package's description is at most 80 characters, as Debian's tools show it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "vazoz finds Chinese web novels on two novel sites, by title search or from a\n"
    "ranking list, shows a novel's cover and synopsis, and downloads whole novels\n"
    "chapter by chapter into TXT files (GBK or UTF-8) or EPUB books.\n"
    "Downloads retry what a bad network loses and name the chapter that failed.\n"
    "Every novel goes on a bookshelf, from which an update fetches only the\n"
    "chapters added since and continues a download that was interrupted.\n"
    "vazoz-cli does the same from a terminal.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY vazoz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows and the books are Chinese text: without a CJK font they show empty boxes. Qt's
# own texts (the buttons of its message boxes and dialogs) are in Chinese only with its
# translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk, qt6-translations-l10n")
include(CPack)
