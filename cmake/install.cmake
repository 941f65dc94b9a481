# Where the programs and their data go, in the build folder and installed.
#
#   cmake --install build [--prefix DIR]      (DESTDIR is honoured)
#   bash scripts/package-deb.sh                (the Debian package, via CPack)
#
# Installed as Debian's chess programs are: the programs in the games bin
# folder, their data in a folder of their own under share/games, the manual
# pages in section 6, xboard's plugin file and logo where xboard looks, and
# the handheld game's menu entry and icon. The build folder holds the same
# data folder under itself (build/share/games/zarnik), so the programs find
# their data in the same way from build/ and from an installed tree.
include(GNUInstallDirs)

set(ZARNIK_INSTALL_BINDIR games CACHE STRING "Folder of the programs, relative to the prefix")
set(ZARNIK_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/zarnik CACHE STRING
    "Folder of the programs' data (book, pictures, keyboard skins, help), relative to the prefix")
foreach(dir ZARNIK_INSTALL_BINDIR ZARNIK_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the prefix: ${${dir}}")
  endif()
endforeach()

# The programs look for their data relative to their own folder (see
# engine/commands/paths.h), and only when their own path is unknown in the
# prefix's.
file(RELATIVE_PATH ZARNIK_DATA_FROM_BIN /${ZARNIK_INSTALL_BINDIR} /${ZARNIK_INSTALL_DATADIR})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/engine/commands/paths.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  ZARNIK_DATA_FROM_BIN="${ZARNIK_DATA_FROM_BIN}"
  ZARNIK_DATA_IN_TREE="${ZARNIK_INSTALL_DATADIR}"
  ZARNIK_DATA_INSTALLED="${CMAKE_INSTALL_PREFIX}/${ZARNIK_INSTALL_DATADIR}")

# --- the data: the book for both programs; pictures, keyboard skins and the
# help text for the game. Folders are copied whole; a missing file is left out
# (the book is optional).
set(ZARNIK_DATA_FILES book/book.dat)
set(ZARNIK_DATA_FOLDERS)
if(TARGET zarnik-gp2x)
  list(APPEND ZARNIK_DATA_FILES help/help.txt)
  list(APPEND ZARNIK_DATA_FOLDERS images graphics)
endif()

# Copies the data into a folder at build time, and makes the empty folders
# named in the comma-separated list empty_folders.
function(zarnik_stage_data target to empty_folders)
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DTO=${to}
            "-DFILES=${ZARNIK_DATA_FILES}" "-DFOLDERS=${ZARNIK_DATA_FOLDERS}" -DEMPTY=${empty_folders}
            -P ${PROJECT_SOURCE_DIR}/cmake/stage-data.cmake
    COMMENT "Staging the programs' data in ${to}" VERBATIM)
endfunction()

zarnik_stage_data(zarnik-data ${CMAKE_BINARY_DIR}/${ZARNIK_INSTALL_DATADIR} "")
add_dependencies(zarnik zarnik-data)

if(TARGET zarnik-gp2x)
  # The handheld game can also run in a folder holding all it reads and
  # writes, as on the console: build/gp2x/ gets the data and empty save/ and
  # scr/ folders. Start it there:  cd build/gp2x && ../zarnik-gp2x
  set(GP2X_RUN_DIR ${CMAKE_BINARY_DIR}/gp2x)
  zarnik_stage_data(gp2x-run-folder ${GP2X_RUN_DIR} save,scr)
  add_dependencies(zarnik-gp2x gp2x-run-folder zarnik-data)
endif()

# --- install rules
install(TARGETS zarnik RUNTIME DESTINATION ${ZARNIK_INSTALL_BINDIR})
foreach(file ${ZARNIK_DATA_FILES})
  install(FILES ${file} DESTINATION ${ZARNIK_INSTALL_DATADIR} OPTIONAL)
endforeach()
foreach(folder ${ZARNIK_DATA_FOLDERS})
  install(DIRECTORY ${folder} DESTINATION ${ZARNIK_INSTALL_DATADIR})
endforeach()

set(ZARNIK_DIST ${PROJECT_SOURCE_DIR}/dist/linux)
set(ZARNIK_FULL_BINDIR ${CMAKE_INSTALL_PREFIX}/${ZARNIK_INSTALL_BINDIR})
set(ZARNIK_FULL_DATADIR ${CMAKE_INSTALL_PREFIX}/${ZARNIK_INSTALL_DATADIR})

# Manual pages, with this build's folders filled in, gzipped as Debian keeps them.
set(ZARNIK_PAGES zarnik)
if(TARGET zarnik-gp2x)
  list(APPEND ZARNIK_PAGES zarnik-gp2x)
endif()
foreach(page ${ZARNIK_PAGES})
  configure_file(${ZARNIK_DIST}/${page}.6.in ${CMAKE_BINARY_DIR}/man/${page}.6 @ONLY)
  file(ARCHIVE_CREATE OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.6.gz PATHS ${CMAKE_BINARY_DIR}/man/${page}.6
       FORMAT raw COMPRESSION GZip MTIME 0)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endforeach()

# xboard's engine list: every *.eng file of its plugin folder, with a logo
# of the same name beside it.
install(FILES ${ZARNIK_DIST}/zarnik.eng DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/xboard)
install(FILES ${ZARNIK_DIST}/zarnik.png DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/games/plugins/logos)

if(TARGET zarnik-gp2x)
  install(TARGETS zarnik-gp2x RUNTIME DESTINATION ${ZARNIK_INSTALL_BINDIR})
  configure_file(${ZARNIK_DIST}/zarnik-gp2x.desktop.in ${CMAKE_BINARY_DIR}/desktop/zarnik-gp2x.desktop @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/zarnik-gp2x.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${ZARNIK_DIST}/zarnik-gp2x.png DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/64x64/apps)
  install(FILES ${ZARNIK_DIST}/zarnik-gp2x.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
endif()

# --- the Debian package (CPack's DEB generator). Its version is the
# engine's own; the libraries it needs are read off the programs by
# dpkg-shlibdeps, so nothing of the build machine is named.
file(STRINGS ${PROJECT_SOURCE_DIR}/engine/commands/info_commands.cpp ZARNIK_VERSION_LINE
     REGEX "ENGINE_VERSION\\[\\] = \"")
string(REGEX REPLACE ".*\"([^\"]+)\".*" "\\1" ZARNIK_VERSION "${ZARNIK_VERSION_LINE}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_NAME zarnik)
set(CPACK_PACKAGE_VERSION ${ZARNIK_VERSION})
set(CPACK_PACKAGE_CONTACT "Zarnik Chess developers <zarnik@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for xboard, and a chess game for the GP2X handheld")
set(CPACK_PACKAGE_DESCRIPTION
    "Zarnik Chess is a chess engine with its own text command language that also\n"
    "speaks the xboard and UCI protocols, so chess interfaces such as xboard can\n"
    "play it (it installs itself in xboard's engine list). The package also holds\n"
    "zarnik-gp2x, the chess game written for the GP2X handheld, which runs on a\n"
    "desktop in a small window driven from the keyboard.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
include(CPack)
