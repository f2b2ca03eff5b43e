# The Debian package (cpack -G DEB, run by scripts/package): what the install
# rules put under /usr, with the shared library dependencies computed by
# dpkg-shlibdeps (the program opens libcurl only at its first download, but
# brontal-statserver links it, so shlibdeps names it too). Named here: what
# the launcher and the windows' look need; the live gateway's HTTPS wants the
# CA certificates.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brontal)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brontal_dev)
set(CPACK_PACKAGE_CONTACT "Brontal_dev <brontal@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tracker of World of Tanks player and clan statistics")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/brontal/brontal)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "curl, fonts-crosextra-carlito, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary before it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brontal is a desktop program with a Russian interface that follows a World
of Tanks player and clan: it keeps dated snapshots of a player's statistics
and compares two of them on four tabs, with the efficiency rating; the clan
window refreshes every member and computes the clan rating.

It comes with brontal-statserver, a local statistics server with a simulated
world or a gateway to the game's public statistics API, and brontal-launch,
which starts both from the desktop menu.")
include(CPack)
