# Puts the program's resources (res/) into a target: compiled by the resource
# compiler on Windows, embedded as Qt resources for the Qt back end, which
# builds its dialogs from the very same script.
set(PELINOR_RES_DIR ${PROJECT_SOURCE_DIR}/res)

function(pelinor_add_resources target)
  if(WIN32)
    target_sources(${target} PRIVATE ${PELINOR_RES_DIR}/Pelinor.rc)
    set_property(SOURCE ${PELINOR_RES_DIR}/Pelinor.rc APPEND PROPERTY OBJECT_DEPENDS
      ${PELINOR_RES_DIR}/Pelinor.manifest ${PELINOR_RES_DIR}/resource.h)
  else()
    set_source_files_properties(${PELINOR_RES_DIR}/Pelinor.rc PROPERTIES QT_RESOURCE_ALIAS script.rc)
    set_source_files_properties(${PELINOR_RES_DIR}/resource.h PROPERTIES QT_RESOURCE_ALIAS resource.h)
    qt_add_resources(${target} pelinor_resources_${target} PREFIX /resources
      FILES ${PELINOR_RES_DIR}/Pelinor.rc ${PELINOR_RES_DIR}/resource.h)
  endif()
endfunction()
