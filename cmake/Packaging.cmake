# Debian packages of the three programs (`./dev package`): ludo (the game with its data, desktop
# entry, icons and manual), ludo-server (the service with its unit, user, settings and data
# folder) and ludo-sim. Library dependencies come from dpkg-shlibdeps; the fonts the art names
# are declared by hand. See docs/packaging.md.
include(GNUInstallDirs)

set(packaging ${PROJECT_SOURCE_DIR}/cmake/packaging)
foreach(component game server sim)
    set(doc_name ludo)
    if(component STREQUAL "server")
        set(doc_name ludo-server)
    elseif(component STREQUAL "sim")
        set(doc_name ludo-sim)
    endif()
    install(FILES ${packaging}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${doc_name} COMPONENT ${component})
    ludo_install_gzipped(${packaging}/changelog ${CMAKE_INSTALL_DATADIR}/doc/${doc_name} changelog-${component}
                         ${component} changelog.gz)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ludo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(LUDO_PACKAGE_CONTACT "The Ludo developers <ludo@example.org>" CACHE STRING "Maintainer of the packages")
set(CPACK_PACKAGE_CONTACT "${LUDO_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME ludo)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-lato, fonts-league-spartan, fonts-dejavu-core")
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "board game of racing four pawns home by the roll of a die\nTwo to four players race four pawns from their yard into their home column;\na die decides every move. Classic, Quick and Master rules, computer\nopponents, offline play and online play through a ludo-server.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME ludo-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${packaging}/ludo-server/postinst;${packaging}/ludo-server/prerm;${packaging}/ludo-server/postrm;${packaging}/ludo-server/conffiles")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_COMPONENT_SERVER_DESCRIPTION
    "server of the Ludo game: accounts, player data, push and rooms\nOne port with a JSON HTTP API and a WebSocket for rooms and push, on\nSQLite or PostgreSQL. Runs as a systemd service under its own user.")

set(CPACK_DEBIAN_SIM_PACKAGE_NAME ludo-sim)
set(CPACK_COMPONENT_SIM_DESCRIPTION
    "simulator of Ludo matches between computer seats\nPlays whole matches on the game's own rules and prints statistics,\nfinishing shares with intervals and speed; analyses single positions.")

include(CPack)

# Everything the packages hold, for `./dev package` to build without the tests and benchmarks.
add_custom_target(package-contents)
add_dependencies(package-contents ludo ludo-server ludo-sim ludo-desktop-files man-ludo.6 man-ludo-sim.6
                 man-ludo-server.8 changelog-game changelog-server changelog-sim)
