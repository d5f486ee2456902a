# Puts the program's compiled resources (res/) into a Windows target: the
# dialog template, its layout record and the manifest. The Qt back end needs
# nothing here: it has the dialog templates compiled in (framework/qt).
set(PELINOR_RES_DIR ${PROJECT_SOURCE_DIR}/res)

function(pelinor_add_resources target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PELINOR_RES_DIR}/Pelinor.rc)
    set_property(SOURCE ${PELINOR_RES_DIR}/Pelinor.rc APPEND PROPERTY OBJECT_DEPENDS
      ${PELINOR_RES_DIR}/Pelinor.manifest ${PELINOR_RES_DIR}/resource.h)
  endif()
endfunction()

# The icon and the version details of a Windows program (res/version.rc.in):
# made from the one version number and the SVG icon.
set(PELINOR_ICON ${CMAKE_BINARY_DIR}/Pelinor.ico)
if(WIN32)
  add_custom_command(OUTPUT ${PELINOR_ICON}
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/make-windows-icon ${PROJECT_SOURCE_DIR}/packaging/linux/org.pelinor.Pelinor.svg
      ${PELINOR_ICON}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/linux/org.pelinor.Pelinor.svg ${PROJECT_SOURCE_DIR}/scripts/make-windows-icon
    COMMENT "Making the Windows icon" VERBATIM)
  add_custom_target(pelinor_icon DEPENDS ${PELINOR_ICON})
endif()

function(pelinor_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  set(PELINOR_FILE_NAME ${target}.exe)
  set(PELINOR_INTERNAL_NAME ${target})
  set(PELINOR_FILE_DESCRIPTION "${description}")
  set(version_rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PELINOR_RES_DIR}/version.rc.in ${version_rc} @ONLY)
  target_sources(${target} PRIVATE ${version_rc})
  set_property(SOURCE ${version_rc} APPEND PROPERTY OBJECT_DEPENDS ${PELINOR_ICON})
  add_dependencies(${target} pelinor_icon)
endfunction()
