# Delay-loaded system libraries of the win build: a library linked through
# fendrel_delay_load(NAME) is loaded at the first call into it, not with the
# program before its entry point. For those that a program's first window
# does without: comdlg32 (the file dialogs) brings the common controls and
# the print spooler, whose start-up under Wine came before the first paint.
#
# cmake/delayload/NAME.def names the functions the program calls; dlltool
# makes the delay-import library from it when the build is configured.
# fendrel_delay_load(NAME) gives the target fendrel_delayed_NAME to link in
# place of NAME.
function(fendrel_delay_load name)
  if(TARGET fendrel_delayed_${name})
    return()
  endif()
  find_program(FENDREL_DLLTOOL NAMES x86_64-w64-mingw32-dlltool REQUIRED)
  set(def ${PROJECT_SOURCE_DIR}/cmake/delayload/${name}.def)
  set(lib ${PROJECT_BINARY_DIR}/delayload/lib${name}_delayed.a)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/delayload)
  execute_process(COMMAND ${FENDREL_DLLTOOL} --input-def ${def} --dllname ${name}.dll --output-delaylib ${lib}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dlltool could not make the delay-import library of ${name}")
  endif()
  add_library(fendrel_delayed_${name} STATIC IMPORTED GLOBAL)
  # The loader's helper (__delayLoadHelper2) comes with the toolchain.
  set_target_properties(fendrel_delayed_${name} PROPERTIES IMPORTED_LOCATION ${lib} INTERFACE_LINK_LIBRARIES delayimp)
endfunction()
