# fendrel_version_resource(<target> <description> <original-filename>)
#
# Gives a Windows program or library a VERSIONINFO resource: product name
# "Fendrel", company FENDREL_COMPANY, copyright FENDREL_COPYRIGHT and the
# project's version. Does nothing outside the win build.

if(FENDREL_WIN OR WIN32)
  # Resource compilation needs the language enabled at file scope.
  enable_language(RC)
endif()

set(_fendrel_version_template ${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc.in)

# Resource-script strings double their quotes.
function(_fendrel_rc_escape out value)
  string(REPLACE "\"" "\"\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(fendrel_version_resource target description original)
  if(NOT FENDREL_WIN)
    return()
  endif()
  foreach(part MAJOR MINOR PATCH TWEAK)
    string(TOLOWER ${part} lower)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      set(_fv_${lower} 0)
    else()
      set(_fv_${lower} ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  set(_fv_version "${PROJECT_VERSION}")
  _fendrel_rc_escape(_fv_company "${FENDREL_COMPANY}")
  _fendrel_rc_escape(_fv_copyright "${FENDREL_COPYRIGHT}")
  _fendrel_rc_escape(_fv_description "${description}")
  _fendrel_rc_escape(_fv_original "${original}")
  _fendrel_rc_escape(_fv_internal "${target}")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    set(_fv_type VFT_DLL)
  else()
    set(_fv_type VFT_APP)
  endif()

  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${_fendrel_version_template} ${rc} @ONLY)
  # A library of its own: the program's compiler options (warnings) are not
  # options of the resource compiler.
  add_library(${target}_version OBJECT ${rc})
  target_link_libraries(${target} PRIVATE ${target}_version)
endfunction()
