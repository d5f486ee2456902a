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
