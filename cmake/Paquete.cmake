# The Debian package: `cmake --build build --target package` writes
# build/quelnor_<version>_amd64.deb (CPack's DEB generator). Installed layout:
#   /usr/bin                      quelnor-suite, quelnor (the window program), quelnor-lote
#   /usr/share/quelnor            read-only shipped files: SI010000.MDB, the report templates,
#                                 the guide, the settings' template Quelnor.ini
#   /usr/share/man/man1           the three manual pages
#   /usr/share/applications       the menu entry (starts quelnor-suite)
#   /usr/share/icons/hicolor      the icon, scalable and at 48 and 256 px
#   /usr/share/metainfo           the AppStream metadata
#   /usr/share/doc/quelnor        copyright and changelog (a native package's changelog.gz)
# Each user's data goes to $XDG_DATA_HOME/quelnor, made by the programs (base/Instalacion.h).
# The libraries the programs link are found by dpkg-shlibdeps; what they load at run time
# without linking it (Qt's SVG plugin, Qt's translations) is named below.

set(QUELNOR_GZ_DIR "${CMAKE_BINARY_DIR}/paquete")
file(MAKE_DIRECTORY "${QUELNOR_GZ_DIR}")
set(_comprimidos)
foreach(_par
    "${QUELNOR_PROGRAM_DIR}/quelnor-lote.1|quelnor-lote.1.gz"
    "${CMAKE_SOURCE_DIR}/data/man/quelnor.1|quelnor.1.gz"
    "${CMAKE_SOURCE_DIR}/data/man/quelnor-suite.1|quelnor-suite.1.gz"
    "${CMAKE_SOURCE_DIR}/data/paquete/changelog|changelog.gz")
  string(REPLACE "|" ";" _par "${_par}")
  list(GET _par 0 _origen)
  list(GET _par 1 _nombre)
  add_custom_command(
    OUTPUT "${QUELNOR_GZ_DIR}/${_nombre}"
    COMMAND gzip -9nc "${_origen}" > "${QUELNOR_GZ_DIR}/${_nombre}"
    DEPENDS "${_origen}"
    COMMENT "Comprimiendo ${_nombre}"
    VERBATIM)
  list(APPEND _comprimidos "${QUELNOR_GZ_DIR}/${_nombre}")
endforeach()
add_custom_target(quelnor_paquete_archivos ALL DEPENDS ${_comprimidos})
add_dependencies(quelnor_paquete_archivos quelnor_ayuda)

install(TARGETS quelnor-suite quelnor-lote RUNTIME DESTINATION bin)
# The window program is "Quelnor" in the build tree (the host suite starts it by that name) and
# "quelnor" in /usr/bin; renamed, it is not among the targets CPack strips, so it is stripped here.
install(PROGRAMS "$<TARGET_FILE:Quelnor>" DESTINATION bin RENAME quelnor)
install(CODE [[
  execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note
                          "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/quelnor")
]])

set(_compartidos "${QUELNOR_PROGRAM_DIR}/SI010000.MDB" "${QUELNOR_PROGRAM_DIR}/QuelnorAyuda.html"
                 "${CMAKE_SOURCE_DIR}/data/Quelnor.ini")
file(GLOB _plantillas CONFIGURE_DEPENDS "${QUELNOR_PLANTILLAS_DIR}/*.rpt"
     "${QUELNOR_PLANTILLAS_DIR}/*.Rpt")
list(APPEND _compartidos ${_plantillas})
install(FILES ${_compartidos} DESTINATION share/quelnor PERMISSIONS OWNER_READ OWNER_WRITE
        GROUP_READ WORLD_READ)
install(FILES "${QUELNOR_GZ_DIR}/quelnor-lote.1.gz" "${QUELNOR_GZ_DIR}/quelnor.1.gz"
              "${QUELNOR_GZ_DIR}/quelnor-suite.1.gz"
        DESTINATION share/man/man1)
install(FILES "${CMAKE_SOURCE_DIR}/data/paquete/ar.gob.kavrel.Quelnor.desktop"
        DESTINATION share/applications)
install(FILES "${CMAKE_SOURCE_DIR}/data/paquete/ar.gob.kavrel.Quelnor.metainfo.xml"
        DESTINATION share/metainfo)
install(FILES "${CMAKE_SOURCE_DIR}/data/paquete/quelnor.svg"
        DESTINATION share/icons/hicolor/scalable/apps)
foreach(_tam 48 256)
  install(FILES "${CMAKE_SOURCE_DIR}/data/paquete/quelnor-${_tam}.png"
          DESTINATION share/icons/hicolor/${_tam}x${_tam}/apps RENAME quelnor.png)
endforeach()
install(FILES "${CMAKE_SOURCE_DIR}/data/paquete/copyright" "${QUELNOR_GZ_DIR}/changelog.gz"
        DESTINATION share/doc/quelnor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelnor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_CONTACT "Mesa de Ayuda Kavrel <mesadeayuda@kavrel.gob.ar>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "declaración mensual de pagos a sujetos no residentes")
# The long description; CPack puts the summary before it and indents its lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quelnor registra a los contribuyentes informantes (quelnor-suite), carga o\nimporta los sujetos no residentes, las retribuciones que se les pagaron y sus\ncolocaciones, controla cada dato con las reglas del régimen y genera el archivo\nde presentación con su formulario F.4500. También sin ventanas, con\nquelnor-lote. Los datos de cada usuario quedan en ~/.local/share/quelnor.")
# Loaded at run time, not linked: the SVG icons of the buttons and Qt's Spanish texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, adwaita-icon-theme")
include(CPack)
