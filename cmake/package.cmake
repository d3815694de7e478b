# The Linux install rules and the Debian package (cpack -G DEB in the build directory):
#   /usr/bin/wavelle                             the program
#   /usr/libexec/xscreensaver/wavelle            where xscreensaver finds its hacks (a link)
#   /usr/share/xscreensaver/config/wavelle.xml   the hack's settings for xscreensaver-settings
#   /usr/share/applications/wavelle.desktop      opens the configuration dialog
#   /usr/share/icons/hicolor/{16x16,32x32}/apps/wavelle.png, /usr/share/pixmaps/wavelle.png
#   /usr/share/man/man6/wavelle.6.gz, /usr/share/doc/wavelle/{copyright,changelog.gz}
# The package is a native one (the project's major.minor.patch, no Debian revision): its changelog
# is changelog.gz, whose latest entry must name that version.
# The package's dependencies are computed from the libraries the program links (dpkg-shlibdeps).
include(GNUInstallDirs)
set(pkg_dir ${CMAKE_SOURCE_DIR}/packaging/linux)
set(pkg_out ${CMAKE_BINARY_DIR}/package)

install(TARGETS wavelle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A relative link, as the hack's folder and the program's both lie under /usr.
file(MAKE_DIRECTORY ${pkg_out})
file(CREATE_LINK ../../bin/wavelle ${pkg_out}/wavelle-hack SYMBOLIC)
install(FILES ${pkg_out}/wavelle-hack DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver
        RENAME wavelle)
install(FILES ${CMAKE_BINARY_DIR}/src/wavelle.xml DESTINATION share/xscreensaver/config)
install(FILES ${pkg_dir}/wavelle.desktop DESTINATION share/applications)

# The man page and the changelog compressed as Debian wants them (no name or time stamp, so
# the same sources give the same bytes).
find_program(WAVELLE_GZIP gzip REQUIRED)
foreach(doc wavelle.6 changelog)
  add_custom_command(OUTPUT ${pkg_out}/${doc}.gz
                     COMMAND ${WAVELLE_GZIP} -9nc ${pkg_dir}/${doc} > ${pkg_out}/${doc}.gz
                     DEPENDS ${pkg_dir}/${doc} VERBATIM)
  list(APPEND pkg_docs ${pkg_out}/${doc}.gz)
endforeach()
install(FILES ${pkg_out}/wavelle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${pkg_dir}/copyright ${pkg_out}/changelog.gz DESTINATION share/doc/wavelle)

# The icon, from the saver's own icon resource: its 16 and 32 pixel pictures.
find_program(WAVELLE_CONVERT convert)
if(WAVELLE_CONVERT)
  foreach(size 16 32)
    math(EXPR frame "${size} / 16 - 1")
    add_custom_command(OUTPUT ${pkg_out}/wavelle-${size}.png
                       COMMAND ${WAVELLE_CONVERT} ${CMAKE_SOURCE_DIR}/res/wavelle.ico[${frame}]
                               -strip ${pkg_out}/wavelle-${size}.png
                       DEPENDS ${CMAKE_SOURCE_DIR}/res/wavelle.ico VERBATIM)
    list(APPEND pkg_docs ${pkg_out}/wavelle-${size}.png)
    install(FILES ${pkg_out}/wavelle-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME wavelle.png)
  endforeach()
  install(FILES ${pkg_out}/wavelle-32.png DESTINATION share/pixmaps RENAME wavelle.png)
else()
  message(STATUS "ImageMagick's convert not found: the package is made without its icon")
endif()
add_custom_target(wavelle_package_files ALL DEPENDS ${pkg_docs})

file(STRINGS ${pkg_dir}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^wavelle \\(${WAVELLE_VERSION_PACKAGE}\\) ")
  message(FATAL_ERROR "packaging/linux/changelog's latest entry is not version "
                      "${WAVELLE_VERSION_PACKAGE}: \"${changelog_top}\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavelle)
set(CPACK_PACKAGE_VENDOR ${WAVELLE_COMPANY_NAME})
set(CPACK_PACKAGE_VERSION ${WAVELLE_VERSION_PACKAGE})
set(CPACK_PACKAGE_CONTACT "Orvanta <wavelle@orvanta.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "water screen saver with drops, rings and a refracted picture")
# (No semicolon in the text: CMake would take it for a list separator.)
set(CPACK_PACKAGE_DESCRIPTION
    "Drops fall on a water surface, at random points, at the centre or at the four
corners. Rings spread from them, interfere and fade, and the picture under the
water is refracted by the waves and, by choice, glossed per colour channel.
The picture is a built-in beach or sea, a picture file of the user's (BMP, JPEG
or GIF) or a solid colour.

It runs full screen on its own, covering every monitor, or as a hack of
xscreensaver, whose settings program offers its settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://wavelle.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
