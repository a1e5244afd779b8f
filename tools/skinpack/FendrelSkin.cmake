# Building the skin package and embedding it in a Windows program.
#
#   fendrel_skin_package()          defines the target `fendrel_skin`, which
#                                   generates the skin's images and packs the
#                                   skin into FENDREL_SKIN_PACKAGE (once per build).
#   fendrel_embed_skin(<target>)    gives <target> the package as resource
#                                   "SKIN" 219 (win build only).
#
# The packer is a native program. The win build cannot build it, so it runs
# the one of the native build, ${FENDREL_NATIVE_BUILD_DIR}/bin/skinpack (as
# the network tests do with the fleet): build native first. It takes the
# native build's images too, when those are up to date (copy-images.sh).
#
# Layers configured before tools/skinpack may call fendrel_embed_skin after
# including this file; the target it depends on is defined later, which CMake
# resolves at generation time.

# Cache entries, not plain variables: the functions run in other directories' scopes.
set(FENDREL_SKIN_PACKAGE ${CMAKE_BINARY_DIR}/skin/fendrel.skin CACHE INTERNAL "The packed skin")
set(FENDREL_SKIN_IMAGES ${CMAKE_BINARY_DIR}/skin/images CACHE INTERNAL "The generated skin images")
set(_fendrel_skin_dir ${CMAKE_SOURCE_DIR}/skin CACHE INTERNAL "The skin's sources")

# The packer this build can run, or empty when there is none yet.
function(_fendrel_skinpack_tool out)
  if(TARGET skinpack)
    set(${out} $<TARGET_FILE:skinpack> PARENT_SCOPE)
  elseif(EXISTS ${FENDREL_NATIVE_BUILD_DIR}/bin/skinpack)
    set(${out} ${FENDREL_NATIVE_BUILD_DIR}/bin/skinpack PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(fendrel_skin_package)
  if(TARGET fendrel_skin)
    return()
  endif()
  _fendrel_skinpack_tool(tool)
  if(NOT tool)
    message(STATUS "skin: no native skinpack under ${FENDREL_NATIVE_BUILD_DIR}/bin; build native first to pack the skin")
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${_fendrel_skin_dir}/*)
  file(GLOB image_scripts CONFIGURE_DEPENDS ${_fendrel_skin_dir}/images.d/*.sh)
  set(stamp ${FENDREL_SKIN_IMAGES}/.generated)
  if(TARGET skinpack)
    set(draw ${_fendrel_skin_dir}/make-images.sh ${FENDREL_SKIN_IMAGES})
  else()
    # The native build's images, when they are up to date (copy-images.sh).
    set(draw ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/copy-images.sh ${FENDREL_NATIVE_BUILD_DIR}/skin/images ${FENDREL_SKIN_IMAGES})
  endif()
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${draw}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${_fendrel_skin_dir}/make-images.sh ${image_scripts} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/copy-images.sh
    COMMENT "Generating the skin's images"
    VERBATIM)
  if(TARGET skinpack)
    set(tool_dep skinpack)
  else()
    set(tool_dep ${tool})
  endif()
  add_custom_command(OUTPUT ${FENDREL_SKIN_PACKAGE}
    COMMAND ${tool} --xml ${_fendrel_skin_dir}/quorskin.xml --parts ${_fendrel_skin_dir}/parts
            --images ${FENDREL_SKIN_IMAGES} --images ${_fendrel_skin_dir}/images
            --out ${FENDREL_SKIN_PACKAGE}
    DEPENDS ${stamp} ${sources} ${tool_dep}
    COMMENT "Packing the skin"
    VERBATIM)
  add_custom_target(fendrel_skin ALL DEPENDS ${FENDREL_SKIN_PACKAGE})
endfunction()

function(fendrel_embed_skin target)
  if(NOT FENDREL_WIN)
    return()
  endif()
  _fendrel_skinpack_tool(tool)
  if(NOT tool)
    message(WARNING "skin: ${target} gets no skin resource: no native skinpack under ${FENDREL_NATIVE_BUILD_DIR}/bin")
    return()
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_skin.rc)
  file(WRITE ${rc} "219 SKIN \"${FENDREL_SKIN_PACKAGE}\"\n")
  # A library of its own, as for the version resource: the program's compiler
  # options are not options of the resource compiler.
  add_library(${target}_skin OBJECT ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${FENDREL_SKIN_PACKAGE})
  add_dependencies(${target}_skin fendrel_skin)
  target_link_libraries(${target} PRIVATE ${target}_skin)
endfunction()

# fendrel_text_table(<var>) sets <var> to the generated source of the skin's
# language tables (runtime/Texts.h), made by `skinpack --texts`. The native
# build runs its own packer (defined later; CMake resolves the target at
# generation time), the other builds the native build's.
function(fendrel_text_table out)
  set(table ${CMAKE_BINARY_DIR}/generated/TextTable.cpp)
  if(NOT FENDREL_WIN AND NOT FENDREL_FUZZ)
    set(tool $<TARGET_FILE:skinpack>)
    set(tool_dep skinpack)
  else()
    set(tool ${FENDREL_NATIVE_BUILD_DIR}/bin/skinpack)
    set(tool_dep ${tool})
    if(NOT EXISTS ${tool})
      message(WARNING "texts: no native skinpack under ${FENDREL_NATIVE_BUILD_DIR}/bin; build native first")
    endif()
  endif()
  file(GLOB parts CONFIGURE_DEPENDS ${_fendrel_skin_dir}/parts/*.xml)
  add_custom_command(OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND ${tool} --xml ${_fendrel_skin_dir}/quorskin.xml --parts ${_fendrel_skin_dir}/parts --texts ${table}
    DEPENDS ${_fendrel_skin_dir}/quorskin.xml ${parts} ${tool_dep}
    COMMENT "Generating the texts' table"
    VERBATIM)
  set(${out} ${table} PARENT_SCOPE)
endfunction()
