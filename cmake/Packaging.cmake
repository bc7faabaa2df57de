# The Debian package (cpack -G DEB in a Linux build; scripts/package.sh).
# Everything the program loads beside itself lives in libexec/qinglan, found
# through /proc/self/exe: the program, its key watcher, its sound card module
# and the skin library file, which the package carries so that the installed
# program never writes into a system folder. bin/qinglan links to it. Not
# lib/qinglan: a module there makes CPack run ldconfig on install, which a
# private module does not need.
set(QINGLAN_APP_ID "com.example.qinglan" CACHE STRING
    "Reverse-DNS id of the desktop entry and the AppStream metainfo")
set(QINGLAN_SCREENSHOTS_URL "https://www.example.com/qinglan/screenshots" CACHE STRING
    "Address of the folder holding docs/screenshots, named in the AppStream metainfo")
set(QINGLAN_PACKAGE_MAINTAINER "Qinglan maintainers <maintainers@example.com>" CACHE STRING
    "Maintainer field of the Debian package")

set(private_dir libexec/qinglan)
install(TARGETS qinglan qinglan-key-watcher RUNTIME DESTINATION ${private_dir})
install(TARGETS qinglan-sound-card LIBRARY DESTINATION ${private_dir})
# The bytes the program would write there itself (app/skin_library.h).
install(FILES ${PROJECT_SOURCE_DIR}/assets/data/qinglan_skin.dat DESTINATION ${private_dir}
        RENAME .qinglan_skin.dat)

set(staged ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${staged})
file(CREATE_LINK ../${private_dir}/qinglan ${staged}/qinglan SYMBOLIC)
install(FILES ${staged}/qinglan DESTINATION bin)

configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/qinglan.desktop
               ${staged}/${QINGLAN_APP_ID}.desktop COPYONLY)
install(FILES ${staged}/${QINGLAN_APP_ID}.desktop DESTINATION share/applications)
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/qinglan.metainfo.xml.in
               ${staged}/${QINGLAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${QINGLAN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/icons/qinglan-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME qinglan.png)
endforeach()

# Debian wants the changelog compressed; gzip -n keeps the bytes free of the
# time and the file name.
configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/changelog.in ${staged}/changelog @ONLY)
find_program(QINGLAN_GZIP gzip)
if(QINGLAN_GZIP)
  add_custom_command(OUTPUT ${staged}/changelog.gz
                     COMMAND ${QINGLAN_GZIP} -9 -n -c ${staged}/changelog > ${staged}/changelog.gz
                     DEPENDS ${staged}/changelog)
  add_custom_target(qinglan_changelog ALL DEPENDS ${staged}/changelog.gz)
  install(FILES ${staged}/changelog.gz DESTINATION share/doc/qinglan)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/copyright DESTINATION share/doc/qinglan)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qinglan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "control panel for the automation assistant of a browser MMORPG")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "青岚辅助 sets up the automation assistant of a browser-based fantasy\n\
MMORPG: seven pages of options, a crosshair that picks the game's window\n\
and binds the assistant to it, the game's web client in an embedded\n\
browser and a small customer-service window. It needs an X11 session.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QINGLAN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Control files with the permissions Debian asks for (0644).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
